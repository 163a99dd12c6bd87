#include "lumivale/json/text_reader.hpp"

#include "lumivale/base/ascii.hpp"
#include "lumivale/base/hex.hpp"
#include "lumivale/base/try.hpp"
#include "lumivale/base/utf8.hpp"

#include "tree_storage.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumivale::json {
namespace {

// First byte in [p, end) that ends a run of plain string bytes: '"', '\\' or a
// control byte. Sets `high` to the first byte >= 0x80 before it, if any and not
// set yet: the UTF-8 check starts there.
inline const char* scan_plain(const char* p, const char* end, const char*& high) noexcept {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i control = _mm_set1_epi8(0x1F);
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                   _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(special));
    unsigned top = static_cast<unsigned>(_mm_movemask_epi8(v));
    if (mask != 0) {
      unsigned k = static_cast<unsigned>(__builtin_ctz(mask));
      top &= (1u << k) - 1;
      if (top && !high) high = p + __builtin_ctz(top);
      return p + k;
    }
    if (top && !high) high = p + __builtin_ctz(top);
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\' || c < 0x20) return p;
    if (c >= 0x80 && !high) high = p;
  }
  return end;
}

constexpr std::uint64_t kIntegerPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The value of eight digits 0..9, one a byte, the first (most significant) in
// the lowest byte: three multiplications instead of eight dependent steps.
inline std::uint64_t eight_digits(std::uint64_t x) noexcept {
  x = x * 10 + (x >> 8);  // pairs of digits
  return ((x & 0x000000FF000000FF) * (100 + (std::uint64_t{1000000} << 32)) +
          ((x >> 16) & 0x000000FF000000FF) * (1 + (std::uint64_t{10000} << 32))) >>
         32;
}

