// Buffered content: a JSON value held while a reader must see all of it before
// it knows how to read it (the tag of an internally tagged union, the
// alternatives of an untagged one).
//
// Unlike `Value`, a map keeps its entries in the order they were met, repeated
// keys included, when buffered from JSON text; buffered from a value tree it
// holds the tree's entries in key order. Null is the unit. Codecs read content
// through a `ContentSource` (source.hpp), whose rules differ from the other
// sources where the reading conventions say so.
//
// Buffering a node of a value tree, or of other content, does not copy it: the
// content is `Borrowed` and reads the node in place, as the content it would
// convert to. It lasts only as long as the node does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivale/json/value.hpp"

namespace lumivale::json {

class Content {
 public:
  enum class Kind : std::uint8_t { Unit, Bool, U64, I64, F64, String, Seq, Map, Borrowed };
  struct Entry;
  using Seq = std::vector<Content>;
  using Map = std::vector<Entry>;

  Content() noexcept : kind_(Kind::Unit), u64_(0) {}
  explicit Content(bool b) noexcept : kind_(Kind::Bool), bool_(b) {}
  static Content of_u64(std::uint64_t v) noexcept {
    Content c;
    c.kind_ = Kind::U64;
    c.u64_ = v;
    return c;
  }
  static Content of_i64(std::int64_t v) noexcept {
    Content c;
    c.kind_ = Kind::I64;
    c.i64_ = v;
    return c;
  }
  static Content of_f64(double v) noexcept {
    Content c;
    c.kind_ = Kind::F64;
    c.f64_ = v;
    return c;
  }
  explicit Content(std::string s) noexcept : kind_(Kind::String) { new (&string_) std::string(std::move(s)); }
  explicit Content(Seq s) noexcept : kind_(Kind::Seq) { new (&seq_) Seq(std::move(s)); }
  explicit Content(Map m) noexcept;
  /// A node read in place (a borrowed content is followed to what it borrows).
  static Content borrow(const Value& value) noexcept {
    Content c;
    c.kind_ = Kind::Borrowed;
    // Only a reader of a tree its owner gave up moves out of it (source.hpp).
    c.borrowed_ = {const_cast<Value*>(&value), nullptr};
    return c;
  }
  static Content borrow(const Content& content) noexcept {
    if (content.kind_ == Kind::Borrowed) return content;
    Content c;
    c.kind_ = Kind::Borrowed;
    c.borrowed_ = {nullptr, &content};
    return c;
  }

  Content(const Content& other);
  Content(Content&& other) noexcept;
  Content& operator=(const Content& other);
  Content& operator=(Content&& other) noexcept;
  ~Content();

  Kind kind() const noexcept { return kind_; }
  bool as_bool() const noexcept { return bool_; }
  std::uint64_t as_u64() const noexcept { return u64_; }
  std::int64_t as_i64() const noexcept { return i64_; }
  double as_f64() const noexcept { return f64_; }
  const std::string& as_string() const noexcept { return string_; }
  const Seq& as_seq() const noexcept { return seq_; }
  Seq& as_seq() noexcept { return seq_; }
  const Map& as_map() const noexcept { return map_; }
  Map& as_map() noexcept { return map_; }
  /// What a `Borrowed` content reads: a node of a value tree, or else other content.
  Value* borrowed_value() const noexcept { return borrowed_.value; }
  const Content* borrowed_content() const noexcept { return borrowed_.content; }

  friend bool operator==(const Content& a, const Content& b);

 private:
  void destroy() noexcept;
  void copy_bytes(const Content& other) noexcept;

  struct Borrowed {
    Value* value;
    const Content* content;
  };

  Kind kind_;
  union {
    bool bool_;
    std::uint64_t u64_;
    std::int64_t i64_;
    double f64_;
    std::string string_;
    Seq seq_;
    Map map_;
    Borrowed borrowed_;
  };
};

struct Content::Entry {
  std::string key;
  Content value;
  friend bool operator==(const Entry&, const Entry&) = default;
};

inline Content::Content(Map m) noexcept : kind_(Kind::Map) { new (&map_) Map(std::move(m)); }

/// The content of a value tree: objects become maps in key order, null the unit.
Content to_content(const Value& value);
Content to_content(Value&& value);
/// The value tree of a content: maps become objects, a later repeated key wins.
Value to_value(const Content& content);
/// The same, moving borrowed nodes out of their tree: only for a tree given up.
Value take_value(const Content& content);

}  // namespace lumivale::json
