#include "lumivale/json/source.hpp"

#include "lumivale/base/try.hpp"
#include "lumivale/json/writer.hpp"

#include <memory>
#include <utility>

namespace lumivale::json {

namespace {

constexpr std::string_view kStringOrMap = "string or map";
constexpr std::string_view kSingleKey = "map with a single key";

}  // namespace

Unexpected Scalar::unexpected() const noexcept {
  switch (kind) {
    case Kind::Null:
      return Unexpected::null();
    case Kind::Bool:
      return Unexpected::of_bool(boolean);
    case Kind::U64:
      return Unexpected::of_unsigned(u64);
    case Kind::I64:
      return Unexpected::of_signed(i64);
    case Kind::F64:
      return Unexpected::of_float(f64);
    case Kind::String:
      return Unexpected::of_string(string);
    case Kind::Array:
      return Unexpected::of(Unexpected::Kind::Sequence);
    case Kind::Object:
      return Unexpected::of(Unexpected::Kind::Map);
  }
  return Unexpected::null();
}

Source::~Source() = default;

// ---- TextSource -------------------------------------------------------------

#define LUMIVALE_JSON_COLON()                       \
  do {                                              \
    if (pending_colon_) LUMIVALE_TRY(take_colon()); \
  } while (0)

Result<void> TextSource::take_colon() {
  pending_colon_ = false;
  int c = reader_.peek_nonspace();
  if (c == ':') {
    reader_.advance();
    return {};
  }
  return std::unexpected(reader_.peek_error(c == -1 ? Syntax::EofWhileParsingObject : Syntax::ExpectedColon));
}

Result<void> TextSource::finish() { return reader_.finish(); }

Result<NodeKind> TextSource::peek() {
  LUMIVALE_JSON_COLON();
  int c = reader_.peek_nonspace();
  switch (c) {
    case -1:
      return std::unexpected(reader_.peek_error(Syntax::EofWhileParsingValue));
    case 'n':
      return NodeKind::Null;
    case 't':
    case 'f':
      return NodeKind::Bool;
    case '"':
      return NodeKind::String;
    case '[':
      return NodeKind::Array;
    case '{':
      return NodeKind::Object;
    default:
      if (c == '-' || (c >= '0' && c <= '9')) return NodeKind::Number;
      return std::unexpected(reader_.peek_error(Syntax::ExpectedValue));
  }
}

Result<Scalar> TextSource::take_scalar(Precision precision) {
  LUMIVALE_JSON_COLON();
  Scalar s;
  int c = reader_.peek_nonspace();
  switch (c) {
    case -1:
      return std::unexpected(reader_.peek_error(Syntax::EofWhileParsingValue));
    case 'n':
      reader_.advance();
      LUMIVALE_TRY(reader_.literal("ull"));
      s.kind = Scalar::Kind::Null;
      return s;
    case 't':
      reader_.advance();
      LUMIVALE_TRY(reader_.literal("rue"));
      s.kind = Scalar::Kind::Bool;
      s.boolean = true;
      return s;
    case 'f':
      reader_.advance();
      LUMIVALE_TRY(reader_.literal("alse"));
      s.kind = Scalar::Kind::Bool;
      s.boolean = false;
      return s;
    case '"': {
      reader_.advance();
      auto text = LUMIVALE_TRY(reader_.string());
      s.kind = Scalar::Kind::String;
      s.string = text;
      return s;
    }
    case '[':
      s.kind = Scalar::Kind::Array;
      return s;
    case '{':
      s.kind = Scalar::Kind::Object;
      return s;
    default:
      break;
  }
  if (c == '-' || (c >= '0' && c <= '9')) {
    auto n = LUMIVALE_TRY(reader_.number(precision));
    switch (n.kind) {
      case Number::Kind::U64:
        s.kind = Scalar::Kind::U64;
        s.u64 = n.u64;
        break;
      case Number::Kind::I64:
        s.kind = Scalar::Kind::I64;
        s.i64 = n.i64;
        break;
      case Number::Kind::F64:
        s.kind = Scalar::Kind::F64;
        s.f64 = n.f64;
        break;
    }
    return s;
  }
  return std::unexpected(reader_.peek_error(Syntax::ExpectedValue));
}

Result<bool> TextSource::take_null() {
  LUMIVALE_JSON_COLON();
  if (reader_.peek_nonspace() != 'n') return false;
  reader_.advance();
  LUMIVALE_TRY(reader_.literal("ull"));
  return true;
}

Result<void> TextSource::begin_object() {
  LUMIVALE_JSON_COLON();
  reader_.peek_nonspace();
  if (auto r = reader_.enter(); !r) return r;
  reader_.advance();
  return {};
}

Result<std::optional<std::string_view>> TextSource::next_key(bool first) {
  int c = reader_.peek_nonspace();
  if (c == '}') return std::optional<std::string_view>();
  if (c == ',' && !first) {
    reader_.advance();
    c = reader_.peek_nonspace();
  } else if (c == -1) {
    return std::unexpected(reader_.peek_error(Syntax::EofWhileParsingObject));
  } else if (!first) {
    return std::unexpected(reader_.peek_error(Syntax::ExpectedObjectCommaOrEnd));
  }
  if (c != '"') {
    if (c == '}') return std::unexpected(reader_.peek_error(Syntax::TrailingComma));
    if (c == -1) return std::unexpected(reader_.peek_error(Syntax::EofWhileParsingValue));
    return std::unexpected(reader_.peek_error(Syntax::KeyMustBeAString));
  }
  reader_.advance();
  auto key = LUMIVALE_TRY(reader_.string());
  pending_colon_ = true;
  return std::optional<std::string_view>(key);
}

Result<void> TextSource::end_object() {
  int c = reader_.peek_nonspace();
  if (c == '}') {
    reader_.advance();
    reader_.leave();
    return {};
  }
  if (c == ',') return std::unexpected(reader_.peek_error(Syntax::TrailingComma));
  if (c == -1) return std::unexpected(reader_.peek_error(Syntax::EofWhileParsingObject));
  return std::unexpected(reader_.peek_error(Syntax::TrailingCharacters));
}

Error TextSource::fail_object(Error error) {
  if (error.has_position()) return error;
  if (reader_.peek_nonspace() == '}') reader_.advance();
  return reader_.place(std::move(error));
}

Result<void> TextSource::begin_array() {
  LUMIVALE_JSON_COLON();
  reader_.peek_nonspace();
  if (auto r = reader_.enter(); !r) return r;
  reader_.advance();
  return {};
}

Result<bool> TextSource::next_element(bool first) {
  int c = reader_.peek_nonspace();
  if (c == ']') return false;
  if (c == ',' && !first) {
    reader_.advance();
    c = reader_.peek_nonspace();
  } else if (c == -1) {
    return std::unexpected(reader_.peek_error(Syntax::EofWhileParsingList));
  } else if (!first) {
    return std::unexpected(reader_.peek_error(Syntax::ExpectedListCommaOrEnd));
  }
  if (c == ']') return std::unexpected(reader_.peek_error(Syntax::TrailingComma));
  if (c == -1) return std::unexpected(reader_.peek_error(Syntax::EofWhileParsingValue));
  return true;
}

Result<void> TextSource::end_array() {
  int c = reader_.peek_nonspace();
  if (c == ']') {
    reader_.advance();
    reader_.leave();
    return {};
  }
  if (c == ',') {
    reader_.advance();
    int next = reader_.peek_nonspace();
    return std::unexpected(reader_.peek_error(next == ']' ? Syntax::TrailingComma : Syntax::TrailingCharacters));
  }
  if (c == -1) return std::unexpected(reader_.peek_error(Syntax::EofWhileParsingList));
  return std::unexpected(reader_.peek_error(Syntax::TrailingCharacters));
}

Result<void> TextSource::end_record_array(std::size_t) { return end_array(); }

Error TextSource::fail_array(Error error) {
  if (error.has_position()) return error;
  int c = reader_.peek_nonspace();
  if (c == ']') {
    reader_.advance();
  } else if (c == ',') {
    reader_.advance();
    reader_.peek_nonspace();
  }
  return reader_.place(std::move(error));
}

Result<EnumTag> TextSource::begin_enum() {
  LUMIVALE_JSON_COLON();
  int c = reader_.peek_nonspace();
  if (c == '"') {
    reader_.advance();
    auto name = LUMIVALE_TRY(reader_.string());
    return EnumTag{name, false};
  }
  if (c == '{') {
    LUMIVALE_TRY(reader_.enter());
    reader_.advance();
    int k = reader_.peek_nonspace();
    if (k == -1) return std::unexpected(reader_.peek_error(Syntax::EofWhileParsingValue));
    if (k != '"') return std::unexpected(invalid_type("variant identifier"));
    reader_.advance();
    auto name = LUMIVALE_TRY(reader_.string());
    pending_colon_ = true;
    return EnumTag{name, true};
  }
  if (c == -1) return std::unexpected(reader_.peek_error(Syntax::EofWhileParsingValue));
  return std::unexpected(reader_.peek_error(Syntax::ExpectedValue));
}

Result<void> TextSource::end_enum() {
  int c = reader_.peek_nonspace();
  if (c == '}') {
    reader_.advance();
    reader_.leave();
    return {};
  }
  return std::unexpected(reader_.error(c == -1 ? Syntax::EofWhileParsingObject : Syntax::ExpectedValue));
}

Result<void> TextSource::skip_value() {
  LUMIVALE_JSON_COLON();
  return reader_.skip();
}

Result<Content> TextSource::buffer_value() {
  LUMIVALE_JSON_COLON();
  return reader_.content();
}

Result<Value> TextSource::value_tree() {
  LUMIVALE_JSON_COLON();
  return reader_.value();
}

Result<std::string> TextSource::raw_text() {
  LUMIVALE_JSON_COLON();
  auto span = LUMIVALE_TRY(reader_.raw());
  return std::string(span);
}

Error TextSource::invalid_type(std::string_view expected) {
  if (pending_colon_) {
    if (auto colon = take_colon(); !colon) return std::move(colon).error();
  }
  Unexpected found;
  std::string text;  // owns a string found, since the reader's view may move on
  int c = reader_.peek_nonspace();
  switch (c) {
    case 'n':
      reader_.advance();
      if (auto r = reader_.literal("ull"); !r) return std::move(r).error();
      found = Unexpected::null();
      break;
    case 't':
      reader_.advance();
      if (auto r = reader_.literal("rue"); !r) return std::move(r).error();
      found = Unexpected::of_bool(true);
      break;
    case 'f':
      reader_.advance();
      if (auto r = reader_.literal("alse"); !r) return std::move(r).error();
      found = Unexpected::of_bool(false);
      break;
    case '"': {
      reader_.advance();
      auto s = reader_.string();
      if (!s) return std::move(s).error();
      text = *s;
      found = Unexpected::of_string(text);
      break;
    }
    case '[':
      found = Unexpected::of(Unexpected::Kind::Sequence);
      break;
    case '{':
      found = Unexpected::of(Unexpected::Kind::Map);
      break;
    default:
      if (c == '-' || (c >= '0' && c <= '9')) {
        auto n = reader_.number();
        if (!n) return std::move(n).error();
        switch (n->kind) {
          case Number::Kind::U64:
            found = Unexpected::of_unsigned(n->u64);
            break;
          case Number::Kind::I64:
            found = Unexpected::of_signed(n->i64);
            break;
          case Number::Kind::F64:
            found = Unexpected::of_float(n->f64);
            break;
        }
        break;
      }
      return reader_.peek_error(Syntax::ExpectedValue);
  }
  return reader_.place(msg::invalid_type(found, expected));
}

Error TextSource::fix(Error error) { return reader_.place(std::move(error)); }

#undef LUMIVALE_JSON_COLON

// ---- ValueSource ------------------------------------------------------------

namespace {

Scalar scalar_of(const Value& v) {
  Scalar s;
  switch (v.kind()) {
    case Value::Kind::Null:
      s.kind = Scalar::Kind::Null;
      break;
    case Value::Kind::Bool:
      s.kind = Scalar::Kind::Bool;
      s.boolean = v.as_bool();
      break;
    case Value::Kind::U64:
      s.kind = Scalar::Kind::U64;
      s.u64 = v.as_u64();
      break;
    case Value::Kind::I64:
      s.kind = Scalar::Kind::I64;
      s.i64 = v.as_i64();
      break;
    case Value::Kind::F64:
      s.kind = Scalar::Kind::F64;
      s.f64 = v.as_f64();
      break;
    case Value::Kind::String:
      s.kind = Scalar::Kind::String;
      s.string = v.as_string();
      break;
    case Value::Kind::Array:
      s.kind = Scalar::Kind::Array;
      s.length = v.as_array().size();
      break;
    case Value::Kind::Object:
      s.kind = Scalar::Kind::Object;
      s.length = v.as_object().size();
      break;
  }
  return s;
}

NodeKind node_kind(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
      return NodeKind::Null;
    case Value::Kind::Bool:
      return NodeKind::Bool;
    case Value::Kind::U64:
    case Value::Kind::I64:
    case Value::Kind::F64:
      return NodeKind::Number;
    case Value::Kind::String:
      return NodeKind::String;
    case Value::Kind::Array:
      return NodeKind::Array;
    case Value::Kind::Object:
      return NodeKind::Object;
  }
  return NodeKind::Null;
}

Scalar scalar_of(const Content& c) {
  Scalar s;
  switch (c.kind()) {
    case Content::Kind::Unit:
      s.kind = Scalar::Kind::Null;
      break;
    case Content::Kind::Bool:
      s.kind = Scalar::Kind::Bool;
      s.boolean = c.as_bool();
      break;
    case Content::Kind::U64:
      s.kind = Scalar::Kind::U64;
      s.u64 = c.as_u64();
      break;
    case Content::Kind::I64:
      s.kind = Scalar::Kind::I64;
      s.i64 = c.as_i64();
      break;
    case Content::Kind::F64:
      s.kind = Scalar::Kind::F64;
      s.f64 = c.as_f64();
      break;
    case Content::Kind::String:
      s.kind = Scalar::Kind::String;
      s.string = c.as_string();
      break;
    case Content::Kind::Seq:
      s.kind = Scalar::Kind::Array;
      s.length = c.as_seq().size();
      break;
    case Content::Kind::Map:
      s.kind = Scalar::Kind::Object;
      s.length = c.as_map().size();
      break;
    case Content::Kind::Borrowed:
      break;  // followed before it is read
  }
  return s;
}

NodeKind node_kind(const Content& c) {
  switch (c.kind()) {
    case Content::Kind::Unit:
      return NodeKind::Null;
    case Content::Kind::Bool:
      return NodeKind::Bool;
    case Content::Kind::U64:
    case Content::Kind::I64:
    case Content::Kind::F64:
      return NodeKind::Number;
    case Content::Kind::String:
      return NodeKind::String;
    case Content::Kind::Seq:
      return NodeKind::Array;
    case Content::Kind::Map:
      return NodeKind::Object;
    case Content::Kind::Borrowed:
      break;  // followed before it is read
  }
  return NodeKind::Null;
}

}  // namespace