// Folds up to `limit` decimal digits from `p` into `value` (the caller keeps the
// total below 20 digits, so it cannot overflow); gives the first byte not taken.
// Eight bytes at a time where the text has them, without a branch per digit.
inline const char* fold_digits(const char* p, const char* end, std::size_t limit, std::uint64_t& value) noexcept {
  while (limit >= 8 && end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const std::uint64_t x = word ^ 0x3030303030303030;  // digits become 0..9
    // Bit 7 of each byte that is no digit: above 0x7F, or above 9 once 0x76 is added.
    const std::uint64_t other = (x | ((x & 0x7F7F7F7F7F7F7F7F) + 0x7676767676767676)) & 0x8080808080808080;
    if (other) {
      const unsigned n = static_cast<unsigned>(__builtin_ctzll(other)) / 8;
      // The digits moved to the top: the zero bytes below are leading zeros.
      if (n) value = value * kIntegerPowersOfTen[n] + eight_digits(x << (64 - 8 * n));
      return p + n;
    }
    value = value * 100000000 + eight_digits(x);
    p += 8;
    limit -= 8;
  }
  for (; limit > 0 && p < end && base::is_ascii_digit(*p); --limit, ++p) {
    value = value * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  return p;
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr float kPowersOfTenF[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

}  // namespace

TextReader::TextReader(std::string_view text, int depth_budget) noexcept
    : begin_(text.data()), cur_(text.data()), end_(text.data() + text.size()), remaining_depth_(depth_budget) {}

// ---- Positions ------------------------------------------------------------

Position TextReader::position_of(std::size_t index) const noexcept {
  std::string_view before(begin_, index);
  std::size_t newline = before.rfind('\n');
  std::size_t start_of_line = newline == std::string_view::npos ? 0 : newline + 1;
  std::size_t lines = static_cast<std::size_t>(std::count(begin_, begin_ + start_of_line, '\n'));
  constexpr std::size_t cap = std::numeric_limits<std::uint32_t>::max();
  return {static_cast<std::uint32_t>(std::min(cap, 1 + lines)),
          static_cast<std::uint32_t>(std::min(cap, index - start_of_line))};
}

Position TextReader::position() const noexcept { return position_of(offset()); }

Position TextReader::peek_position() const noexcept {
  return position_of(std::min(static_cast<std::size_t>(end_ - begin_), offset() + 1));
}

Error TextReader::error(Syntax code) const {
  Error e = msg::syntax(code);
  Position p = position();
  e.line = p.line;
  e.column = p.column;
  return e;
}

Error TextReader::peek_error(Syntax code) const {
  Error e = msg::syntax(code);
  Position p = peek_position();
  e.line = p.line;
  e.column = p.column;
  return e;
}

Error TextReader::place(Error e) const {
  if (!e.has_position()) {
    Position p = position();
    e.line = p.line;
    e.column = p.column;
  }
  return e;
}

bool TextReader::fail(Error e) {
  error_ = std::move(e);
  return false;
}

Result<void> TextReader::enter() {
  if (--remaining_depth_ == 0) return std::unexpected(peek_error(Syntax::RecursionLimitExceeded));
  return {};
}

// ---- Literals -------------------------------------------------------------

bool TextReader::parse_literal(const char* rest, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (cur_ == end_) return fail(error(Syntax::EofWhileParsingValue));
    char c = *cur_++;
    if (c != rest[i]) return fail(error(Syntax::ExpectedIdent));
  }
  return true;
}

Result<void> TextReader::literal(std::string_view rest) {
  if (!parse_literal(rest.data(), rest.size())) return std::unexpected(std::move(error_));
  return {};
}

// ---- Strings --------------------------------------------------------------

bool TextReader::parse_hex4(std::uint32_t& out) {
  if (end_ - cur_ < 4) {
    cur_ = end_;
    return fail(error(Syntax::EofWhileParsingString));
  }
  std::uint32_t n = 0;
  for (int i = 0; i < 4; ++i) {
    int v = base::hex_digit_value(*cur_++);
    if (v < 0) return fail(error(Syntax::InvalidEscape));
    n = (n << 4) | static_cast<std::uint32_t>(v);
  }
  out = n;
  return true;
}

// After a backslash; appends the decoded character to the scratch buffer.
bool TextReader::parse_escape() {
  if (cur_ == end_) return fail(error(Syntax::EofWhileParsingString));
  char c = *cur_++;
  switch (c) {
    case '"':
      scratch_.push_back('"');
      return true;
    case '\\':
      scratch_.push_back('\\');
      return true;
    case '/':
      scratch_.push_back('/');
      return true;
    case 'b':
      scratch_.push_back('\b');
      return true;
    case 'f':
      scratch_.push_back('\f');
      return true;
    case 'n':
      scratch_.push_back('\n');
      return true;
    case 'r':
      scratch_.push_back('\r');
      return true;
    case 't':
      scratch_.push_back('\t');
      return true;
    case 'u': {
      std::uint32_t n;
      if (!parse_hex4(n)) return false;
      if (n >= 0xDC00 && n <= 0xDFFF) return fail(error(Syntax::LoneLeadingSurrogate));
      if (n >= 0xD800 && n <= 0xDBFF) {
        if (cur_ == end_) return fail(error(Syntax::EofWhileParsingString));
        if (*cur_++ != '\\') return fail(error(Syntax::UnexpectedEndOfHexEscape));
        if (cur_ == end_) return fail(error(Syntax::EofWhileParsingString));
        if (*cur_++ != 'u') return fail(error(Syntax::UnexpectedEndOfHexEscape));
        std::uint32_t low;
        if (!parse_hex4(low)) return false;
        if (low < 0xDC00 || low > 0xDFFF) return fail(error(Syntax::LoneLeadingSurrogate));
        n = (((n - 0xD800) << 10) | (low - 0xDC00)) + 0x10000;
      }
      base::append_utf8(scratch_, n);
      return true;
    }
    default:
      return fail(error(Syntax::InvalidEscape));
  }
}

bool TextReader::parse_string(std::string_view& out) {
  const char* segment = cur_;
  bool copied = false;
  bool bad_utf8 = false;
  for (;;) {
    const char* high = nullptr;
    const char* p = scan_plain(cur_, end_, high);
    if (high && !base::is_valid_utf8(std::string_view(high, static_cast<std::size_t>(p - high)))) {
      bad_utf8 = true;
    }
    if (p == end_) {
      cur_ = end_;
      return fail(error(Syntax::EofWhileParsingString));
    }
    char c = *p;
    if (c == '"') {
      if (!copied) {
        out = std::string_view(segment, static_cast<std::size_t>(p - segment));
      } else {
        scratch_.append(segment, p);
        out = scratch_;
      }
      cur_ = p + 1;
      // Checked at the closing quote so that a later escape or control error wins.
      if (bad_utf8) return fail(error(Syntax::InvalidUnicodeCodePoint));
      return true;
    }
    if (c == '\\') {
      if (!copied) {
        scratch_.clear();
        copied = true;
      }
      scratch_.append(segment, p);
      cur_ = p + 1;
      if (!parse_escape()) return false;
      segment = cur_;
      continue;
    }
    cur_ = p + 1;
    return fail(error(Syntax::ControlCharacterInString));
  }
}

Result<std::string_view> TextReader::string() {
  std::string_view out;
  if (!parse_string(out)) return std::unexpected(std::move(error_));
  return out;
}

// A string skipped unread: escapes checked for form only, UTF-8 checked.
bool TextReader::skip_string() {
  bool bad_utf8 = false;
  for (;;) {
    const char* high = nullptr;
    const char* p = scan_plain(cur_, end_, high);
    if (high && !base::is_valid_utf8(std::string_view(high, static_cast<std::size_t>(p - high)))) {
      bad_utf8 = true;
    }
    if (p == end_) {
      cur_ = end_;
      return fail(error(Syntax::EofWhileParsingString));
    }
    char c = *p;
    if (c == '"') {
      cur_ = p + 1;
      if (bad_utf8) return fail(error(Syntax::InvalidUnicodeCodePoint));
      return true;
    }
    if (c == '\\') {
      cur_ = p + 1;
      if (cur_ == end_) return fail(error(Syntax::EofWhileParsingString));
      switch (*cur_++) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
          break;
        case 'u': {
          std::uint32_t ignored;
          if (!parse_hex4(ignored)) return false;
          break;
        }
        default:
          return fail(error(Syntax::InvalidEscape));
      }
      continue;
    }
    cur_ = p;
    return fail(error(Syntax::ControlCharacterInString));
  }
}

// ---- Numbers --------------------------------------------------------------

// The usual number, as a printer writes it: up to 18 integer digits and, for a
// double, a fraction short enough to be exact. False leaves anything else
// (signed zero, exponents, long or malformed literals) to the full reading.
inline bool TextReader::parse_short_number(Number& out, Precision precision) {
  const char* p = cur_;
  const bool negative = p < end_ && *p == '-';
  p += negative;
  const char* digits = p;
  std::uint64_t mantissa = 0;
  p = fold_digits(p, end_, 19, mantissa);
  const auto integer_digits = static_cast<std::size_t>(p - digits);
  if (integer_digits == 0 || integer_digits == 19 || (integer_digits > 1 && *digits == '0')) return false;
  if (p == end_ || (*p != '.' && *p != 'e' && *p != 'E')) {
    if (!negative) {
      out.kind = Number::Kind::U64;
      out.u64 = mantissa;
    } else if (mantissa != 0) {
      out.kind = Number::Kind::I64;
      out.i64 = -static_cast<std::int64_t>(mantissa);
    } else {
      return false;
    }
    cur_ = p;
    return true;
  }
  if (*p != '.' || precision != Precision::Double) return false;
  const char* fraction = ++p;
  p = fold_digits(p, end_, 19 - integer_digits, mantissa);
  const auto fraction_digits = static_cast<std::size_t>(p - fraction);
  if (fraction_digits == 0 || mantissa > (std::uint64_t{1} << 53)) return false;
  if (p < end_ && (base::is_ascii_digit(*p) || *p == 'e' || *p == 'E')) return false;
  // Both exact: the quotient is the correctly rounded value, as in parse_number.
  const double v = static_cast<double>(mantissa) / kPowersOfTen[fraction_digits];
  out.kind = Number::Kind::F64;
  out.f64 = negative ? -v : v;
  cur_ = p;
  return true;
}

