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
//
// Every node is 16 bytes: strings up to 14 bytes are held inline, longer ones,
// arrays and objects point to storage of their own. A parsed tree keeps all its
// nodes in one arena owned by its root, released at once with it; a node of such
// a tree moved out of it is copied, so that it never outlives the arena.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "lumivale/json/error.hpp"

namespace lumivale::json {

class Value;
class TextReader;
struct Member;

namespace detail {

// Byte 0 of every node is its kind; byte 1 holds flags, or a short string's length.
enum Tag : std::uint8_t { kNull, kBool, kU64, kI64, kF64, kString, kArray, kObject };
inline constexpr std::uint8_t kLong = 0x80;      // a string kept out of line
inline constexpr std::uint8_t kBorrowed = 0x40;  // belongs to a parsed tree: moving it out copies it
inline constexpr std::uint8_t kInArena = 0x20;   // its storage is the tree's arena: never freed alone
inline constexpr std::uint8_t kOwner = 0x10;     // the root of a parsed tree, owner of its arena
inline constexpr std::uint8_t kTouched = 0x08;   // an owner whose tree may hold nodes off the arena
inline constexpr std::size_t kInlineBytes = 14;

struct Arena;
struct Slot;

struct Head {
  std::uint8_t kind;
  std::uint8_t flags;
};

struct Bits {
  std::uint8_t kind;
  std::uint8_t flags;
  std::uint8_t unused[6];
  union {
    std::uint64_t u64;
    std::int64_t i64;
    double f64;
  };
};

}  // namespace detail

/// A string of the tree (a value or a key): UTF-8 bytes, up to 14 of them held inline.
class String {
 public:
  String() noexcept : kind_(detail::kString), flags_(0), bytes_{} {}
  String(std::string_view s) { assign_new(s.data(), s.size()); }
  String(const std::string& s) : String(std::string_view(s)) {}
  String(const char* s) : String(std::string_view(s)) {}
  String(const String& other) { assign_new(other.data(), other.size()); }
  String(String&& other) noexcept;
  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;
  ~String() {
    if ((flags_ & (detail::kLong | detail::kInArena)) == detail::kLong) release();
  }

  std::size_t size() const noexcept { return flags_ & detail::kLong ? long_size() : flags_; }
  bool empty() const noexcept { return size() == 0; }
  const char* data() const noexcept { return flags_ & detail::kLong ? long_data() : bytes_; }
  std::string_view view() const noexcept { return {data(), size()}; }
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(view()); }
  bool starts_with(std::string_view prefix) const noexcept { return view().starts_with(prefix); }

  friend bool operator==(const String& a, const String& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const String& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const String& a, const std::string& b) noexcept { return a.view() == b; }
  friend bool operator==(const String& a, const char* b) noexcept { return a.view() == b; }
  friend auto operator<=>(const String& a, const String& b) noexcept { return a.view() <=> b.view(); }
  friend auto operator<=>(const String& a, std::string_view b) noexcept { return a.view() <=> b; }

 private:
  friend class Value;
  friend class TextReader;
  friend struct detail::Slot;

  std::uint32_t long_size() const noexcept {
    std::uint32_t n;
    std::memcpy(&n, bytes_ + 2, sizeof n);
    return n;
  }
  const char* long_data() const noexcept {
    const char* p;
    std::memcpy(&p, bytes_ + 6, sizeof p);
    return p;
  }
  void set_long(const char* p, std::uint32_t n, std::uint8_t flags) noexcept {
    flags_ = static_cast<std::uint8_t>(detail::kLong | flags);
    std::memcpy(bytes_ + 2, &n, sizeof n);
    std::memcpy(bytes_ + 6, &p, sizeof p);
  }
  void assign_new(const char* p, std::size_t n);
  void release() noexcept;

  std::uint8_t kind_;
  std::uint8_t flags_;
  char bytes_[detail::kInlineBytes];
};

/// Elements of a JSON array, in order.
class Array {
 public:
  using value_type = Value;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = Value&;
  using const_reference = const Value&;
  using iterator = Value*;
  using const_iterator = const Value*;