Result<NodeKind> ValueSource::peek() { return node_kind(*current_); }
Result<Scalar> ValueSource::take_scalar(Precision) { return scalar_of(*current_); }
Result<bool> ValueSource::take_null() { return current_->is_null(); }

Result<void> ValueSource::begin_object() {
  const Object& object = current_->as_object();
  frames_.push_back({nullptr, object.members().data(), object.size(), 0});
  return {};
}

Result<std::optional<std::string_view>> ValueSource::next_key(bool) {
  Frame& f = frames_.back();
  if (f.next == f.size) return std::optional<std::string_view>();
  const Member& m = f.members[f.next++];
  current_ = &m.value;
  return std::optional<std::string_view>(m.key);
}

Result<void> ValueSource::end_object() {
  frames_.pop_back();
  return {};
}

Result<void> ValueSource::begin_array() {
  const Value::Array& array = current_->as_array();
  frames_.push_back({array.data(), nullptr, array.size(), 0});
  return {};
}

Result<bool> ValueSource::next_element(bool) {
  Frame& f = frames_.back();
  if (f.next == f.size) return false;
  current_ = &f.items[f.next++];
  return true;
}

Result<void> ValueSource::end_array() {
  frames_.pop_back();
  return {};
}

Result<void> ValueSource::end_record_array(std::size_t) {
  Frame f = frames_.back();
  frames_.pop_back();
  if (f.next < f.size) return std::unexpected(msg::invalid_length(f.size, "fewer elements in array"));
  return {};
}