bool TextReader::parse_number(Number& out, Precision precision) {
  return parse_short_number(out, precision) || parse_long_number(out, precision);
}

// Any number parse_short_number left, or an error.
bool TextReader::parse_long_number(Number& out, Precision precision) {
  const char* start = cur_;
  bool positive = true;
  if (*cur_ == '-') {
    ++cur_;
    positive = false;
  }
  if (cur_ == end_) return fail(error(Syntax::EofWhileParsingValue));
  char first = *cur_++;
  std::uint64_t mantissa = 0;
  bool long_mantissa = false;  // more significant digits than a u64 holds
  bool nonzero = false;
  const char* integer_begin = cur_ - 1;
  if (first == '0') {
    if (cur_ < end_ && base::is_ascii_digit(*cur_)) return fail(peek_error(Syntax::InvalidNumber));
  } else if (first >= '1' && first <= '9') {
    nonzero = true;
    mantissa = static_cast<std::uint64_t>(first - '0');
    while (cur_ < end_ && base::is_ascii_digit(*cur_)) {
      std::uint64_t digit = static_cast<std::uint64_t>(*cur_ - '0');
      if (!long_mantissa) {
        constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
        if (mantissa >= max / 10 && (mantissa > max / 10 || digit > max % 10)) {
          long_mantissa = true;
        } else {
          mantissa = mantissa * 10 + digit;
        }
      }
      ++cur_;
    }
  } else {
    return fail(error(Syntax::InvalidNumber));
  }
  const std::size_t integer_digits = static_cast<std::size_t>(cur_ - integer_begin);
  const bool has_fraction = cur_ < end_ && *cur_ == '.';
  const bool has_exponent_first = cur_ < end_ && (*cur_ == 'e' || *cur_ == 'E');

  if (!has_fraction && !has_exponent_first && !long_mantissa) {
    if (positive) {
      out.kind = Number::Kind::U64;
      out.u64 = mantissa;
    } else if (mantissa != 0 && mantissa <= std::uint64_t{1} << 63) {
      out.kind = Number::Kind::I64;
      out.i64 = static_cast<std::int64_t>(0 - mantissa);
    } else {
      // "-0" and integers below -2^63 are floats.
      out.kind = Number::Kind::F64;
      out.f64 = -static_cast<double>(mantissa);
      if (precision == Precision::Single) out.f64 = static_cast<double>(static_cast<float>(out.f64));
    }
    return true;
  }

  // A float: check the form, then convert the whole literal.
  int fraction_digits = 0;         // digits after the point folded into `mantissa`
  int leading_fraction_zeros = 0;  // zeros after the point before the first nonzero digit
  bool counting_zeros = !nonzero;
  if (has_fraction) {
    ++cur_;
    const char* fraction_begin = cur_;
    while (cur_ < end_ && base::is_ascii_digit(*cur_)) {
      std::uint64_t digit = static_cast<std::uint64_t>(*cur_ - '0');
      if (digit != 0) {
        nonzero = true;
        counting_zeros = false;
      } else if (counting_zeros) {
        ++leading_fraction_zeros;
      }
      if (!long_mantissa) {
        constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
        if (mantissa >= max / 10 && (mantissa > max / 10 || digit > max % 10)) {
          long_mantissa = true;
        } else {
          mantissa = mantissa * 10 + digit;
          ++fraction_digits;
        }
      }
      ++cur_;
    }
    if (cur_ == fraction_begin) {
      return fail(peek_error(cur_ == end_ ? Syntax::EofWhileParsingValue : Syntax::InvalidNumber));
    }
  }
  std::int64_t exponent = 0;
  if (cur_ < end_ && (*cur_ == 'e' || *cur_ == 'E')) {
    ++cur_;
    bool positive_exponent = true;
    if (cur_ < end_ && (*cur_ == '+' || *cur_ == '-')) {
      positive_exponent = *cur_ == '+';
      ++cur_;
    }
    if (cur_ == end_) return fail(error(Syntax::EofWhileParsingValue));
    char c = *cur_++;
    if (!base::is_ascii_digit(c)) return fail(error(Syntax::InvalidNumber));
    std::int32_t e = c - '0';
    while (cur_ < end_ && base::is_ascii_digit(*cur_)) {
      std::int32_t digit = *cur_ - '0';
      ++cur_;
      constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
      if (e >= max / 10 && (e > max / 10 || digit > max % 10)) {
        // An exponent beyond 32 bits: infinity is refused, zero is kept.
        if (nonzero && positive_exponent) return fail(error(Syntax::NumberOutOfRange));
        while (cur_ < end_ && base::is_ascii_digit(*cur_)) ++cur_;
        out.kind = Number::Kind::F64;
        out.f64 = positive ? 0.0 : -0.0;
        return true;
      }
      e = e * 10 + digit;
    }
    exponent = positive_exponent ? e : -static_cast<std::int64_t>(e);
  }

  out.kind = Number::Kind::F64;
  // Exact when both the digits and the power of ten are exact doubles.
  if (!long_mantissa) {
    std::int64_t scale = exponent - fraction_digits;
    if (precision == Precision::Double) {
      if (mantissa <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
        double v = static_cast<double>(mantissa);
        v = scale < 0 ? v / kPowersOfTen[-scale] : v * kPowersOfTen[scale];
        out.f64 = positive ? v : -v;
        return true;
      }
    } else if (mantissa <= (std::uint64_t{1} << 24) && scale >= -10 && scale <= 10) {
      float v = static_cast<float>(mantissa);
      v = scale < 0 ? v / kPowersOfTenF[-scale] : v * kPowersOfTenF[scale];
      out.f64 = static_cast<double>(positive ? v : -v);
      return true;
    }
  }
  if (!nonzero) {
    out.f64 = positive ? 0.0 : -0.0;
    return true;
  }
  std::from_chars_result result;
  double value = 0;
  if (precision == Precision::Double) {
    result = std::from_chars(start, cur_, value);
  } else {
    float f = 0;
    result = std::from_chars(start, cur_, f);
    value = static_cast<double>(f);
  }
  if (result.ec == std::errc::result_out_of_range) {
    // Out of range either way: decide by the decimal exponent of the first digit.
    std::int64_t magnitude =
        first != '0' ? static_cast<std::int64_t>(integer_digits) + exponent : exponent - leading_fraction_zeros;
    if (magnitude > 0) {
      // Beyond f32 but within f64: the f64 value, which the f32 field refuses by name.
      if (precision == Precision::Single && std::from_chars(start, cur_, value).ec == std::errc()) {
        out.f64 = value;
        return true;
      }
      return fail(error(Syntax::NumberOutOfRange));
    }
    value = positive ? 0.0 : -0.0;
  } else if (result.ec != std::errc() || result.ptr != cur_) {
    return fail(error(Syntax::InvalidNumber));
  }
  if (std::isinf(value)) return fail(error(Syntax::NumberOutOfRange));
  out.f64 = value;
  return true;
}

