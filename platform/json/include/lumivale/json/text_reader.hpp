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
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/json/content.hpp"
#include "lumivale/json/error.hpp"
#include "lumivale/json/number.hpp"
#include "lumivale/json/value.hpp"

namespace lumivale::json {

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

  // ---- Cursor
  std::string_view text() const noexcept { return {begin_, static_cast<std::size_t>(end_ - begin_)}; }
  std::size_t offset() const noexcept { return static_cast<std::size_t>(cur_ - begin_); }
  bool at_end() const noexcept { return cur_ == end_; }
  /// The next byte, or -1 at the end.
  int peek() const noexcept { return cur_ < end_ ? static_cast<unsigned char>(*cur_) : -1; }
  /// Skips whitespace; the next byte, or -1 at the end.
  int peek_nonspace() noexcept {
    while (cur_ < end_) {
      unsigned char c = static_cast<unsigned char>(*cur_);
      if (c > ' ' || (c != ' ' && c != '\n' && c != '\t' && c != '\r')) return c;
      ++cur_;
    }
    return -1;
  }
  void advance(std::size_t n = 1) noexcept { cur_ += n; }

  // ---- Errors and positions
  Position position() const noexcept;       ///< after the bytes consumed
  Position peek_position() const noexcept;  ///< of the next byte
  Error error(Syntax code) const;           ///< placed at position()
  Error peek_error(Syntax code) const;      ///< placed at peek_position()
  /// Places an error that has no position yet at position().
  Error place(Error error) const;

  // ---- Nesting budget
  /// Opens one level before consuming `[` or `{`; fails with "recursion limit exceeded".
  Result<void> enter();
  void leave() noexcept { ++remaining_depth_; }

  // ---- Tokens; the caller has looked at the first byte.
  /// The rest of `null`, `true` or `false` after their first byte was consumed.
  Result<void> literal(std::string_view rest);
  /// A string after its opening quote was consumed. The view borrows from the
  /// text, or from a scratch buffer when escapes were decoded; it lasts until
  /// the next call that reads a string.
  Result<std::string_view> string();
  /// A number starting at '-' or a digit.
  Result<Number> number(Precision precision = Precision::Double);

  // ---- Whole values at the cursor, whitespace first
  /// Checks and passes over one value; takes nothing from the nesting budget.
  Result<void> skip();
  /// The exact bytes of one value as written (checked like `skip`).
  Result<std::string_view> raw();
  /// One value as a tree: of repeated keys the last wins; nesting counted.
  Result<Value> value();
  /// One value as buffered content: entries in text order, repeats kept.
  Result<Content> content();
  /// Only whitespace may remain: else "trailing characters".
  Result<void> finish();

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
  bool skip_number();
  bool parse_value(Value& out);
  bool parse_long_array(Value& out, std::size_t base);
  bool parse_long_object(Value& out, std::size_t base, std::string_view key);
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
  // Elements and members of the short arrays and objects being read, all levels.
  std::vector<Value> value_stack_;
  std::vector<Member> member_stack_;
  std::vector<char> skip_stack_;
};

}  // namespace lumivale::json
