// The JSON value tree.
//
// A `Value` is null, a boolean, a number, a string, an array or an object. A
// number is held in exactly one of three forms: U64 (every non-negative integer),
// I64 (negative integers only) or F64 (anything written with a fraction or an
// exponent; always finite). Objects hold one entry per key in ascending byte order
// of the UTF-8 keys ("x" < "x1"); inserting an existing key replaces its value.
// Equality is kind-sensitive: 1 (U64) differs from 1.0 (F64).
//
//   auto v = json::parse(R"({"b": [1, 2.5], "a": null})");   // Result<Value>
//   v->as_object().find("b")->as_array()[1].as_f64();          // 2.5
//   json::print(*v);                                            // {"a":null,"b":[1,2.5]}
//
// Parsing text keeps the last of repeated keys and refuses more than 127 nested
// levels; `print` (writer.hpp) writes the canonical compact or pretty text.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "lumivale/json/error.hpp"

namespace lumivale::json {

class Value;
struct Member;

/// Members of a JSON object, ascending byte order of keys, one per key.
class Object {
 public:
  using iterator = std::vector<Member>::iterator;
  using const_iterator = std::vector<Member>::const_iterator;

  Object() noexcept = default;
  Object(const Object&);
  Object(Object&&) noexcept;
  Object& operator=(const Object&);
  Object& operator=(Object&&) noexcept;
  ~Object();

  /// Takes members in any order; of repeated keys the last one wins.
  static Object from_members(std::vector<Member>&& members);
  /// The same, moving each member out of [first, last) once.
  static Object from_members(Member* first, Member* last);

  std::size_t size() const noexcept;
  bool empty() const noexcept;
  const Value* find(std::string_view key) const noexcept;
  Value* find(std::string_view key) noexcept;
  bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }
  /// Inserts or replaces; gives the stored value.
  Value& insert(std::string key, Value value);
  /// The value under `key`, inserting null when absent.
  Value& operator[](std::string_view key);
  bool erase(std::string_view key);
  void reserve(std::size_t n);

  iterator begin() noexcept;
  iterator end() noexcept;
  const_iterator begin() const noexcept;
  const_iterator end() const noexcept;
  const std::vector<Member>& members() const noexcept { return members_; }

  friend bool operator==(const Object& a, const Object& b);

 private:
  std::vector<Member> members_;
};

class Value {
 public:
  enum class Kind : std::uint8_t { Null, Bool, U64, I64, F64, String, Array, Object };
  using Array = std::vector<Value>;

  Value() noexcept : kind_(Kind::Null), u64_(0) {}
  Value(std::nullptr_t) noexcept : Value() {}
  Value(bool b) noexcept : kind_(Kind::Bool), bool_(b) {}
  template <std::integral I>
  requires(!std::same_as<I, bool> && !std::same_as<I, char>) Value(I v)
  noexcept {
    if constexpr (std::is_signed_v<I>) {
      if (v < 0) {
        kind_ = Kind::I64;
        i64_ = static_cast<std::int64_t>(v);
        return;
      }
    }
    kind_ = Kind::U64;
    u64_ = static_cast<std::uint64_t>(v);
  }
  /// A non-finite double becomes null: a value tree never holds one.
  Value(double d) noexcept;
  /// Widened exactly to f64 first (0.1f is 0.10000000149011612).
  Value(float f) noexcept : Value(static_cast<double>(f)) {}
  Value(std::string s) noexcept : kind_(Kind::String) { new (&string_) std::string(std::move(s)); }
  Value(std::string_view s) : kind_(Kind::String) { new (&string_) std::string(s); }
  Value(const char* s) : Value(std::string(s)) {}
  Value(Array a) noexcept : kind_(Kind::Array) { new (&array_) Array(std::move(a)); }
  Value(Object o) noexcept : kind_(Kind::Object) { new (&object_) json::Object(std::move(o)); }

  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value() { destroy(); }