Result<Number> TextReader::number(Precision precision) {
  Number n;
  if (!parse_number(n, precision)) return std::unexpected(std::move(error_));
  return n;
}

// The form of a number without its value: out-of-range literals pass.
bool TextReader::skip_number() {
  if (*cur_ == '-') ++cur_;
  if (cur_ == end_) return fail(error(Syntax::InvalidNumber));
  char first = *cur_++;
  if (first == '0') {
    if (cur_ < end_ && base::is_ascii_digit(*cur_)) return fail(peek_error(Syntax::InvalidNumber));
  } else if (first >= '1' && first <= '9') {
    while (cur_ < end_ && base::is_ascii_digit(*cur_)) ++cur_;
  } else {
    return fail(error(Syntax::InvalidNumber));
  }
  if (cur_ < end_ && *cur_ == '.') {
    ++cur_;
    const char* fraction_begin = cur_;
    while (cur_ < end_ && base::is_ascii_digit(*cur_)) ++cur_;
    if (cur_ == fraction_begin) return fail(peek_error(Syntax::InvalidNumber));
  }
  if (cur_ < end_ && (*cur_ == 'e' || *cur_ == 'E')) {
    ++cur_;
    if (cur_ < end_ && (*cur_ == '+' || *cur_ == '-')) ++cur_;
    if (cur_ == end_) return fail(error(Syntax::InvalidNumber));
    if (!base::is_ascii_digit(*cur_++)) return fail(error(Syntax::InvalidNumber));
    while (cur_ < end_ && base::is_ascii_digit(*cur_)) ++cur_;
  }
  return true;
}

// ---- Skipping ---------------------------------------------------------------

// Iterative so that skipped values of any depth cost no stack.
bool TextReader::skip_value() {
  skip_stack_.clear();
  char enclosing = 0;
  for (;;) {
    int c = peek_nonspace();
    char frame = 0;
    switch (c) {
      case -1:
        return fail(peek_error(Syntax::EofWhileParsingValue));
      case 'n':
        ++cur_;
        if (!parse_literal("ull", 3)) return false;
        break;
      case 't':
        ++cur_;
        if (!parse_literal("rue", 3)) return false;
        break;
      case 'f':
        ++cur_;
        if (!parse_literal("alse", 4)) return false;
        break;
      case '-':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        if (!skip_number()) return false;
        break;
      case '"':
        ++cur_;
        if (!skip_string()) return false;
        break;
      case '[':
      case '{':
        if (enclosing) skip_stack_.push_back(enclosing);
        enclosing = 0;
        ++cur_;
        frame = static_cast<char>(c);
        break;
      default:
        return fail(peek_error(Syntax::ExpectedValue));
    }

    bool accept_comma;
    if (frame) {
      accept_comma = false;
    } else if (enclosing) {
      frame = enclosing;
      enclosing = 0;
      accept_comma = true;
    } else if (!skip_stack_.empty()) {
      frame = skip_stack_.back();
      skip_stack_.pop_back();
      accept_comma = true;
    } else {
      return true;
    }

    for (;;) {
      int next = peek_nonspace();
      if (next == ',' && accept_comma) {
        ++cur_;
        break;
      }
      bool closes = (next == ']' && frame == '[') || (next == '}' && frame == '{');
      if (!closes) {
        if (next == -1) {
          return fail(peek_error(frame == '[' ? Syntax::EofWhileParsingList : Syntax::EofWhileParsingObject));
        }
        if (accept_comma) {
          return fail(peek_error(frame == '[' ? Syntax::ExpectedListCommaOrEnd : Syntax::ExpectedObjectCommaOrEnd));
        }
        break;
      }
      ++cur_;
      if (skip_stack_.empty()) return true;
      frame = skip_stack_.back();
      skip_stack_.pop_back();
      accept_comma = true;
    }

    if (frame == '{') {
      int k = peek_nonspace();
      if (k == '"') {
        ++cur_;
      } else if (k == -1) {
        return fail(peek_error(Syntax::EofWhileParsingObject));
      } else {
        return fail(peek_error(Syntax::KeyMustBeAString));
      }
      if (!skip_string()) return false;
      int colon = peek_nonspace();
      if (colon == ':') {
        ++cur_;
      } else if (colon == -1) {
        return fail(peek_error(Syntax::EofWhileParsingObject));
      } else {
        return fail(peek_error(Syntax::ExpectedColon));
      }
    }
    enclosing = frame;
  }
}

