// The JSON text tokenizer: a cursor over the bytes of one JSON text.
//
// It knows the token rules (whitespace is space, tab, LF and CR only; no byte-
// order mark; strings checked for escapes, control characters and UTF-8; the
// three number classes), the nesting budget of 128 levels, and where an error
// stands: `error()` places it after the bytes consumed, `peek_error()` at the
// next byte, both as " at line L column C" with lines from 1 and the column
// counted in bytes since the last line feed. Codecs do not use it directly; they
// read through a `TextSource` (source.hpp). It is public for tools that walk
// text themselves.
//
//   TextReader reader(text);
//   Result<std::string_view> span = reader.raw();   // one value, exactly as written
//   Result<void> end = reader.finish();               // "trailing characters" if more follows
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/json/content.hpp"
#include "lumivale/json/error.hpp"
#include "lumivale/json/number.hpp"
#include "lumivale/json/value.hpp"

namespace lumivale::json {

namespace detail {

// Nodes gathered while their array or object is read, moved by their bytes (see
// `Slot`): they may belong to the tree being built.
template <class T>
class Staging {
 public:
  Staging() = default;
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  ~Staging() {
    shrink(0);
    std::free(data_);
  }

  std::size_t size() const noexcept { return size_; }
  T* data() noexcept { return data_; }
  T& operator[](std::size_t i) noexcept { return data_[i]; }
  T& back() noexcept { return data_[size_ - 1]; }
  /// A new last slot, null-initialised.
  T* push() {
    if (size_ == capacity_) grow();
    return new (data_ + size_++) T();
  }
  /// Drops the slots from `n` on, destroying what they hold.
  void shrink(std::size_t n) noexcept {
    while (size_ > n) data_[--size_].~T();
  }
  /// Drops the slots from `n` on, whose bytes went elsewhere.
  void forget_from(std::size_t n) noexcept { size_ = n; }

 private:
  void grow() {
    const std::size_t capacity = capacity_ ? 2 * capacity_ : 64;
    void* data = std::realloc(static_cast<void*>(data_), capacity * sizeof(T));
    if (!data) throw std::bad_alloc();
    data_ = static_cast<T*>(data);
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace detail

struct Position {
  std::uint32_t line = 1;
  std::uint32_t column = 0;
};

class TextReader {
 public:
  /// Levels of `[` and `{` open at once: 127 are accepted, the 128th fails.
  static constexpr int kDepthBudget = 128;

  explicit TextReader(std::string_view text, int depth_budget = kDepthBudget) noexcept;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader();

  // ---- Cursor
  std::string_view text() const noexcept { return {begin_, static_cast<std::size_t>(end_ - begin_)}; }
  std::size_t offset() const noexcept { return static_cast<std::size_t>(cur_ - begin_); }
  bool at_end() const noexcept { return cur_ == end_; }
  /// The next byte, or -1 at the end.
  int peek() const noexcept { return cur_ < end_ ? static_cast<unsigned char>(*cur_) : -1; }
  /// Skips whitespace; the next byte, or -1 at the end.
  int peek_nonspace() noexcept {
    while (cur_ < end_) {
      const unsigned char c = static_cast<unsigned char>(*cur_);
      if (c > ' ') [[likely]]
        return c;  // compact text: no whitespace at all
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return c;
      ++cur_;
    }
    return -1;
  }
  void advance(std::size_t n = 1) noexcept { cur_ += n; }

  // ---- Errors and positions
  Position position() const noexcept;                 ///< after the bytes consumed
  Position peek_position() const noexcept;            ///< of the next byte
  [[nodiscard]] Error error(Syntax code) const;       ///< placed at position()
  [[nodiscard]] Error peek_error(Syntax code) const;  ///< placed at peek_position()
  /// Places an error that has no position yet at position().
  [[nodiscard]] Error place(Error error) const;

  // ---- Nesting budget
  /// Opens one level before consuming `[` or `{`; fails with "recursion limit exceeded".
  [[nodiscard]] Result<void> enter();
  void leave() noexcept { ++remaining_depth_; }

  // ---- Tokens; the caller has looked at the first byte.
  /// The rest of `null`, `true` or `false` after their first byte was consumed.
  [[nodiscard]] Result<void> literal(std::string_view rest);
  /// A string after its opening quote was consumed. The view borrows from the
  /// text, or from a scratch buffer when escapes were decoded; it lasts until
  /// the next call that reads a string.
  [[nodiscard]] Result<std::string_view> string();
  /// A number starting at '-' or a digit.
  [[nodiscard]] Result<Number> number(Precision precision = Precision::Double);

  // ---- Whole values at the cursor, whitespace first
  /// Checks and passes over one value; takes nothing from the nesting budget.
  [[nodiscard]] Result<void> skip();
  /// The exact bytes of one value as written (checked like `skip`).
  [[nodiscard]] Result<std::string_view> raw();
  /// One value as a tree: of repeated keys the last wins; nesting counted.
  [[nodiscard]] Result<Value> value();
  /// One value as buffered content: entries in text order, repeats kept.
  [[nodiscard]] Result<Content> content();
  /// Only whitespace may remain: else "trailing characters".
  [[nodiscard]] Result<void> finish();

 private:
  // Arrays and objects longer than this are read into storage of their own
  // (long_values.cpp) rather than gathered on the shared stacks.
  static constexpr std::size_t kStagedElements = 1024;
  static constexpr std::size_t kStagedMembers = 64;

  bool fail(Error e);
  bool parse_string(std::string_view& out);
  bool parse_escape();
  bool parse_hex4(std::uint32_t& out);
  bool skip_string();
  bool parse_literal(const char* rest, std::size_t length);
  bool parse_number(Number& out, Precision precision);
  bool parse_short_number(Number& out, Precision precision);
  bool parse_long_number(Number& out, Precision precision);
  bool skip_number();
  bool parse_value(Value& out);
  bool parse_leaf(Value& out, int c);
  bool parse_scalar(Value& out, int c);
  bool parse_tree_string(String& out);
  bool parse_tree_number(Value& out);
  bool parse_array(Value& out);
  bool parse_object(Value& out);
  bool parse_long_array(Value& out, std::size_t base);
  bool parse_long_object(Value& out, std::size_t base, std::string_view key);
  bool short_string(String& out) noexcept;
  void build_string(String& out, std::string_view s);
  void build_object(Value& out, std::size_t base);
  void adopt_tree(Value& root);
  bool parse_content(Content& out);
  bool skip_value();
  std::size_t count_rest(char close);
  Position position_of(std::size_t index) const noexcept;

  const char* begin_;
  const char* cur_;
  const char* end_;
  int remaining_depth_;
  Error error_;
  std::string scratch_;
  // Where the nodes of the tree being read live; handed to its root at the end.
  detail::Arena* arena_ = nullptr;
  // Elements and members of the short arrays and objects being read, all levels.
  detail::Staging<Value> value_stack_;
  detail::Staging<Member> member_stack_;
  std::vector<char> skip_stack_;
};

}  // namespace lumivale::json