  Kind kind() const noexcept { return kind_; }
  bool is_null() const noexcept { return kind_ == Kind::Null; }
  bool is_bool() const noexcept { return kind_ == Kind::Bool; }
  bool is_number() const noexcept { return kind_ == Kind::U64 || kind_ == Kind::I64 || kind_ == Kind::F64; }
  bool is_string() const noexcept { return kind_ == Kind::String; }
  bool is_array() const noexcept { return kind_ == Kind::Array; }
  bool is_object() const noexcept { return kind_ == Kind::Object; }

  // Accessors: the caller checks the kind first.
  bool as_bool() const noexcept { return bool_; }
  std::uint64_t as_u64() const noexcept { return u64_; }
  std::int64_t as_i64() const noexcept { return i64_; }
  double as_f64() const noexcept { return f64_; }
  /// Any number as a double (U64 and I64 converted to the nearest).
  double as_number() const noexcept;
  const std::string& as_string() const noexcept { return string_; }
  std::string& as_string() noexcept { return string_; }
  const Array& as_array() const noexcept { return array_; }
  Array& as_array() noexcept { return array_; }
  const json::Object& as_object() const noexcept { return object_; }
  json::Object& as_object() noexcept { return object_; }

  // Checked accessors: null when the kind differs.
  const std::string* if_string() const noexcept { return is_string() ? &string_ : nullptr; }
  const Array* if_array() const noexcept { return is_array() ? &array_ : nullptr; }
  const json::Object* if_object() const noexcept { return is_object() ? &object_ : nullptr; }
  /// Member of an object; null when this is no object or has no such key.
  const Value* find(std::string_view key) const noexcept;

  friend bool operator==(const Value& a, const Value& b);

 private:
  void destroy() noexcept;
  void construct_from(const Value& other);
  void construct_from(Value&& other) noexcept;

  Kind kind_;
  union {
    bool bool_;
    std::uint64_t u64_;
    std::int64_t i64_;
    double f64_;
    std::string string_;
    Array array_;
    json::Object object_;
  };
};

struct Member {
  std::string key;
  Value value;
  friend bool operator==(const Member&, const Member&) = default;
};

// Moves and destruction are hot while parsing; keep them inline.
inline Object::Object(Object&&) noexcept = default;
inline Object& Object::operator=(Object&&) noexcept = default;
inline Object::~Object() = default;

inline void Value::destroy() noexcept {
  switch (kind_) {
    case Kind::String:
      string_.~basic_string();
      break;
    case Kind::Array:
      array_.~vector();
      break;
    case Kind::Object:
      object_.~Object();
      break;
    default:
      break;
  }
}

inline void Value::construct_from(Value&& other) noexcept {
  kind_ = other.kind_;
  switch (other.kind_) {
    case Kind::String:
      new (&string_) std::string(std::move(other.string_));
      break;
    case Kind::Array:
      new (&array_) Array(std::move(other.array_));
      break;
    case Kind::Object:
      new (&object_) json::Object(std::move(other.object_));
      break;
    default:
      u64_ = other.u64_;
      break;
  }
}

inline Value::Value(Value&& other) noexcept { construct_from(std::move(other)); }

inline Value& Value::operator=(Value&& other) noexcept {
  if (this == &other) return *this;
  if (kind_ == Kind::Array || kind_ == Kind::Object) {
    // `other` may live inside this value; move it out before destroying.
    Value moved(std::move(other));
    destroy();
    construct_from(std::move(moved));
  } else {
    destroy();
    construct_from(std::move(other));
  }
  return *this;
}

/// Parses one JSON text (only whitespace may follow the value). Of repeated keys
/// the last wins; more than 127 nested levels fail.
Result<Value> parse(std::string_view text);

/// The name of a kind for logs: "null", "boolean", "integer", "float", "string", ...
std::string_view kind_name(Value::Kind kind) noexcept;

}  // namespace lumivale::json
