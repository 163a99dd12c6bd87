// Writing a PDF file into memory: object numbers, indirect objects in any
// order, streams, and the cross-reference table and trailer at the end.
//
//   Writer pdf;                                     // holds the header already
//   Ref catalog = *pdf.allocate(), pages = *pdf.allocate(), info = *pdf.allocate();
//   pdf.begin_object(catalog).begin_dict();
//   pdf.key("Type").name("Catalog").key("Pages").reference(pages);
//   pdf.end_dict().end_object();
//   pdf.begin_stream(content, bytes, StreamFilter::Deflate);   // /Length and /Filter come first
//   pdf.end_stream();
//   ...
//   std::string file = std::move(pdf).finish(catalog, info);
//
// Numbers are taken ahead and objects written in any order; the table lists
// them by number. Dictionaries keep the order their keys are written in. Every
// value written lands directly in one byte buffer; nothing is built in between.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lumivale::pdf {

// An indirect object: a number from 1 to 2147483647, generation 0.
struct Ref {
  std::int32_t number = 0;
  friend auto operator<=>(const Ref&, const Ref&) = default;
};

enum class ErrorKind : std::uint8_t {
  OutOfObjectNumbers,  ///< every positive 32-bit object number is taken
};

struct Error {
  ErrorKind kind = ErrorKind::OutOfObjectNumbers;
  /// "indirect reference out of valid range"
  std::string display() const;
  /// The variant's name and the display text.
  std::string debug() const;
  friend bool operator==(const Error&, const Error&) = default;
};

// The counter object numbers come from: each take gives the next one, until
// 2147483647 has been given; after that (or when it starts below 1) every
// take is an error.
class ObjectNumbers {
 public:
  constexpr ObjectNumbers() = default;
  constexpr explicit ObjectNumbers(std::int32_t next) : next_(next) {}

  [[nodiscard]] std::expected<Ref, Error> take() noexcept;
  /// The number the next take gives (2147483648 once they are spent).
  std::int64_t next() const noexcept { return next_; }

 private:
  std::int64_t next_ = 1;  // wide, so that the last take does not overflow
};

enum class StreamFilter : std::uint8_t {
  None,
  Deflate,  ///< the zlib format at level 6, /Filter /FlateDecode
};

class Writer {
 public:
  /// Starts the file: "%PDF-1.7", a comment line of four bytes 0x80, an empty line.
  Writer();
  /// The same, object numbers coming from `numbers` (a counter near its end, in tests).
  explicit Writer(ObjectNumbers numbers);

  /// The next object number, or OutOfObjectNumbers.
  [[nodiscard]] std::expected<Ref, Error> allocate() noexcept { return numbers_.take(); }
  std::int64_t next_number() const noexcept { return numbers_.next(); }

  /// Starts indirect object `ref`; its one value follows. Each number is written once.
  Writer& begin_object(Ref ref);
  Writer& end_object();

  /// Starts stream object `ref` holding `data` (deflated when asked) and opens
  /// its dictionary with /Length and, when deflated, /Filter: further keys
  /// follow, then end_stream(). The data is copied; `data` need not outlive the call.
  Writer& begin_stream(Ref ref, std::string_view data, StreamFilter filter);
  Writer& end_stream();

  Writer& begin_dict();
  Writer& end_dict();
  /// The key of the next dictionary entry, a name; its value is written next.
  Writer& key(std::string_view name);
  Writer& begin_array();
  Writer& end_array();

  Writer& null();
  Writer& boolean(bool value);
  template <std::integral I>
  requires(!std::same_as<I, bool>) Writer& integer(I value) { return integer64(static_cast<std::int64_t>(value)); }
  /// A non-finite value is written as 0, which keeps the file readable;
  /// callers that must write nothing test with to_real (syntax.hpp) first.
  Writer& real(float value);
  Writer& reference(Ref ref);
  Writer& name(std::string_view name);
  Writer& literal_string(std::string_view bytes);
  Writer& hex_string(std::string_view bytes);
  /// A text string from UTF-8 (syntax.hpp).
  Writer& text_string(std::string_view utf8);

  /// The bytes written so far.
  std::string_view bytes() const noexcept { return out_; }

  /// Ends the file: the cross-reference table over every number taken (those
  /// never written are free entries), the trailer with /Size, /Root and /Info,
  /// and "%%EOF".
  std::string finish(Ref root, Ref info) &&;

 private:
  Writer& integer64(std::int64_t value);
  void separate();
  Writer& token(void (*append)(std::string&, std::string_view), std::string_view bytes);

  std::string out_;
  ObjectNumbers numbers_;
  std::vector<std::uint64_t> offsets_;  // by object number; 0 where not written
  std::string stream_data_;             // between begin_stream and end_stream
};

}  // namespace lumivale::pdf