  Array() noexcept : kind_(detail::kArray), flags_(0), unused_(0), size_(0), data_(nullptr) {}
  Array(std::initializer_list<Value> items);
  Array(std::size_t n, const Value& value);
  template <std::input_iterator It>
  Array(It first, It last) : Array() {
    if constexpr (std::forward_iterator<It>) reserve(static_cast<std::size_t>(std::distance(first, last)));
    for (; first != last; ++first) emplace_back(*first);
  }
  Array(const Array& other);
  Array(Array&& other) noexcept;
  Array& operator=(const Array& other);
  Array& operator=(Array&& other) noexcept;
  ~Array();

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  std::size_t capacity() const noexcept;
  Value* data() noexcept { return data_; }
  const Value* data() const noexcept { return data_; }
  iterator begin() noexcept { return data_; }
  iterator end() noexcept;
  const_iterator begin() const noexcept { return data_; }
  const_iterator end() const noexcept;
  const_iterator cbegin() const noexcept { return data_; }
  const_iterator cend() const noexcept { return end(); }
  Value& operator[](std::size_t i) noexcept;
  const Value& operator[](std::size_t i) const noexcept;
  Value& front() noexcept { return *data_; }
  const Value& front() const noexcept { return *data_; }
  Value& back() noexcept;
  const Value& back() const noexcept;

  void reserve(std::size_t n);
  void clear() noexcept;
  void push_back(const Value& value);
  void push_back(Value&& value);
  template <class... Args>
  Value& emplace_back(Args&&... args);
  void pop_back() noexcept;
  void resize(std::size_t n);
  iterator insert(const_iterator at, Value value);
  iterator erase(const_iterator at) noexcept;

  friend bool operator==(const Array& a, const Array& b) noexcept;

 private:
  friend class Value;
  friend class TextReader;
  friend struct detail::Slot;

  void grow(std::size_t n);
  Value* append_slot();
  void release() noexcept;

  std::uint8_t kind_;
  std::uint8_t flags_;
  std::uint16_t unused_;
  std::uint32_t size_;
  Value* data_;
};

/// Members of a JSON object, ascending byte order of keys, one per key.
class Object {
 public:
  using iterator = Member*;
  using const_iterator = const Member*;

  Object() noexcept : kind_(detail::kObject), flags_(0), unused_(0), size_(0), data_(nullptr) {}
  Object(const Object& other);
  Object(Object&& other) noexcept;
  Object& operator=(const Object& other);
  Object& operator=(Object&& other) noexcept;
  ~Object();

  /// Takes members in any order; of repeated keys the last one wins.
  static Object from_members(std::vector<Member>&& members);
  /// The same, moving each member out of [first, last) once.
  static Object from_members(Member* first, Member* last);

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  const Value* find(std::string_view key) const noexcept;
  Value* find(std::string_view key) noexcept;
  bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }
  /// Inserts or replaces; gives the stored value.
  Value& insert(String key, Value value);
  /// The value under `key`, inserting null when absent.
  Value& operator[](std::string_view key);
  bool erase(std::string_view key);
  void reserve(std::size_t n);

  iterator begin() noexcept { return data_; }
  iterator end() noexcept;
  const_iterator begin() const noexcept { return data_; }
  const_iterator end() const noexcept;
  std::span<const Member> members() const noexcept;

  friend bool operator==(const Object& a, const Object& b) noexcept;

 private:
  friend class Value;
  friend class TextReader;
  friend struct detail::Slot;

  std::size_t capacity() const noexcept;
  void grow(std::size_t n);
  std::size_t lower_bound(std::string_view key) const noexcept;
  Member& insert_at(std::size_t at, String&& key, Value&& value);
  void release() noexcept;

  std::uint8_t kind_;
  std::uint8_t flags_;
  std::uint16_t unused_;
  std::uint32_t size_;
  Member* data_;
};

class Value {
 public:
  enum class Kind : std::uint8_t { Null, Bool, U64, I64, F64, String, Array, Object };
  using Array = json::Array;