Result<EnumTag> ValueSource::begin_enum() {
  if (current_->is_string()) return EnumTag{current_->as_string(), false};
  if (current_->is_object()) {
    const Object& object = current_->as_object();
    if (object.size() != 1) {
      return std::unexpected(msg::invalid_value(Unexpected::of(Unexpected::Kind::Map), kSingleKey));
    }
    const Member& m = *object.begin();
    current_ = &m.value;
    return EnumTag{m.key, true};
  }
  return std::unexpected(msg::invalid_type(scalar_of(*current_).unexpected(), kStringOrMap));
}

Result<Content> ValueSource::buffer_value() { return Content::borrow(*current_); }

Result<Value> ValueSource::value_tree() {
  if (taking_) return std::move(*const_cast<Value*>(current_));
  return *current_;
}

Result<std::string> ValueSource::raw_text() { return print(*current_); }

Error ValueSource::invalid_type(std::string_view expected) {
  return msg::invalid_type(scalar_of(*current_).unexpected(), expected);
}

std::size_t ValueSource::size_hint() const noexcept { return frames_.empty() ? 0 : frames_.back().size; }

// ---- ContentSource ----------------------------------------------------------

// value_ counts only while content_ is null.
void ContentSource::point_at(const Content& node) noexcept {
  if (node.kind() != Content::Kind::Borrowed) {
    content_ = &node;
  } else if (node.borrowed_value()) {
    point_at(*node.borrowed_value());
  } else {
    content_ = node.borrowed_content();
  }
}

