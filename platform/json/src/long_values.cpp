// Long arrays and objects read into a value tree. They are gathered on the
// reader's stacks, shared by all levels, only up to a few elements; the rest
// goes straight into storage of their own, so that no long value is held
// twice and the stacks stay small. Kept apart from the hot loop of short
// values in text_reader.cpp.
#include "lumivale/json/text_reader.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "tree_storage.hpp"

namespace lumivale::json {
namespace {

using detail::Slot;

// Where each key of a long object stands among its members, so that a key given
// again replaces the earlier value instead of adding a member.
class KeyIndex {
 public:
  // The position of `key` in `members`; a new key gets `members.size()`, where
  // the caller appends it.
  std::size_t place(detail::Staging<Member>& members, std::string_view key) {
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
  void rebuild(detail::Staging<Member>& members) {
    std::size_t size = 128;
    while (size < 4 * (members.size() + 1)) size *= 2;
    slots_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t at = 0; at < members.size(); ++at) {
      std::size_t i = std::hash<std::string_view>{}(members[at].key.view()) & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = static_cast<std::uint32_t>(at + 1);
    }
  }

  std::vector<std::uint32_t> slots_;  // member position + 1; 0 is free
};

// Elements read so far into a heap block that grows, released unless taken.
struct LongArray {
  LongArray(const LongArray&) = delete;
  LongArray& operator=(const LongArray&) = delete;
  explicit LongArray(std::size_t n)
      : data(static_cast<Value*>(detail::block_allocate(n, sizeof(Value)))), capacity(n) {}
  ~LongArray() {
    if (!data) return;
    for (std::size_t i = 0; i < size; ++i) data[i].~Value();
    detail::block_free(data);
  }
  Value& next() {
    if (size == capacity) {
      capacity *= 2;
      data = static_cast<Value*>(detail::block_resize(data, capacity, sizeof(Value)));
    }
    return *new (data + size++) Value();
  }

  Value* data;
  std::size_t size = 0;
  std::size_t capacity;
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

// The rest of an array that outgrew its share of the stack, read into a block
// of its own, freed with the tree's arena. The cursor stands at an element.
bool TextReader::parse_long_array(Value& out, std::size_t base) {
  const std::size_t staged = value_stack_.size() - base;
  LongArray array(2 * staged + 2);
  Slot::relocate(array.data, value_stack_.data() + base, staged);
  array.size = staged;
  value_stack_.forget_from(base);
  for (;;) {
    if (!parse_value(array.next())) return false;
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
  if (array.size > std::numeric_limits<std::uint32_t>::max()) detail::too_long();
  // The block goes with the arena, like the rest of the tree.
  if (!arena_) arena_ = new detail::Arena;
  arena_->keep(array.data);
  Array& built = out.array_;
  built.kind_ = detail::kArray;
  built.flags_ = detail::kBorrowed | detail::kInArena;
  built.unused_ = 0;
  built.size_ = static_cast<std::uint32_t>(array.size);
  built.data_ = std::exchange(array.data, nullptr);
  return true;
}

// The rest of an object that outgrew its share of the stack, from its key
// `key` on. A key given again takes the later value in the earlier place, so
// an object holds each key once while it is read.
bool TextReader::parse_long_object(Value& out, std::size_t base, std::string_view key) {
  detail::Staging<Member> members;
  KeyIndex index;
  for (std::size_t i = base; i < member_stack_.size(); ++i) {
    Member& staged = member_stack_[i];
    const std::size_t at = index.place(members, staged.key);
    if (at == members.size()) {
      Slot::relocate(members.push(), &staged);
    } else {
      members[at].value.~Value();
      Slot::relocate(&members[at].value, &staged.value);
      staged.key.~String();
    }
  }
  member_stack_.forget_from(base);
  for (;;) {
    const std::size_t at = index.place(members, key);
    if (at == members.size()) {
      build_string(members.push()->key, key);
    } else {
      members[at].value.~Value();
      new (&members[at].value) Value();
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
  const std::size_t n = members.size();
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return members[a].key.view() < members[b].key.view(); });
  if (!arena_) arena_ = new detail::Arena;
  auto* data = static_cast<Member*>(arena_->allocate(n * sizeof(Member)));
  for (std::size_t i = 0; i < n; ++i) Slot::relocate(data + i, &members[order[i]]);
  members.forget_from(0);
  Object& built = out.object_;
  built.kind_ = detail::kObject;
  built.flags_ = detail::kBorrowed | detail::kInArena;
  built.unused_ = 0;
  built.size_ = static_cast<std::uint32_t>(n);
  built.data_ = data;
  return true;
}

}  // namespace lumivale::json
