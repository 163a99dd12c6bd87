#include "lumivale/json/content.hpp"

#include <cstring>

namespace lumivale::json {

// Scalars and borrowed nodes: the bytes as they are (one copy for every kind).
void Content::copy_bytes(const Content& other) noexcept {
  std::memcpy(static_cast<void*>(&borrowed_), &other.borrowed_, sizeof borrowed_);
}

void Content::destroy() noexcept {
  switch (kind_) {
    case Kind::String:
      string_.~basic_string();
      break;
    case Kind::Seq:
      seq_.~vector();
      break;
    case Kind::Map:
      map_.~vector();
      break;
    default:
      break;
  }
}

Content::~Content() { destroy(); }

Content::Content(const Content& other) : kind_(other.kind_) {
  switch (other.kind_) {
    case Kind::String:
      new (&string_) std::string(other.string_);
      break;
    case Kind::Seq:
      new (&seq_) Seq(other.seq_);
      break;
    case Kind::Map:
      new (&map_) Map(other.map_);
      break;
    default:
      copy_bytes(other);
      break;
  }
}

Content::Content(Content&& other) noexcept : kind_(other.kind_) {
  switch (other.kind_) {
    case Kind::String:
      new (&string_) std::string(std::move(other.string_));
      break;
    case Kind::Seq:
      new (&seq_) Seq(std::move(other.seq_));
      break;
    case Kind::Map:
      new (&map_) Map(std::move(other.map_));
      break;
    default:
      copy_bytes(other);
      break;
  }
}

Content& Content::operator=(const Content& other) {
  if (this != &other) {
    Content copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Content& Content::operator=(Content&& other) noexcept {
  if (this == &other) return *this;
  if (kind_ == Kind::Seq || kind_ == Kind::Map) {
    // `other` may live inside this content; move it out before destroying.
    Content moved(std::move(other));
    destroy();
    new (this) Content(std::move(moved));
  } else {
    destroy();
    new (this) Content(std::move(other));
  }
  return *this;
}

bool operator==(const Content& a, const Content& b) {
  if (a.kind_ == Content::Kind::Borrowed || b.kind_ == Content::Kind::Borrowed) {
    // Compared as the content they stand for.
    const Content& x = a.kind_ == Content::Kind::Borrowed && a.borrowed_.content ? *a.borrowed_.content : a;
    const Content& y = b.kind_ == Content::Kind::Borrowed && b.borrowed_.content ? *b.borrowed_.content : b;
    const Value* vx = x.kind_ == Content::Kind::Borrowed ? x.borrowed_.value : nullptr;
    const Value* vy = y.kind_ == Content::Kind::Borrowed ? y.borrowed_.value : nullptr;
    if (vx && vy) return *vx == *vy;
    if (vx) return to_content(*vx) == y;
    if (vy) return x == to_content(*vy);
    return x == y;
  }
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case Content::Kind::Unit:
      return true;
    case Content::Kind::Bool:
      return a.bool_ == b.bool_;
    case Content::Kind::U64:
      return a.u64_ == b.u64_;
    case Content::Kind::I64:
      return a.i64_ == b.i64_;
    case Content::Kind::F64:
      return a.f64_ == b.f64_;
    case Content::Kind::String:
      return a.string_ == b.string_;
    case Content::Kind::Seq:
      return a.seq_ == b.seq_;
    case Content::Kind::Map:
      return a.map_ == b.map_;
    case Content::Kind::Borrowed:
      break;
  }
  return false;
}

Content to_content(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Null:
      return Content();
    case Value::Kind::Bool:
      return Content(value.as_bool());
    case Value::Kind::U64:
      return Content::of_u64(value.as_u64());
    case Value::Kind::I64:
      return Content::of_i64(value.as_i64());
    case Value::Kind::F64:
      return Content::of_f64(value.as_f64());
    case Value::Kind::String:
      return Content(std::string(value.as_string()));
    case Value::Kind::Array: {
      Content::Seq seq;
      seq.reserve(value.as_array().size());
      for (const Value& item : value.as_array()) seq.push_back(to_content(item));
      return Content(std::move(seq));
    }
    case Value::Kind::Object: {
      Content::Map map;
      map.reserve(value.as_object().size());
      for (const Member& m : value.as_object()) map.push_back({m.key.str(), to_content(m.value)});
      return Content(std::move(map));
    }
  }
  return Content();
}

Content to_content(Value&& value) {
  switch (value.kind()) {
    case Value::Kind::Array: {
      Content::Seq seq;
      seq.reserve(value.as_array().size());
      for (Value& item : value.as_array()) seq.push_back(to_content(std::move(item)));
      return Content(std::move(seq));
    }
    case Value::Kind::Object: {
      Content::Map map;
      map.reserve(value.as_object().size());
      for (Member& m : value.as_object()) map.push_back({m.key.str(), to_content(std::move(m.value))});
      return Content(std::move(map));
    }
    default:
      return to_content(static_cast<const Value&>(value));
  }
}

namespace {

// Borrowed nodes of a tree are copied, or moved out when the tree was given up.
Value tree_of(const Content& content, bool take_borrowed) {
  switch (content.kind()) {
    case Content::Kind::Unit:
      return Value();
    case Content::Kind::Bool:
      return Value(content.as_bool());
    case Content::Kind::U64:
      return Value(content.as_u64());
    case Content::Kind::I64:
      return Value(content.as_i64());
    case Content::Kind::F64:
      return Value(content.as_f64());
    case Content::Kind::String:
      return Value(content.as_string());
    case Content::Kind::Seq: {
      Value::Array array;
      array.reserve(content.as_seq().size());
      for (const Content& item : content.as_seq()) array.push_back(tree_of(item, take_borrowed));
      return Value(std::move(array));
    }
    case Content::Kind::Map: {
      std::vector<Member> members;
      members.reserve(content.as_map().size());
      for (const Content::Entry& e : content.as_map()) {
        members.push_back({e.key, tree_of(e.value, take_borrowed)});
      }
      return Value(Object::from_members(std::move(members)));
    }
    case Content::Kind::Borrowed:
      if (Value* value = content.borrowed_value()) {
        if (take_borrowed) return std::move(*value);
        return *value;
      }
      return tree_of(*content.borrowed_content(), take_borrowed);
  }
  return Value();
}

}  // namespace

Value to_value(const Content& content) { return tree_of(content, false); }

Value take_value(const Content& content) { return tree_of(content, true); }

}  // namespace lumivale::json