Result<NodeKind> ContentSource::peek() { return content_ ? node_kind(*content_) : node_kind(*value_); }

Result<Scalar> ContentSource::take_scalar(Precision) { return content_ ? scalar_of(*content_) : scalar_of(*value_); }

Result<bool> ContentSource::take_null() {
  return content_ ? content_->kind() == Content::Kind::Unit : value_->is_null();
}

Result<void> ContentSource::begin_object() {
  if (content_) {
    const Content::Map& map = content_->as_map();
    frames_.push_back({{.entries = map.data()}, map.size(), 0, false});
  } else {
    Object& object = value_->as_object();
    frames_.push_back({{.members = std::to_address(object.begin())}, object.size(), 0, true});
  }
  return {};
}

Result<std::optional<std::string_view>> ContentSource::next_key(bool) {
  Frame& f = frames_.back();
  if (f.next == f.size) return std::optional<std::string_view>();
  if (f.tree) {
    Member& m = f.members[f.next++];
    point_at(m.value);
    return std::optional<std::string_view>(m.key);
  }
  const Content::Entry& e = f.entries[f.next++];
  point_at(e.value);
  return std::optional<std::string_view>(e.key);
}

Result<void> ContentSource::end_object() {
  frames_.pop_back();
  return {};
}

Result<void> ContentSource::begin_array() {
  if (content_) {
    const Content::Seq& seq = content_->as_seq();
    frames_.push_back({{.items = seq.data()}, seq.size(), 0, false});
  } else {
    Value::Array& array = value_->as_array();
    frames_.push_back({{.tree_items = array.data()}, array.size(), 0, true});
  }
  return {};
}

