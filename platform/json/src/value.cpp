#include "lumivale/json/value.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumivale::json {
namespace {

// Byte order of keys; most keys differ in their first byte, so look there first.
inline bool key_less(std::string_view a, std::string_view b) noexcept {
  if (!a.empty() && !b.empty() && a[0] != b[0]) {
    return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
  }
  return a < b;
}

bool is_strictly_sorted(const Member* first, const Member* last) noexcept {
  for (const Member* m = first + (first != last); m < last; ++m) {
    if (!key_less(m[-1].key, m->key)) return false;
  }
  return true;
}

// Position of `key` in sorted members (lower bound).
template <class It>
It lower_bound_key(It first, It last, std::string_view key) {
  return std::lower_bound(first, last, key,
                          [](const Member& m, std::string_view k) { return std::string_view(m.key) < k; });
}

}  // namespace

// ---- Object ---------------------------------------------------------------

Object::Object(const Object&) = default;
Object& Object::operator=(const Object&) = default;

Object Object::from_members(std::vector<Member>&& members) {
  // Already sorted without repeats is the common case (printed by us): keep the storage.
  if (is_strictly_sorted(members.data(), members.data() + members.size())) {
    Object object;
    object.members_ = std::move(members);
    return object;
  }
  return from_members(members.data(), members.data() + members.size());
}

Object Object::from_members(Member* first, Member* last) {
  Object object;
  const auto n = static_cast<std::size_t>(last - first);
  object.members_.reserve(n);
  if (is_strictly_sorted(first, last)) {
    for (Member* m = first; m != last; ++m) object.members_.push_back(std::move(*m));
    return object;
  }
  // Sort small (key, position) pairs rather than the members, then move each member once.
  struct Slot {            // trivial, so the inline buffer costs nothing to set up
    std::uint64_t prefix;  // first 8 key bytes, big-endian, zero-padded
    const char* data;
    std::size_t size;
    std::size_t index;
    std::string_view key() const noexcept { return {data, size}; }
  };
  // Differing prefixes order the keys; equal ones may still hide a difference (or a padding zero).
  auto less = [](const Slot& a, const Slot& b) noexcept {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return a.key() < b.key();
  };
  constexpr std::size_t kInline = 32;
  Slot inline_slots[kInline];
  std::vector<Slot> heap_slots;
  Slot* slots = inline_slots;
  if (n > kInline) {
    heap_slots.resize(n);
    slots = heap_slots.data();
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& key = first[i].key;
    unsigned char bytes[8] = {};
    std::memcpy(bytes, key.data(), std::min<std::size_t>(key.size(), 8));
    std::uint64_t prefix = 0;
    for (unsigned char b : bytes) prefix = (prefix << 8) | b;
    slots[i] = {prefix, key.data(), key.size(), i};
  }
  if (n <= kInline) {
    // Stable insertion sort: equal keys keep their text order.
    for (std::size_t i = 1; i < n; ++i) {
      if (!less(slots[i], slots[i - 1])) continue;
      Slot moving = slots[i];
      std::size_t j = i;
      for (; j > 0 && less(moving, slots[j - 1]); --j) slots[j] = slots[j - 1];
      slots[j] = moving;
    }
  } else {
    std::stable_sort(slots, slots + n, less);
  }
  // Of each run of equal keys keep the last (the later one in the text).
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 1 < n && slots[i + 1].key() == slots[i].key()) continue;
    object.members_.push_back(std::move(first[slots[i].index]));
  }
  return object;
}

std::size_t Object::size() const noexcept { return members_.size(); }
bool Object::empty() const noexcept { return members_.empty(); }
void Object::reserve(std::size_t n) { members_.reserve(n); }

const Value* Object::find(std::string_view key) const noexcept {
  auto it = lower_bound_key(members_.begin(), members_.end(), key);
  if (it != members_.end() && it->key == key) return &it->value;
  return nullptr;
}

Value* Object::find(std::string_view key) noexcept {
  auto it = lower_bound_key(members_.begin(), members_.end(), key);
  if (it != members_.end() && it->key == key) return &it->value;
  return nullptr;
}

Value& Object::insert(std::string key, Value value) {
  auto it = lower_bound_key(members_.begin(), members_.end(), key);
  if (it != members_.end() && it->key == key) {
    it->value = std::move(value);
    return it->value;
  }
  it = members_.insert(it, Member{std::move(key), std::move(value)});
  return it->value;
}

Value& Object::operator[](std::string_view key) {
  auto it = lower_bound_key(members_.begin(), members_.end(), key);
  if (it != members_.end() && it->key == key) return it->value;
  it = members_.insert(it, Member{std::string(key), Value()});
  return it->value;
}

bool Object::erase(std::string_view key) {
  auto it = lower_bound_key(members_.begin(), members_.end(), key);
  if (it == members_.end() || it->key != key) return false;
  members_.erase(it);
  return true;
}

Object::iterator Object::begin() noexcept { return members_.begin(); }
Object::iterator Object::end() noexcept { return members_.end(); }
Object::const_iterator Object::begin() const noexcept { return members_.begin(); }
Object::const_iterator Object::end() const noexcept { return members_.end(); }

bool operator==(const Object& a, const Object& b) { return a.members_ == b.members_; }

// ---- Value ----------------------------------------------------------------

Value::Value(double d) noexcept {
  if (std::isfinite(d)) {
    kind_ = Kind::F64;
    f64_ = d;
  } else {
    kind_ = Kind::Null;
    u64_ = 0;
  }
}

void Value::construct_from(const Value& other) {
  kind_ = other.kind_;
  switch (other.kind_) {
    case Kind::String:
      new (&string_) std::string(other.string_);
      break;
    case Kind::Array:
      new (&array_) Array(other.array_);
      break;
    case Kind::Object:
      new (&object_) json::Object(other.object_);
      break;
    default:
      u64_ = other.u64_;
      break;
  }
}

Value::Value(const Value& other) { construct_from(other); }

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    Value copy(other);
    destroy();
    construct_from(std::move(copy));
  }
  return *this;
}

double Value::as_number() const noexcept {
  switch (kind_) {
    case Kind::U64:
      return static_cast<double>(u64_);
    case Kind::I64:
      return static_cast<double>(i64_);
    case Kind::F64:
      return f64_;
    default:
      return 0;
  }
}

const Value* Value::find(std::string_view key) const noexcept { return is_object() ? object_.find(key) : nullptr; }

bool operator==(const Value& a, const Value& b) {
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case Value::Kind::Null:
      return true;
    case Value::Kind::Bool:
      return a.bool_ == b.bool_;
    case Value::Kind::U64:
      return a.u64_ == b.u64_;
    case Value::Kind::I64:
      return a.i64_ == b.i64_;
    case Value::Kind::F64:
      return a.f64_ == b.f64_;
    case Value::Kind::String:
      return a.string_ == b.string_;
    case Value::Kind::Array:
      return a.array_ == b.array_;
    case Value::Kind::Object:
      return a.object_ == b.object_;
  }
  return false;
}

std::string_view kind_name(Value::Kind kind) noexcept {
  switch (kind) {
    case Value::Kind::Null:
      return "null";
    case Value::Kind::Bool:
      return "boolean";
    case Value::Kind::U64:
    case Value::Kind::I64:
      return "integer";
    case Value::Kind::F64:
      return "float";
    case Value::Kind::String:
      return "string";
    case Value::Kind::Array:
      return "array";
    case Value::Kind::Object:
      return "object";
  }
  return "null";
}

}  // namespace lumivale::json