Result<void> TextReader::skip() {
  if (!skip_value()) return std::unexpected(std::move(error_));
  return {};
}

Result<std::string_view> TextReader::raw() {
  peek_nonspace();
  const char* start = cur_;
  if (!skip_value()) return std::unexpected(std::move(error_));
  return std::string_view(start, static_cast<std::size_t>(cur_ - start));
}

// ---- Trees ------------------------------------------------------------------

namespace {

using detail::Slot;

// Byte order of keys, prefix first. Short keys are zero-padded in place, so the
// first 8 bytes decide most comparisons.
inline std::uint64_t key_prefix(const String& key) noexcept {
  std::uint64_t bytes;
  std::memcpy(&bytes, key.data(), sizeof bytes);
  return __builtin_bswap64(bytes);
}

}  // namespace

namespace detail {

// The ranks that sorted short objects, by their keys' first bytes: a record
// prints its members in one order, so most objects of a text repeat a few.
struct KeyOrders {
  static constexpr std::size_t kMembers = 16;
  // A deck has over a hundred kinds of object: fewer slots made them evict each other.
  static constexpr int kSlotBits = 8;
  struct Order {
    std::uint8_t size = 0;
    std::uint8_t rank[kMembers];
    std::uint64_t words[kMembers];
  };
  Order orders[std::size_t{1} << kSlotBits];
};

}  // namespace detail

namespace {

// Kept between texts: most are records of the same few kinds.
detail::KeyOrders& key_orders() {
  thread_local std::unique_ptr<detail::KeyOrders> orders = std::make_unique<detail::KeyOrders>();
  return *orders;
}

}  // namespace

TextReader::~TextReader() {
  value_stack_.shrink(0);
  member_stack_.shrink(0);
  delete arena_;
}

// A string of at most 14 bytes, ASCII and unescaped, after its opening quote:
// checked and stored inline from one load. False leaves it, unread, to
// parse_string (anything longer, escaped, non-ASCII or near the end).
inline bool TextReader::short_string(String& out) noexcept {
#if defined(__SSE2__)
  if (end_ - cur_ < 16) return false;
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur_));
  const __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8('"'));
  // Signed: control bytes and bytes from 0x80 on are both below ' '.
  const __m128i stop =
      _mm_or_si128(_mm_or_si128(quote, _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))), _mm_cmplt_epi8(v, _mm_set1_epi8(' ')));
  const unsigned quotes = static_cast<unsigned>(_mm_movemask_epi8(quote)) & 0x7FFF;
  const unsigned k = static_cast<unsigned>(__builtin_ctz(static_cast<unsigned>(_mm_movemask_epi8(stop)) | 0x8000));
  if (!((quotes >> k) & 1)) return false;
  // Kind, length, then the bytes zero-padded, as build_string lays them.
  const __m128i keep = _mm_cmplt_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                      _mm_set1_epi8(static_cast<char>(k)));
  __m128i node = _mm_slli_si128(_mm_and_si128(v, keep), 2);
  node = _mm_insert_epi16(node, static_cast<int>(detail::kString | (k << 8)), 0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(static_cast<void*>(&out)), node);
  cur_ += k + 1;
  return true;
#else
  (void)out;
  return false;
#endif
}

void TextReader::build_string(String& out, std::string_view s) {
  const std::size_t n = s.size();
  const char* p = s.data();
  if (n <= detail::kInlineBytes) {
    if (p >= begin_ && end_ - p >= 16) {
      // Two loads and two stores: kind, length, then the bytes zero-padded.
      std::uint64_t low;
      std::uint64_t high;
      std::memcpy(&low, p, 8);
      std::memcpy(&high, p + 8, 8);
      if (n < 8) {
        low = n ? low & (~std::uint64_t{0} >> (64 - 8 * n)) : 0;
        high = 0;
      } else {
        high = n > 8 ? high & (~std::uint64_t{0} >> (128 - 8 * n)) : 0;
      }
      const std::uint64_t first = detail::kString | (std::uint64_t{n} << 8) | (low << 16);
      const std::uint64_t second = (low >> 48) | (high << 16);
      std::memcpy(static_cast<void*>(&out), &first, 8);
      std::memcpy(reinterpret_cast<char*>(&out) + 8, &second, 8);
      return;
    }
    out.kind_ = detail::kString;
    out.flags_ = static_cast<std::uint8_t>(n);
    std::memset(out.bytes_, 0, sizeof out.bytes_);
    std::memcpy(out.bytes_, p, n);
    return;
  }
  if (n > std::numeric_limits<std::uint32_t>::max()) detail::too_long();
  if (!arena_) arena_ = new detail::Arena;
  char* copy = static_cast<char*>(arena_->allocate(n));
  std::memcpy(copy, p, n);
  out.kind_ = detail::kString;
  out.set_long(copy, static_cast<std::uint32_t>(n), detail::kBorrowed | detail::kInArena);
}