Result<bool> ContentSource::next_element(bool) {
  Frame& f = frames_.back();
  if (f.next == f.size) return false;
  if (f.tree) {
    point_at(f.tree_items[f.next++]);
  } else {
    point_at(f.items[f.next++]);
  }
  return true;
}

Result<void> ContentSource::end_array() {
  frames_.pop_back();
  return {};
}

Result<void> ContentSource::end_record_array(std::size_t) {
  Frame f = frames_.back();
  frames_.pop_back();
  if (f.next < f.size) {
    return std::unexpected(msg::invalid_length(f.size, msg::expected_in_sequence(f.next)));
  }
  return {};
}

Result<EnumTag> ContentSource::begin_enum() {
  if (!content_) {
    if (value_->is_string()) return EnumTag{value_->as_string(), false};
    if (value_->is_object()) {
      Object& object = value_->as_object();
      if (object.size() != 1) {
        return std::unexpected(msg::invalid_value(Unexpected::of(Unexpected::Kind::Map), kSingleKey));
      }
      Member& m = *object.begin();
      point_at(m.value);
      return EnumTag{m.key, true};
    }
    return std::unexpected(msg::invalid_type(scalar_of(*value_).unexpected(), kStringOrMap));
  }
  if (content_->kind() == Content::Kind::String) return EnumTag{content_->as_string(), false};
  if (content_->kind() == Content::Kind::Map) {
    const Content::Map& map = content_->as_map();
    if (map.size() != 1) {
      return std::unexpected(msg::invalid_value(Unexpected::of(Unexpected::Kind::Map), kSingleKey));
    }
    const Content::Entry& entry = map.front();
    point_at(entry.value);
    return EnumTag{entry.key, true};
  }
  return std::unexpected(msg::invalid_type(scalar_of(*content_).unexpected(), kStringOrMap));
}

Result<Content> ContentSource::buffer_value() {
  return content_ ? Content::borrow(*content_) : Content::borrow(*value_);
}

Result<Value> ContentSource::value_tree() {
  if (content_) return keeping_.mode == Keeping::Mode::Move ? take_value(*content_) : to_value(*content_);
  if (keeping_.mode == Keeping::Mode::Move) return std::move(*value_);
  return *value_;
}

Result<Value> ContentSource::take_tree() {
  if (keeping_.mode == Keeping::Mode::Trial) {
    *keeping_.left_out = true;
    return Value();
  }
  return value_tree();
}

Result<std::string> ContentSource::raw_text() {
  if (content_) return print(to_value(*content_));
  return print(*value_);
}

Error ContentSource::invalid_type(std::string_view expected) {
  return msg::invalid_type((content_ ? scalar_of(*content_) : scalar_of(*value_)).unexpected(), expected);
}

std::size_t ContentSource::size_hint() const noexcept { return frames_.empty() ? 0 : frames_.back().size; }

}  // namespace lumivale::json
