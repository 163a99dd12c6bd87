#include "lumivale/ydoc/shared_types.hpp"

#include "access.hpp"
#include "doc_state.hpp"
#include "lumivale/base/try.hpp"
#include "utf8.hpp"

namespace lumivale::ydoc {
namespace {

using detail::Access;
using detail::Branch;
using detail::DocState;
using detail::Node;

// --- Checks common to every handle.

// The branch when it can be read in `txn`; none for a closed transaction or
// another document's handle. A collected branch reads as empty.
const Branch* readable(const SharedRef& ref, const ReadTxn& txn) {
  const Branch* branch = Access::branch(ref);
  const DocState* doc = Access::doc(txn);
  if (!doc || !branch || branch->doc != doc) return nullptr;
  return branch;
}

struct Writable {
  DocState* doc;
  Branch* branch;
};

std::expected<Writable, Error> writable(const SharedRef& ref, WriteTxn& txn) {
  DocState* doc = Access::doc(txn);
  Branch* branch = Access::branch(ref);
  if (!doc) return std::unexpected(Error{ErrorKind::TransactionClosed});
  if (!branch || branch->doc != doc) return std::unexpected(Error{ErrorKind::ForeignHandle});
  if (branch->collected) return std::unexpected(Error{ErrorKind::TypeDeleted});
  return Writable{doc, branch};
}

std::expected<void, Error> out_of_range(std::uint64_t index) {
  return std::unexpected(Error{ErrorKind::IndexOutOfRange, 0, index});
}

// --- Text a JavaScript peer can read: well-formed UTF-8.

std::string well_formed(std::string_view text) {
  return utf8::utf16_length(text) ? std::string(text) : utf8::make_well_formed(text);
}

void make_well_formed(Any& value) {
  if (auto* text = std::get_if<std::string>(&value.value())) {
    if (!utf8::utf16_length(*text)) *text = utf8::make_well_formed(*text);
  } else if (auto* array = std::get_if<Any::Array>(&value.value())) {
    for (Any& element : *array) make_well_formed(element);
  } else if (auto* object = std::get_if<Any::Object>(&value.value())) {
    for (auto& [key, element] : *object) {
      if (!utf8::utf16_length(key)) key = utf8::make_well_formed(key);
      make_well_formed(element);
    }
  }
}

// --- Values.

Value type_value(const std::shared_ptr<Branch>& branch) {
  switch (branch->kind.value_or(TypeRef::Map)) {
    case TypeRef::Map:
      return Value(Access::make<MapRef>(branch));
    case TypeRef::Array:
      return Value(Access::make<ArrayRef>(branch));
    case TypeRef::Text:
      return Value(Access::make<TextRef>(branch));
    default:
      return Value(Access::make<OtherTypeRef>(branch));
  }
}

// The element at `index` of a live item's content, as yjs' getContent gives it.
Value value_at(const Node& item, std::size_t index) {
  struct Get {
    const Node& item;
    std::size_t index;
    Value operator()(const AnyContent& c) const { return Value(c.values[index]); }
    Value operator()(const BinaryContent& c) const { return Value(c.bytes); }
    Value operator()(const TypeContent&) const { return type_value(item.type); }
    Value operator()(const JsonContent& c) const { return Value(Value::LegacyJson{c.values[index]}); }
    Value operator()(const EmbedContent& c) const { return Value(Value::Embed{c.json}); }
    Value operator()(const DocContent& c) const { return Value(Value::SubDocument{c.guid, c.options}); }
    Value operator()(const StringContent& c) const {
      // One UTF-16 unit; half of a surrogate pair reads as U+FFFD.
      const auto from = utf8::cut_at_utf16_offset(c.text, index);
      const auto to = utf8::cut_at_utf16_offset(c.text, index + 1);
      if (from.inside_pair() || to.inside_pair()) return Value(Any(utf8::replacement_character));
      return Value(Any(c.text.substr(from.right_begin, to.left_end - from.right_begin)));
    }
    Value operator()(const FormatContent&) const { return Value(Any()); }
    Value operator()(const DeletedContent&) const { return Value(Any()); }
  };
  return std::visit(Get{item, index}, item.content);
}

bool live(const Node* node) { return node && !node->deleted; }

// --- Writing.

// A new item of our client between `left` and `right`, placed and integrated.
Node* insert_item(DocState& doc, Branch& parent, Node* left, Node* right, const std::string* key, Content content) {
  Node* node = doc.new_item(doc.next_id(), left, right, &parent, key, std::move(content));
  if (const auto* type = std::get_if<TypeContent>(&node->content)) {
    node->type = std::make_shared<Branch>();
    node->type->doc = &doc;
    node->type->kind = type->type;
  }
  doc.integrate(node);
  return node;
}

Node* map_set(DocState& doc, Branch& map, std::string_view key, Content content) {
  const std::string& stored = map.entry(well_formed(key)).first;
  return insert_item(doc, map, map.current(stored), nullptr, &stored, std::move(content));
}

// The live item ending at `index`, split there when needed (none for 0).
Node* list_left_of(DocState& doc, Branch& list, std::size_t index) {
  if (index == 0) return nullptr;
  for (Node* n = list.start; n; n = n->right) {
    if (n->deleted || !n->countable) continue;
    if (index <= n->length) {
      if (index < n->length) doc.clean_start({n->id.client, n->id.clock + index});
      return n;
    }
    index -= n->length;
  }
  return nullptr;
}

Node* list_insert_after(DocState& doc, Branch& list, Node* left, Content content) {
  return insert_item(doc, list, left, left ? left->right : list.start, nullptr, std::move(content));
}

template <class Ref>
Ref nested(const Node* item) {
  return Access::make<Ref>(item->type);
}

TypeContent type_content(TypeRef kind) { return TypeContent{kind, {}}; }

// --- Text positions.

// Whether two attribute values are equal the way yjs compares them: the same
// plain value, or flat objects of the same plain values.
bool equal_attribute(std::string_view a, std::string_view b) {
  if (a != b) return false;
  // A nested object is a fresh object on each side: never the same.
  for (std::size_t i = 1; i < a.size(); ++i) {
    if (a[i] == '"') {
      for (++i; i < a.size() && a[i] != '"'; ++i) {
        if (a[i] == '\\') ++i;
      }
    } else if (a[i] == '{' || a[i] == '[') {
      return false;
    }
  }
  return true;
}

struct TextPosition {
  Node* left = nullptr;
  Node* right = nullptr;
  std::vector<std::pair<std::string, std::string>> attributes;