// The members staged from `base` on, sorted by key; of repeated keys the later one stays.
void TextReader::build_object(Value& out, std::size_t base) {
  Member* m = member_stack_.data() + base;
  const std::size_t n = member_stack_.size() - base;
  Object& object = out.object_;
  object.kind_ = detail::kObject;
  object.flags_ = 0;
  object.unused_ = 0;
  object.size_ = 0;
  object.data_ = nullptr;
  if (n == 0) return;
  // Sort words of the first 7 key bytes over the member's position: equal keys
  // keep their text order. Only keys alike in 7 bytes need a closer look.
  // One pass: the words, whether they ascend, and their hash for the orders below.
  std::uint64_t order[kStagedMembers];
  bool sorted = true;
  std::uint64_t hash = n;
  std::uint64_t previous = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t word = (key_prefix(m[i].key) & ~std::uint64_t{0xFF}) | i;
    order[i] = word;
    // Words differ in their position byte: never equal past the first.
    sorted &= previous <= word;
    previous = word;
    hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
  }
  if (!sorted && n <= detail::KeyOrders::kMembers) {
    // Short objects: each member's rank by counting, or as an earlier object
    // with the same key prefixes in the same order had it.
    detail::KeyOrders::Order& known = key_orders().orders[hash >> (64 - detail::KeyOrders::kSlotBits)];
    std::uint64_t differ = known.size ^ n;
    for (std::size_t i = 0; i < n; ++i) differ |= known.words[i] ^ order[i];
    bool same = differ == 0;
    if (!same) {
      std::uint8_t rank[detail::KeyOrders::kMembers];
      std::uint64_t ranked[detail::KeyOrders::kMembers];
      for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t below = 0;
        for (std::size_t j = 0; j < n; ++j) below = static_cast<std::uint8_t>(below + (order[j] < order[i]));
        rank[i] = below;
        ranked[below] = order[i];
      }
      // Keys alike in their first bytes are left to the closer sort below.
      bool alike = false;
      for (std::size_t i = 1; i < n; ++i) alike = alike || (ranked[i] ^ ranked[i - 1]) >> 8 == 0;
      if (!alike) {
        known.size = static_cast<std::uint8_t>(n);
        std::memcpy(known.rank, rank, n);
        std::memcpy(known.words, order, n * sizeof order[0]);
        same = true;
      }
    }
    if (same) {
      if (!arena_) arena_ = new detail::Arena;
      auto* data = static_cast<Member*>(arena_->allocate(n * sizeof(Member)));
      for (std::size_t i = 0; i < n; ++i) Slot::relocate(data + known.rank[i], m + i);
      member_stack_.forget_from(base);
      object.flags_ = detail::kBorrowed | detail::kInArena;
      object.size_ = static_cast<std::uint32_t>(n);
      object.data_ = data;
      return;
    }
  }
  bool alike = false;
  if (!sorted) {
    for (std::size_t i = 1; i < n; ++i) {
      const std::uint64_t moving = order[i];
      std::size_t j = i;
      for (; j > 0 && moving < order[j - 1]; --j) order[j] = order[j - 1];
      order[j] = moving;
    }
  }
  for (std::size_t i = 1; i < n; ++i) alike = alike || (order[i] ^ order[i - 1]) >> 8 == 0;
  std::size_t kept = n;
  if (alike) {
    auto key_of = [&](std::uint64_t word) -> std::string_view { return m[word & 0xFF].key; };
    for (std::size_t i = 1; i < n; ++i) {
      const std::uint64_t moving = order[i];
      std::size_t j = i;
      for (; j > 0 && key_of(moving) < key_of(order[j - 1]); --j) order[j] = order[j - 1];
      order[j] = moving;
    }
    // Of each run of equal keys keep the last (the later one in the text).
    kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (i + 1 < n && key_of(order[i + 1]) == key_of(order[i])) {
        m[order[i] & 0xFF].~Member();
        continue;
      }
      order[kept++] = order[i];
    }
  }
  if (!arena_) arena_ = new detail::Arena;
  auto* data = static_cast<Member*>(arena_->allocate(kept * sizeof(Member)));
  if (sorted && !alike) {
    Slot::relocate(data, m, n);
  } else {
    for (std::size_t i = 0; i < kept; ++i) Slot::relocate(data + i, m + (order[i] & 0xFF));
  }
  member_stack_.forget_from(base);
  object.flags_ = detail::kBorrowed | detail::kInArena;
  object.size_ = static_cast<std::uint32_t>(kept);
  object.data_ = data;
}

// The root takes the arena: it alone stands free of it, its descendants live in it.
void TextReader::adopt_tree(Value& root) {
  detail::Arena* arena = std::exchange(arena_, nullptr);

  switch (root.head_.kind) {
    case detail::kString:
      if (root.string_.flags_ & detail::kInArena) {
        String copy(root.string_.view());
        Slot::relocate(&root.string_, &copy);
        Slot::forget(copy);
      }
      break;
    case detail::kArray:
    case detail::kObject: {
      // Arrays and objects share their layout.
      Array& node = root.array_;
      if (!node.data_) break;
      const std::size_t bytes = root.head_.kind == detail::kArray ? sizeof(Value) : sizeof(Member);
      if (node.flags_ & detail::kInArena) {
        void* block = detail::block_allocate(node.size_, bytes);
        std::memcpy(block, static_cast<const void*>(node.data_), node.size_ * bytes);
        node.data_ = static_cast<Value*>(block);
      }
      node.flags_ = detail::kOwner;
      detail::head_of(node.data_)->arena = std::exchange(arena, nullptr);
      break;
    }
    default:
      break;
  }
  delete arena;
}