  Value() noexcept { set_scalar(detail::kNull, 0); }
  Value(std::nullptr_t) noexcept : Value() {}
  Value(bool b) noexcept { set_scalar(detail::kBool, b ? 1 : 0); }
  template <std::integral I>
  requires(!std::same_as<I, bool> && !std::same_as<I, char>) Value(I v)
  noexcept {
    if constexpr (std::is_signed_v<I>) {
      if (v < 0) {
        set_scalar(detail::kI64, static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
        return;
      }
    }
    set_scalar(detail::kU64, static_cast<std::uint64_t>(v));
  }
  /// A non-finite double becomes null: a value tree never holds one.
  Value(double d) noexcept;
  /// Widened exactly to f64 first (0.1f is 0.10000000149011612).
  Value(float f) noexcept : Value(static_cast<double>(f)) {}
  Value(json::String s) noexcept : string_(std::move(s)) {}
  Value(const std::string& s) : string_(std::string_view(s)) {}
  Value(std::string_view s) : string_(s) {}
  Value(const char* s) : string_(std::string_view(s)) {}
  Value(Array a) noexcept : array_(std::move(a)) {}
  Value(json::Object o) noexcept : object_(std::move(o)) {}

  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value() { destroy(); }

  Kind kind() const noexcept { return static_cast<Kind>(head_.kind); }
  bool is_null() const noexcept { return head_.kind == detail::kNull; }
  bool is_bool() const noexcept { return head_.kind == detail::kBool; }
  bool is_number() const noexcept { return head_.kind >= detail::kU64 && head_.kind <= detail::kF64; }
  bool is_string() const noexcept { return head_.kind == detail::kString; }
  bool is_array() const noexcept { return head_.kind == detail::kArray; }
  bool is_object() const noexcept { return head_.kind == detail::kObject; }

  // Accessors: the caller checks the kind first.
  bool as_bool() const noexcept { return scalar_.u64 != 0; }
  std::uint64_t as_u64() const noexcept { return scalar_.u64; }
  std::int64_t as_i64() const noexcept { return scalar_.i64; }
  double as_f64() const noexcept { return scalar_.f64; }
  /// Any number as a double (U64 and I64 converted to the nearest).
  double as_number() const noexcept;
  std::string_view as_string() const noexcept { return string_.view(); }
  const Array& as_array() const noexcept { return array_; }
  Array& as_array() noexcept {
    touch();
    return array_;
  }
  const json::Object& as_object() const noexcept { return object_; }
  json::Object& as_object() noexcept {
    touch();
    return object_;
  }

  // Checked accessors: null when the kind differs.
  const json::String* if_string() const noexcept { return is_string() ? &string_ : nullptr; }
  const Array* if_array() const noexcept { return is_array() ? &array_ : nullptr; }
  const json::Object* if_object() const noexcept { return is_object() ? &object_ : nullptr; }
  /// Member of an object; null when this is no object or has no such key.
  const Value* find(std::string_view key) const noexcept;

  friend bool operator==(const Value& a, const Value& b) noexcept;

 private:
  friend class json::Array;
  friend class json::Object;
  friend class TextReader;
  friend struct detail::Slot;

  // A parsed tree reached for change may gain nodes of its own: its release then visits them all.
  void touch() noexcept { head_.flags = static_cast<std::uint8_t>(head_.flags | (head_.flags & detail::kOwner) >> 1); }
  void set_scalar(std::uint8_t kind, std::uint64_t bits) noexcept {
    scalar_.kind = kind;
    scalar_.flags = 0;
    scalar_.u64 = bits;
  }
  bool owns_storage() const noexcept {
    return head_.kind == detail::kString ? (head_.flags & (detail::kLong | detail::kInArena)) == detail::kLong
                                         : head_.kind > detail::kString;
  }
  void destroy() noexcept {
    if (owns_storage()) release();
  }
  void release() noexcept;
  // A copy on storage of its own, whatever this node belongs to.
  void copy_from(const Value& other);

  union {
    detail::Head head_;
    detail::Bits scalar_;
    json::String string_;
    Array array_;
    json::Object object_;
  };
};

static_assert(sizeof(Value) == 16);

struct Member {
  String key;
  Value value;
  friend bool operator==(const Member&, const Member&) = default;
};

namespace detail {

// Nodes move by their bytes inside the storage that holds them: a node keeps
// what it owns and what it belongs to wherever its bytes go.
struct Slot {
  template <class T>
  static void relocate(T* to, T* from, std::size_t n = 1) noexcept {
    if (n) std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), n * sizeof(T));
  }
  // After the bytes of `v` went elsewhere: a null that owns nothing.
  static void forget(Value& v) noexcept { v.head_.kind = kNull; }
  static void forget(String& s) noexcept { s.flags_ = 0; }
  static bool borrowed(const Value& v) noexcept { return (v.head_.flags & kBorrowed) != 0; }

