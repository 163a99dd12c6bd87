// Long arrays and objects read into a value tree. They are gathered on the
// reader's stacks, shared by all levels, only up to a few elements; the rest
// goes straight into storage of their own, so that no long value is held
// twice and the stacks stay small. Kept apart from the hot loop of short
// values in text_reader.cpp.
#include "lumivale/json/text_reader.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>

namespace lumivale::json {
namespace {

// Where each key of a long object stands among its members, so that a key given
// again replaces the earlier value instead of adding a member.
class KeyIndex {
 public:
  // The position of `key` in `members`; a new key gets `members.size()`, where
  // the caller appends it.
  std::size_t place(const std::vector<Member>& members, std::string_view key) {
    if (2 * (members.size() + 1) > slots_.size()) rebuild(members);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = std::hash<std::string_view>{}(key)&mask;; i = (i + 1) & mask) {
      const std::size_t slot = slots_[i];
      if (slot == 0) {
        slots_[i] = static_cast<std::uint32_t>(members.size() + 1);
        return members.size();
      }
      if (members[slot - 1].key == key) return slot - 1;
    }
  }

 private:
  void rebuild(const std::vector<Member>& members) {
    std::size_t size = 128;
    while (size < 4 * (members.size() + 1)) size *= 2;
    slots_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t at = 0; at < members.size(); ++at) {
      std::size_t i = std::hash<std::string_view>{}(members[at].key) & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = static_cast<std::uint32_t>(at + 1);
    }
  }

  std::vector<std::uint32_t> slots_;  // member position + 1; 0 is free
};

}  // namespace

// The elements (entries, when `close` is '}') from the cursor to the end of the
// array or object being read, found by a checking pass that leaves the cursor
// where it stood. 0 when the rest is malformed: the reading that follows
// reports it.
std::size_t TextReader::count_rest(char close) {
  const char* start = cur_;
  std::size_t count = 0;
  for (;;) {
    if (close == '}') {
      if (peek_nonspace() != '"') break;
      ++cur_;
      if (!skip_string() || peek_nonspace() != ':') break;
      ++cur_;
    }
    if (!skip_value()) break;
    ++count;
    const int next = peek_nonspace();
    if (next == ',') {
      ++cur_;
      continue;
    }
    if (next == close) {
      cur_ = start;
      return count;
    }
    break;
  }
  cur_ = start;
  return 0;
}

// The rest of an array that outgrew its share of the stack, read into storage
// of its own sized by counting what is left. The cursor stands at an element.
bool TextReader::parse_long_array(Value& out, std::size_t base) {
  Value::Array array;
  array.reserve(value_stack_.size() - base + count_rest(']'));
  array.insert(array.end(), std::make_move_iterator(value_stack_.begin() + static_cast<std::ptrdiff_t>(base)),
               std::make_move_iterator(value_stack_.end()));
  value_stack_.resize(base);
  for (;;) {
    array.emplace_back();
    if (!parse_value(array.back())) return false;
    int n = peek_nonspace();
    if (n == ']') break;
    if (n == ',') {
      ++cur_;
      n = peek_nonspace();
    } else if (n == -1) {
      return fail(peek_error(Syntax::EofWhileParsingList));
    } else {
      return fail(peek_error(Syntax::ExpectedListCommaOrEnd));
    }
    if (n == ']') return fail(peek_error(Syntax::TrailingComma));
    if (n == -1) return fail(peek_error(Syntax::EofWhileParsingValue));
  }
  ++cur_;
  ++remaining_depth_;
  out = Value(std::move(array));
  return true;
}

// The rest of an object that outgrew its share of the stack, from its key
// `key` on. A key given again takes the later value in the earlier place, so
// an object holds each key once while it is read.
bool TextReader::parse_long_object(Value& out, std::size_t base, std::string_view key) {
  std::vector<Member> members;
  KeyIndex index;
  for (auto it = member_stack_.begin() + static_cast<std::ptrdiff_t>(base); it != member_stack_.end(); ++it) {
    const std::size_t at = index.place(members, it->key);
    if (at == members.size()) {
      members.push_back(std::move(*it));
    } else {
      members[at].value = std::move(it->value);
    }
  }
  member_stack_.resize(base);
  for (;;) {
    const std::size_t at = index.place(members, key);
    if (at == members.size()) {
      members.push_back(Member{std::string(key), Value()});
    } else {
      members[at].value = Value();
    }
    int colon = peek_nonspace();
    if (colon != ':') {
      return fail(peek_error(colon == -1 ? Syntax::EofWhileParsingObject : Syntax::ExpectedColon));
    }
    ++cur_;
    if (!parse_value(members[at].value)) return false;
    int n = peek_nonspace();
    if (n == '}') break;
    if (n == ',') {
      ++cur_;
      n = peek_nonspace();
    } else if (n == -1) {
      return fail(peek_error(Syntax::EofWhileParsingObject));
    } else {
      return fail(peek_error(Syntax::ExpectedObjectCommaOrEnd));
    }
    if (n != '"') {
      if (n == '}') return fail(peek_error(Syntax::TrailingComma));
      if (n == -1) return fail(peek_error(Syntax::EofWhileParsingValue));
      return fail(peek_error(Syntax::KeyMustBeAString));
    }
    ++cur_;
    if (!parse_string(key)) return false;
  }
  ++cur_;
  ++remaining_depth_;
  // One member per key: sorting needs no stability.
  std::sort(members.begin(), members.end(),
            [](const Member& a, const Member& b) { return std::string_view(a.key) < std::string_view(b.key); });
  out = Value(Object::from_members(std::move(members)));
  return true;
}

}  // namespace lumivale::json