// A value that is no array or object, at byte `c` (peeked, not consumed).
inline bool TextReader::parse_leaf(Value& out, int c) {
  switch (c) {
    case -1:
      return fail(peek_error(Syntax::EofWhileParsingValue));
    case 'n':
      ++cur_;
      if (!parse_literal("ull", 3)) return false;
      out.set_scalar(detail::kNull, 0);
      return true;
    case 't':
      ++cur_;
      if (!parse_literal("rue", 3)) return false;
      out.set_scalar(detail::kBool, 1);
      return true;
    case 'f':
      ++cur_;
      if (!parse_literal("alse", 4)) return false;
      out.set_scalar(detail::kBool, 0);
      return true;
    case '"':
      ++cur_;
      return short_string(out.string_) || parse_tree_string(out.string_);
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      return parse_tree_number(out);
    default:
      return fail(peek_error(Syntax::ExpectedValue));
  }
}

// A string after its opening quote that short_string left.
bool TextReader::parse_tree_string(String& out) {
  std::string_view s;
  if (!parse_string(s)) return false;
  build_string(out, s);
  return true;
}

// A number at the cursor.
inline bool TextReader::parse_tree_number(Value& out) {
  Number n;
  if (!parse_short_number(n, Precision::Double) && !parse_long_number(n, Precision::Double)) return false;
  switch (n.kind) {
    case Number::Kind::U64:
      out.set_scalar(detail::kU64, n.u64);
      break;
    case Number::Kind::I64:
      out.set_scalar(detail::kI64, static_cast<std::uint64_t>(n.i64));
      break;
    case Number::Kind::F64:
      // Always finite here, which is all Value(double) checks.
      out.set_scalar(detail::kF64, std::bit_cast<std::uint64_t>(n.f64));
      break;
  }
  return true;
}

// A value that is no array or object: strings and numbers, the most common,
// without the dispatch of parse_leaf.
inline bool TextReader::parse_scalar(Value& out, int c) {
  if (c == '"') {
    ++cur_;
    return short_string(out.string_) || parse_tree_string(out.string_);
  }
  if (static_cast<unsigned>(c - '0') < 10 || c == '-') return parse_tree_number(out);
  return parse_leaf(out, c);
}

bool TextReader::parse_value(Value& out) {
  const int c = peek_nonspace();
  if (c == '[') return parse_array(out);
  if (c == '{') return parse_object(out);
  return parse_leaf(out, c);
}

bool TextReader::parse_array(Value& out) {
  if (--remaining_depth_ == 0) return fail(peek_error(Syntax::RecursionLimitExceeded));
  ++cur_;
  const std::size_t base = value_stack_.size();
  std::size_t staged = 0;
  int c = peek_nonspace();
  if (c == -1) return fail(peek_error(Syntax::EofWhileParsingList));
  // Each turn reads an element at `c`, then expects `,` or the end.
  while (c != ']') {
    if (++staged > kStagedElements) return parse_long_array(out, base);
    if (c == '{' || c == '[') {
      // A nested container grows the stack, which may move; stage it once read.
      Value item;
      if (!(c == '[' ? parse_array(item) : parse_object(item))) return false;
      Slot::relocate(value_stack_.push(), &item);
      Slot::forget(item);
    } else if (!parse_scalar(*value_stack_.push(), c)) {
      return false;
    }
    c = peek_nonspace();
    if (c == ']') break;
    if (c != ',') return fail(peek_error(c == -1 ? Syntax::EofWhileParsingList : Syntax::ExpectedListCommaOrEnd));
    ++cur_;
    c = peek_nonspace();
    if (c == ']') return fail(peek_error(Syntax::TrailingComma));
    if (c == -1) return fail(peek_error(Syntax::EofWhileParsingValue));
  }
  ++cur_;
  ++remaining_depth_;
  Array& array = out.array_;
  array.kind_ = detail::kArray;
  array.flags_ = 0;
  array.unused_ = 0;
  array.size_ = 0;
  array.data_ = nullptr;
  if (const std::size_t n = value_stack_.size() - base) {
    if (!arena_) arena_ = new detail::Arena;
    auto* data = static_cast<Value*>(arena_->allocate(n * sizeof(Value)));
    Slot::relocate(data, value_stack_.data() + base, n);
    value_stack_.forget_from(base);
    array.flags_ = detail::kBorrowed | detail::kInArena;
    array.size_ = static_cast<std::uint32_t>(n);
    array.data_ = data;
  }
  return true;
}