  // What arrays and objects share (value.cpp).
  template <class Node>
  static void take(Node& to, Node& from) noexcept;
  template <class Node>
  static void assign(Node& to, Node&& from) noexcept;
  template <class Node>
  static std::size_t capacity(const Node& node) noexcept;
  template <class Node>
  static void grow(Node& node, std::size_t n);
};

}  // namespace detail

inline Value* Array::end() noexcept { return data_ + size_; }
inline const Value* Array::end() const noexcept { return data_ + size_; }
inline Value& Array::operator[](std::size_t i) noexcept { return data_[i]; }
inline const Value& Array::operator[](std::size_t i) const noexcept { return data_[i]; }
inline Value& Array::back() noexcept { return data_[size_ - 1]; }
inline const Value& Array::back() const noexcept { return data_[size_ - 1]; }
inline Member* Object::end() noexcept { return data_ + size_; }
inline const Member* Object::end() const noexcept { return data_ + size_; }
inline std::span<const Member> Object::members() const noexcept { return {data_, data_ + size_}; }

// Moves and destruction are hot; keep them inline.

inline String::String(String&& other) noexcept {
  if (other.flags_ & detail::kBorrowed) {
    assign_new(other.data(), other.size());
    return;
  }
  detail::Slot::relocate(this, &other);
  other.flags_ = 0;
}

inline String& String::operator=(String&& other) noexcept {
  if (this != &other) {
    String moved(std::move(other));
    this->~String();
    detail::Slot::relocate(this, &moved);
    moved.flags_ = 0;
  }
  return *this;
}

inline Value::Value(Value&& other) noexcept {
  if (other.head_.flags & detail::kBorrowed && other.head_.kind >= detail::kString) {
    copy_from(other);
    return;
  }
  detail::Slot::relocate(this, &other);
  // Leave the source empty of its kind, as the standard containers do.
  if (other.head_.kind >= detail::kString) std::memset(reinterpret_cast<char*>(&other) + 1, 0, 15);
}

inline Value& Value::operator=(Value&& other) noexcept {
  if (this != &other) {
    // `other` may live inside this value; move it out before destroying.
    Value moved(std::move(other));
    destroy();
    detail::Slot::relocate(this, &moved);
    detail::Slot::forget(moved);
  }
  return *this;
}

inline Array::~Array() {
  if (data_) release();
}

inline void Array::push_back(Value&& value) {
  // Taken out first: `value` may be one of the elements, or belong to a parsed tree.
  Value moved(std::move(value));
  Value* slot = append_slot();
  detail::Slot::relocate(slot, &moved);
  detail::Slot::forget(moved);
}

inline void Array::push_back(const Value& value) { push_back(Value(value)); }

template <class... Args>
Value& Array::emplace_back(Args&&... args) {
  push_back(Value(std::forward<Args>(args)...));
  return back();
}

inline Object::~Object() {
  if (data_) release();
}

/// Parses one JSON text (only whitespace may follow the value). Of repeated keys
/// the last wins; more than 127 nested levels fail.
[[nodiscard]] Result<Value> parse(std::string_view text);

/// The name of a kind for logs: "null", "boolean", "integer", "float", "string", ...
std::string_view kind_name(Value::Kind kind) noexcept;

}  // namespace lumivale::json