  const std::string* attribute(std::string_view key) const {
    for (const auto& [k, v] : attributes) {
      if (k == key) return &v;
    }
    return nullptr;
  }
  void apply_format(const FormatContent& format) {
    std::erase_if(attributes, [&](const auto& a) { return a.first == format.key; });
    if (format.json != "null") attributes.emplace_back(format.key, format.json);
  }
  void forward() {
    if (const auto* format = std::get_if<FormatContent>(&right->content); format && !right->deleted) {
      apply_format(*format);
    }
    left = right;
    right = right->right;
  }
};

TextPosition find_text_position(DocState& doc, Branch& text, std::size_t index) {
  TextPosition pos{nullptr, text.start, {}};
  std::size_t count = index;
  while (pos.right && count > 0) {
    Node* r = pos.right;
    if (!std::holds_alternative<FormatContent>(r->content) && !r->deleted) {
      if (count < r->length) doc.clean_start({r->id.client, r->id.clock + count});
      count -= r->length;
    }
    pos.forward();
  }
  return pos;
}

}  // namespace

// ---------------------------------------------------------------------------

bool SharedRef::is_deleted(const ReadTxn& txn) const {
  const Branch* branch = readable(*this, txn);
  return !branch || branch->collected || (branch->item && branch->item->deleted);
}

// --- MapRef

std::optional<Value> MapRef::get(const ReadTxn& txn, std::string_view key) const {
  const Branch* map = readable(*this, txn);
  const Node* item = map ? map->current(key) : nullptr;
  if (!live(item)) return std::nullopt;
  return value_at(*item, item->length - 1);
}

bool MapRef::contains(const ReadTxn& txn, std::string_view key) const {
  const Branch* map = readable(*this, txn);
  return map && live(map->current(key));
}

std::size_t MapRef::size(const ReadTxn& txn) const {
  const Branch* map = readable(*this, txn);
  if (!map) return 0;
  std::size_t count = 0;
  for (const auto* entry : map->map_order) count += live(entry->second) ? 1u : 0u;
  return count;
}

std::vector<std::pair<std::string, Value>> MapRef::entries(const ReadTxn& txn) const {
  std::vector<std::pair<std::string, Value>> out;
  const Branch* map = readable(*this, txn);
  if (!map) return out;
  for (const auto* entry : map->map_order) {
    if (live(entry->second)) {
      out.emplace_back(entry->first, value_at(*entry->second, entry->second->length - 1));
    }
  }
  return out;
}

std::vector<std::string> MapRef::keys(const ReadTxn& txn) const {
  std::vector<std::string> out;
  const Branch* map = readable(*this, txn);
  if (!map) return out;
  for (const auto* entry : map->map_order) {
    if (live(entry->second)) out.push_back(entry->first);
  }
  return out;
}

std::expected<void, Error> MapRef::insert(WriteTxn& txn, std::string_view key, Any value) const {
  auto w = LUMIVALE_TRY(writable(*this, txn));
  make_well_formed(value);
  map_set(*w.doc, *w.branch, key, AnyContent{{std::move(value)}});
  return {};
}

std::expected<void, Error> MapRef::insert_bytes(WriteTxn& txn, std::string_view key, Bytes bytes) const {
  auto w = LUMIVALE_TRY(writable(*this, txn));
  map_set(*w.doc, *w.branch, key, BinaryContent{std::move(bytes)});
  return {};
}

std::expected<MapRef, Error> MapRef::insert_map(WriteTxn& txn, std::string_view key) const {
  auto w = LUMIVALE_TRY(writable(*this, txn));
  return nested<MapRef>(map_set(*w.doc, *w.branch, key, type_content(TypeRef::Map)));
}

std::expected<ArrayRef, Error> MapRef::insert_array(WriteTxn& txn, std::string_view key) const {
  auto w = LUMIVALE_TRY(writable(*this, txn));
  return nested<ArrayRef>(map_set(*w.doc, *w.branch, key, type_content(TypeRef::Array)));
}

std::expected<TextRef, Error> MapRef::insert_text(WriteTxn& txn, std::string_view key, std::string_view initial) const {
  auto w = LUMIVALE_TRY(writable(*this, txn));
  auto text = nested<TextRef>(map_set(*w.doc, *w.branch, key, type_content(TypeRef::Text)));
  LUMIVALE_TRY(text.insert(txn, 0, initial));
  return text;
}

std::expected<bool, Error> MapRef::remove(WriteTxn& txn, std::string_view key) const {
  auto w = LUMIVALE_TRY(writable(*this, txn));
  Node* item = w.branch->current(key);
  if (!live(item)) return false;
  w.doc->delete_item(item);
  return true;
}

// --- ArrayRef

std::size_t ArrayRef::len(const ReadTxn& txn) const {
  const Branch* list = readable(*this, txn);
  return list ? list->length : 0;
}

std::optional<Value> ArrayRef::get(const ReadTxn& txn, std::size_t index) const {
  const Branch* list = readable(*this, txn);
  if (!list) return std::nullopt;
  for (const Node* n = list->start; n; n = n->right) {
    if (n->deleted || !n->countable) continue;
    if (index < n->length) return value_at(*n, index);
    index -= n->length;
  }
  return std::nullopt;
}

std::vector<Value> ArrayRef::to_vector(const ReadTxn& txn) const {
  std::vector<Value> out;
  const Branch* list = readable(*this, txn);
  if (!list) return out;
  for (const Node* n = list->start; n; n = n->right) {
    if (n->deleted || !n->countable) continue;
    for (std::size_t i = 0; i < n->length; ++i) out.push_back(value_at(*n, i));
  }
  return out;
}

namespace {

// Inserts one content at `index` (or after the very last item when `push`).
std::expected<Node*, Error> list_insert(const SharedRef& ref, WriteTxn& txn, std::size_t index, bool push,
                                        Content content) {
  auto w = LUMIVALE_TRY(writable(ref, txn));
  Branch& list = *w.branch;
  if (push) return list_insert_after(*w.doc, list, list.end, std::move(content));
  if (index > list.length) return std::unexpected(out_of_range(index).error());
  Node* left = list_left_of(*w.doc, list, index);
  return list_insert_after(*w.doc, list, left, std::move(content));
}

std::expected<void, Error> list_insert_values(const SharedRef& ref, WriteTxn& txn, std::size_t index, bool push,
                                              std::span<const Any> values) {
  if (values.empty()) {
    auto w = LUMIVALE_TRY(writable(ref, txn));
    if (!push && index > w.branch->length) return out_of_range(index);
    return {};
  }
  AnyContent content{std::vector<Any>(values.begin(), values.end())};
  for (Any& value : content.values) make_well_formed(value);
  LUMIVALE_TRY(list_insert(ref, txn, index, push, std::move(content)));
  return {};
}

template <class Ref>
std::expected<Ref, Error> list_insert_type(const SharedRef& ref, WriteTxn& txn, std::size_t index, bool push,
                                           TypeRef kind) {
  auto inserted = LUMIVALE_TRY(list_insert(ref, txn, index, push, type_content(kind)));
  return nested<Ref>(inserted);
}

std::expected<TextRef, Error> list_insert_text(const SharedRef& ref, WriteTxn& txn, std::size_t index, bool push,
                                               std::string_view initial) {
  auto text = list_insert_type<TextRef>(ref, txn, index, push, TypeRef::Text);
  if (!text) return text;
  LUMIVALE_TRY(text->insert(txn, 0, initial));
  return text;
}

std::expected<void, Error> list_insert_bytes(const SharedRef& ref, WriteTxn& txn, std::size_t index, bool push,
                                             Bytes bytes) {
  LUMIVALE_TRY(list_insert(ref, txn, index, push, BinaryContent{std::move(bytes)}));
  return {};
}

}  // namespace

std::expected<void, Error> ArrayRef::insert(WriteTxn& txn, std::size_t index, std::span<const Any> values) const {
  return list_insert_values(*this, txn, index, false, values);
}

std::expected<void, Error> ArrayRef::insert_bytes(WriteTxn& txn, std::size_t index, Bytes bytes) const {
  return list_insert_bytes(*this, txn, index, false, std::move(bytes));
}

std::expected<MapRef, Error> ArrayRef::insert_map(WriteTxn& txn, std::size_t index) const {
  return list_insert_type<MapRef>(*this, txn, index, false, TypeRef::Map);
}

std::expected<ArrayRef, Error> ArrayRef::insert_array(WriteTxn& txn, std::size_t index) const {
  return list_insert_type<ArrayRef>(*this, txn, index, false, TypeRef::Array);
}

std::expected<TextRef, Error> ArrayRef::insert_text(WriteTxn& txn, std::size_t index, std::string_view initial) const {
  return list_insert_text(*this, txn, index, false, initial);
}

std::expected<void, Error> ArrayRef::push_back(WriteTxn& txn, std::span<const Any> values) const {
  return list_insert_values(*this, txn, 0, true, values);
}

std::expected<void, Error> ArrayRef::push_back_bytes(WriteTxn& txn, Bytes bytes) const {
  return list_insert_bytes(*this, txn, 0, true, std::move(bytes));
}

std::expected<MapRef, Error> ArrayRef::push_back_map(WriteTxn& txn) const {
  return list_insert_type<MapRef>(*this, txn, 0, true, TypeRef::Map);
}

std::expected<ArrayRef, Error> ArrayRef::push_back_array(WriteTxn& txn) const {
  return list_insert_type<ArrayRef>(*this, txn, 0, true, TypeRef::Array);
}

std::expected<TextRef, Error> ArrayRef::push_back_text(WriteTxn& txn, std::string_view initial) const {
  return list_insert_text(*this, txn, 0, true, initial);
}

std::expected<void, Error> ArrayRef::remove_range(WriteTxn& txn, std::size_t index, std::size_t length) const {
  auto w = LUMIVALE_TRY(writable(*this, txn));
  Branch& list = *w.branch;
  if (index > list.length || length > list.length - index) return out_of_range(index + length);
  if (length == 0) return {};
  DocState& doc = *w.doc;
  // The first item to delete.
  Node* n = list.start;
  for (; n && index > 0; n = n->right) {
    if (n->deleted || !n->countable) continue;
    if (index < n->length) doc.clean_start({n->id.client, n->id.clock + index});
    index -= std::min<std::size_t>(index, n->length);
  }
  for (; length > 0 && n; n = n->right) {
    if (n->deleted) continue;
    if (length < n->length) doc.clean_start({n->id.client, n->id.clock + length});
    length -= std::min<std::size_t>(length, n->length);
    doc.delete_item(n);
  }
  return {};
}

// --- TextRef

std::size_t TextRef::len(const ReadTxn& txn) const {
  const Branch* text = readable(*this, txn);
  return text ? text->length : 0;
}

std::string TextRef::to_string(const ReadTxn& txn) const {
  std::string out;
  const Branch* text = readable(*this, txn);
  if (!text) return out;
  for (const Node* n = text->start; n; n = n->right) {
    if (n->deleted || !n->countable) continue;
    if (const auto* s = std::get_if<StringContent>(&n->content)) out += s->text;
  }
  return out;
}

std::expected<void, Error> TextRef::insert(WriteTxn& txn, std::size_t index, std::string_view text) const {
  auto w = LUMIVALE_TRY(writable(*this, txn));
  Branch& branch = *w.branch;
  if (index > branch.length) return out_of_range(index);
  if (text.empty()) return {};
  DocState& doc = *w.doc;
  TextPosition pos = find_text_position(doc, branch, index);
  // Past deleted items, and past formatting marks that change nothing here.
  while (pos.right) {
    if (!pos.right->deleted) {
      const auto* format = std::get_if<FormatContent>(&pos.right->content);
      if (!format) break;
      const std::string* current = pos.attribute(format->key);
      if (!equal_attribute(current ? *current : "null", format->json)) break;
    }
    pos.forward();
  }
  insert_item(doc, branch, pos.left, pos.right, nullptr, StringContent::from_utf8(text));
  return {};
}

std::expected<void, Error> TextRef::remove_range(WriteTxn& txn, std::size_t index, std::size_t length) const {
  auto w = LUMIVALE_TRY(writable(*this, txn));
  Branch& branch = *w.branch;
  if (index > branch.length || length > branch.length - index) {
    return out_of_range(index + length);
  }
  if (length == 0) return {};
  DocState& doc = *w.doc;
  TextPosition pos = find_text_position(doc, branch, index);
  while (length > 0 && pos.right) {
    Node* r = pos.right;
    const bool removable = std::holds_alternative<StringContent>(r->content) ||
                           std::holds_alternative<EmbedContent>(r->content) ||
                           std::holds_alternative<TypeContent>(r->content);
    if (!r->deleted && removable) {
      if (length < r->length) doc.clean_start({r->id.client, r->id.clock + length});
      length -= std::min<std::size_t>(length, r->length);
      doc.delete_item(r);
    }
    pos.forward();
  }
  return {};
}

// --- OtherTypeRef

TypeRef OtherTypeRef::kind() const { return branch_->kind.value_or(TypeRef::XmlFragment); }
const std::string& OtherTypeRef::name() const { return branch_->name; }

// --- Value

const std::string* Value::as_string() const noexcept {
  const Any* any = as_any();
  return any ? any->get_if<std::string>() : nullptr;
}

std::optional<double> Value::as_number() const noexcept {
  const Any* any = as_any();
  const double* number = any ? any->get_if<double>() : nullptr;
  return number ? std::optional<double>(*number) : std::nullopt;
}

std::optional<std::int64_t> Value::as_bigint() const noexcept {
  const Any* any = as_any();
  const std::int64_t* number = any ? any->get_if<std::int64_t>() : nullptr;
  return number ? std::optional<std::int64_t>(*number) : std::nullopt;
}

std::optional<bool> Value::as_bool() const noexcept {
  const Any* any = as_any();
  const bool* flag = any ? any->get_if<bool>() : nullptr;
  return flag ? std::optional<bool>(*flag) : std::nullopt;
}

bool Value::is_null() const noexcept {
  const Any* any = as_any();
  return any && any->is<Any::Null>();
}

bool Value::is_undefined() const noexcept {
  const Any* any = as_any();
  return any && any->is<Any::Undefined>();
}

const Bytes* Value::as_bytes() const noexcept {
  if (const auto* bytes = std::get_if<Bytes>(&value_)) return bytes;
  const Any* any = as_any();
  return any ? any->get_if<Bytes>() : nullptr;
}

std::optional<MapRef> Value::as_map() const {
  const auto* map = std::get_if<MapRef>(&value_);
  return map ? std::optional<MapRef>(*map) : std::nullopt;
}

std::optional<ArrayRef> Value::as_array() const {
  const auto* array = std::get_if<ArrayRef>(&value_);
  return array ? std::optional<ArrayRef>(*array) : std::nullopt;
}

std::optional<TextRef> Value::as_text() const {
  const auto* text = std::get_if<TextRef>(&value_);
  return text ? std::optional<TextRef>(*text) : std::nullopt;
}

}  // namespace lumivale::ydoc