bool TextReader::parse_object(Value& out) {
  if (--remaining_depth_ == 0) return fail(peek_error(Syntax::RecursionLimitExceeded));
  ++cur_;
  const std::size_t base = member_stack_.size();
  std::size_t staged = 0;
  int n = peek_nonspace();
  if (n != '"' && n != '}') {
    return fail(peek_error(n == -1 ? Syntax::EofWhileParsingObject : Syntax::KeyMustBeAString));
  }
  // Each turn reads a member whose key starts at `n`, then expects `,` or the end.
  while (n != '}') {
    ++cur_;
    if (++staged > kStagedMembers) {
      std::string_view key;
      if (!parse_string(key)) return false;
      return parse_long_object(out, base, key);
    }
    String& slot_key = member_stack_.push()->key;
    if (!short_string(slot_key) && !parse_tree_string(slot_key)) return false;
    int colon = peek_nonspace();
    if (colon != ':') {
      return fail(peek_error(colon == -1 ? Syntax::EofWhileParsingObject : Syntax::ExpectedColon));
    }
    ++cur_;
    const int v = peek_nonspace();
    if (v == '{' || v == '[') {
      // A nested container grows the stack, which may move; place it by index.
      const std::size_t slot = member_stack_.size() - 1;
      Value item;
      if (!(v == '[' ? parse_array(item) : parse_object(item))) return false;
      Slot::relocate(&member_stack_[slot].value, &item);
      Slot::forget(item);
    } else if (!parse_scalar(member_stack_.back().value, v)) {
      return false;
    }
    n = peek_nonspace();
    if (n == '}') break;
    if (n != ',') return fail(peek_error(n == -1 ? Syntax::EofWhileParsingObject : Syntax::ExpectedObjectCommaOrEnd));
    ++cur_;
    n = peek_nonspace();
    if (n != '"') {
      if (n == '}') return fail(peek_error(Syntax::TrailingComma));
      return fail(peek_error(n == -1 ? Syntax::EofWhileParsingValue : Syntax::KeyMustBeAString));
    }
  }
  ++cur_;
  ++remaining_depth_;
  build_object(out, base);
  return true;
}

Result<Value> TextReader::value() {
  Value out;
  if (!parse_value(out)) {
    value_stack_.shrink(0);
    member_stack_.shrink(0);
    delete std::exchange(arena_, nullptr);
    return std::unexpected(std::move(error_));
  }
  adopt_tree(out);
  return out;
}

bool TextReader::parse_content(Content& out) {
  int c = peek_nonspace();
  switch (c) {
    case -1:
      return fail(peek_error(Syntax::EofWhileParsingValue));
    case 'n':
      ++cur_;
      if (!parse_literal("ull", 3)) return false;
      out = Content();
      return true;
    case 't':
      ++cur_;
      if (!parse_literal("rue", 3)) return false;
      out = Content(true);
      return true;
    case 'f':
      ++cur_;
      if (!parse_literal("alse", 4)) return false;
      out = Content(false);
      return true;
    case '"': {
      ++cur_;
      std::string_view s;
      if (!parse_string(s)) return false;
      out = Content(std::string(s));
      return true;
    }
    case '[': {
      if (--remaining_depth_ == 0) return fail(peek_error(Syntax::RecursionLimitExceeded));
      ++cur_;
      Content::Seq seq;
      bool first = true;
      for (;;) {
        int n = peek_nonspace();
        if (n == ']') break;
        if (n == ',' && !first) {
          ++cur_;
          n = peek_nonspace();
        } else if (n == -1) {
          return fail(peek_error(Syntax::EofWhileParsingList));
        } else if (!first) {
          return fail(peek_error(Syntax::ExpectedListCommaOrEnd));
        }
        first = false;
        if (n == ']') return fail(peek_error(Syntax::TrailingComma));
        if (n == -1) return fail(peek_error(Syntax::EofWhileParsingValue));
        if (seq.size() == kStagedElements) seq.reserve(seq.size() + count_rest(']'));
        seq.emplace_back();
        if (!parse_content(seq.back())) return false;
      }
      ++cur_;
      ++remaining_depth_;
      out = Content(std::move(seq));
      return true;
    }
    case '{': {
      if (--remaining_depth_ == 0) return fail(peek_error(Syntax::RecursionLimitExceeded));
      ++cur_;
      Content::Map map;
      bool first = true;
      for (;;) {
        int n = peek_nonspace();
        if (n == '}') break;
        if (n == ',' && !first) {
          ++cur_;
          n = peek_nonspace();
        } else if (n == -1) {
          return fail(peek_error(Syntax::EofWhileParsingObject));
        } else if (!first) {
          return fail(peek_error(Syntax::ExpectedObjectCommaOrEnd));
        }
        first = false;
        if (n != '"') {
          if (n == '}') return fail(peek_error(Syntax::TrailingComma));
          if (n == -1) return fail(peek_error(Syntax::EofWhileParsingValue));
          return fail(peek_error(Syntax::KeyMustBeAString));
        }
        // Content keeps every entry, repeats included: the count is exact.
        if (map.size() == kStagedMembers) map.reserve(map.size() + count_rest('}'));
        ++cur_;
        std::string_view key;
        if (!parse_string(key)) return false;
        map.push_back({std::string(key), Content()});
        int colon = peek_nonspace();
        if (colon != ':') {
          return fail(peek_error(colon == -1 ? Syntax::EofWhileParsingObject : Syntax::ExpectedColon));
        }
        ++cur_;
        if (!parse_content(map.back().value)) return false;
      }
      ++cur_;
      ++remaining_depth_;
      out = Content(std::move(map));
      return true;
    }
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': {
      Number n;
      if (!parse_number(n, Precision::Double)) return false;
      switch (n.kind) {
        case Number::Kind::U64:
          out = Content::of_u64(n.u64);
          break;
        case Number::Kind::I64:
          out = Content::of_i64(n.i64);
          break;
        case Number::Kind::F64:
          out = Content::of_f64(n.f64);
          break;
      }
      return true;
    }
    default:
      return fail(peek_error(Syntax::ExpectedValue));
  }
}

Result<Content> TextReader::content() {
  Content out;
  if (!parse_content(out)) return std::unexpected(std::move(error_));
  return out;
}

Result<void> TextReader::finish() {
  if (peek_nonspace() != -1) return std::unexpected(peek_error(Syntax::TrailingCharacters));
  return {};
}

Result<Value> parse(std::string_view text) {
  TextReader reader(text);
  auto value = reader.value();
  if (!value) return value;
  LUMIVALE_TRY(reader.finish());
  return value;
}

}  // namespace lumivale::json
