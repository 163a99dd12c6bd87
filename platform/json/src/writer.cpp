#include "lumivale/json/writer.hpp"

#include "lumivale/base/hex.hpp"
#include "lumivale/json/number.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumivale::json {
namespace {

// First byte in [p, end) that a JSON string must escape.
inline const char* find_escape(const char* p, const char* end) noexcept {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i control = _mm_set1_epi8(0x1F);
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                   _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(special));
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\' || c < 0x20) return p;
  }
  return end;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out.push_back('"');
  const char* p = text.data();
  const char* end = p + text.size();
  for (;;) {
    const char* q = find_escape(p, end);
    out.append(p, q);
    if (q == end) break;
    unsigned char c = static_cast<unsigned char>(*q);
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\t':
        out.append("\\t");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\r':
        out.append("\\r");
        break;
      default: {
        out.append("\\u00");
        base::append_hex(out, c);
      }
    }
    p = q + 1;
  }
  out.push_back('"');
}

TextWriter::TextWriter(Layout layout) : layout_(layout) { out_.reserve(128); }

void TextWriter::newline_indent(std::size_t depth) {
  out_.push_back('\n');
  out_.append(depth * 2, ' ');
}

void TextWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_items_.empty()) return;
  if (has_items_.back()) out_.push_back(',');
  has_items_.back() = true;
  if (layout_ == Layout::Pretty) newline_indent(has_items_.size());
}

void TextWriter::open(char bracket) {
  before_value();
  out_.push_back(bracket);
  has_items_.push_back(false);
}

void TextWriter::close(char bracket) {
  bool had_items = has_items_.back();
  has_items_.pop_back();
  if (had_items && layout_ == Layout::Pretty) newline_indent(has_items_.size());
  out_.push_back(bracket);
}

void TextWriter::begin_object() { open('{'); }
void TextWriter::end_object() { close('}'); }
void TextWriter::begin_array() { open('['); }
void TextWriter::end_array() { close(']'); }

void TextWriter::key(std::string_view key) {
  if (has_items_.back()) out_.push_back(',');
  has_items_.back() = true;
  if (layout_ == Layout::Pretty) newline_indent(has_items_.size());
  append_json_string(out_, key);
  out_.push_back(':');
  if (layout_ == Layout::Pretty) out_.push_back(' ');
  after_key_ = true;
}

void TextWriter::null() {
  before_value();
  out_.append("null");
}

void TextWriter::boolean(bool value) {
  before_value();
  out_.append(value ? "true" : "false");
}

void TextWriter::u64(std::uint64_t value) {
  before_value();
  append_u64(out_, value);
}

void TextWriter::i64(std::int64_t value) {
  before_value();
  append_i64(out_, value);
}

void TextWriter::f64(double value) {
  before_value();
  append_f64(out_, value);
}

void TextWriter::f32(float value) {
  before_value();
  append_f32(out_, value);
}

void TextWriter::string(std::string_view value) {
  before_value();
  append_json_string(out_, value);
}

void TextWriter::raw(std::string_view json) {
  before_value();
  out_.append(json);
}

void TextWriter::value(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Null:
      null();
      break;
    case Value::Kind::Bool:
      boolean(value.as_bool());
      break;
    case Value::Kind::U64:
      u64(value.as_u64());
      break;
    case Value::Kind::I64:
      i64(value.as_i64());
      break;
    case Value::Kind::F64:
      f64(value.as_f64());
      break;
    case Value::Kind::String:
      string(value.as_string());
      break;
    case Value::Kind::Array:
      begin_array();
      for (const Value& item : value.as_array()) this->value(item);
      end_array();
      break;
    case Value::Kind::Object:
      begin_object();
      for (const Member& m : value.as_object()) {
        key(m.key);
        this->value(m.value);
      }
      end_object();
      break;
  }
}

std::string print(const Value& value, Layout layout) {
  TextWriter writer(layout);
  writer.value(value);
  return std::move(writer).take();
}

}  // namespace lumivale::json
