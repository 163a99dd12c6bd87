#include "lumivale/pdf/writer.hpp"

#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <limits>
#include <new>

#include "lumivale/pdf/syntax.hpp"

namespace lumivale::pdf {

std::string Error::display() const {
  switch (kind) {
    case ErrorKind::OutOfObjectNumbers:
      return "indirect reference out of valid range";
  }
  return {};
}

std::string Error::debug() const {
  switch (kind) {
    case ErrorKind::OutOfObjectNumbers:
      return "OutOfObjectNumbers(" + display() + ")";
  }
  return {};
}

std::expected<Ref, Error> ObjectNumbers::take() noexcept {
  if (next_ < 1 || next_ > std::numeric_limits<std::int32_t>::max())
    return std::unexpected(Error{ErrorKind::OutOfObjectNumbers});
  return Ref{static_cast<std::int32_t>(next_++)};
}

namespace {

constexpr std::string_view file_header = "%PDF-1.7\n%\x80\x80\x80\x80\n\n";

void deflate_into(std::string& out, std::string_view data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  out.resize(size);
  const int status = compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                               static_cast<uLong>(data.size()), 6);
  // compressBound leaves room for any input, and level 6 is valid: only memory can run out.
  if (status == Z_MEM_ERROR) throw std::bad_alloc();
  assert(status == Z_OK);
  out.resize(size);
}

// A number padded with zeros to `width` digits.
void append_padded(std::string& out, std::uint64_t value, std::size_t width) {
  char buffer[20];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  const auto digits = static_cast<std::size_t>(end - buffer);
  if (digits < width) out.append(width - digits, '0');
  out.append(buffer, end);
}

}  // namespace

Writer::Writer() : Writer(ObjectNumbers{}) {}

Writer::Writer(ObjectNumbers numbers) : numbers_(numbers) {
  out_.reserve(8192);
  out_.append(file_header);
}

// Values are separated by one blank, except right after an opening bracket or
// at the start of a line.
void Writer::separate() {
  const char last = out_.back();
  if (last != '[' && last != '<' && last != '\n') out_.push_back(' ');
}

Writer& Writer::token(void (*append)(std::string&, std::string_view), std::string_view bytes) {
  separate();
  append(out_, bytes);
  return *this;
}

Writer& Writer::begin_object(Ref ref) {
  assert(ref.number >= 1);
  const auto number = static_cast<std::size_t>(ref.number);
  if (offsets_.size() <= number) offsets_.resize(number + 1, 0);
  assert(offsets_[number] == 0 && "each object is written once");
  offsets_[number] = out_.size();
  append_integer(out_, ref.number);
  out_.append(" 0 obj\n");
  return *this;
}

Writer& Writer::end_object() {
  out_.append("\nendobj\n");
  return *this;
}

Writer& Writer::begin_stream(Ref ref, std::string_view data, StreamFilter filter) {
  if (filter == StreamFilter::Deflate) {
    deflate_into(stream_data_, data);
  } else {
    stream_data_.assign(data);
  }
  begin_object(ref).begin_dict().key("Length").integer(stream_data_.size());
  if (filter == StreamFilter::Deflate) key("Filter").name("FlateDecode");
  return *this;
}

Writer& Writer::end_stream() {
  out_.append(">>\nstream\n");
  out_.append(stream_data_);
  out_.append("\nendstream\nendobj\n");
  stream_data_.clear();
  return *this;
}

Writer& Writer::begin_dict() {
  separate();
  out_.append("<<");
  return *this;
}

Writer& Writer::end_dict() {
  out_.append(">>");
  return *this;
}

Writer& Writer::key(std::string_view name) {
  separate();
  append_name(out_, name);
  return *this;
}

Writer& Writer::begin_array() {
  separate();
  out_.push_back('[');
  return *this;
}

Writer& Writer::end_array() {
  out_.push_back(']');
  return *this;
}

Writer& Writer::null() {
  separate();
  out_.append("null");
  return *this;
}

Writer& Writer::boolean(bool value) {
  separate();
  out_.append(value ? "true" : "false");
  return *this;
}

Writer& Writer::integer64(std::int64_t value) {
  separate();
  append_integer(out_, value);
  return *this;
}

Writer& Writer::real(float value) {
  separate();
  if (!append_real(out_, value)) out_.push_back('0');
  return *this;
}

Writer& Writer::reference(Ref ref) {
  separate();
  append_integer(out_, ref.number);
  out_.append(" 0 R");
  return *this;
}

Writer& Writer::name(std::string_view name) { return token(append_name, name); }

Writer& Writer::literal_string(std::string_view bytes) { return token(append_literal_string, bytes); }

Writer& Writer::hex_string(std::string_view bytes) { return token(append_hex_string, bytes); }

Writer& Writer::text_string(std::string_view utf8) { return token(append_text_string, utf8); }

std::string Writer::finish(Ref root, Ref info) && {
  // Numbers taken but never written stay in the table as free entries.
  const std::size_t size = std::max(offsets_.size(), static_cast<std::size_t>(numbers_.next()));
  offsets_.resize(size, 0);
  const std::size_t table_offset = out_.size();
  out_.reserve(out_.size() + 128 + 20 * size);
  out_.append("xref\n0 ");
  append_integer(out_, static_cast<std::int64_t>(size));
  out_.push_back('\n');
  // The free entries form a list from entry 0 through every unwritten number, back to 0.
  std::vector<std::size_t> free_numbers;
  for (std::size_t number = 1; number < size; ++number)
    if (offsets_[number] == 0) free_numbers.push_back(number);
  std::size_t free_taken = 0;
  const auto next_free = [&] { return free_taken < free_numbers.size() ? free_numbers[free_taken++] : 0; };
  append_padded(out_, next_free(), 10);
  out_.append(" 65535 f \n");
  for (std::size_t number = 1; number < size; ++number) {
    if (offsets_[number] != 0) {
      append_padded(out_, offsets_[number], 10);
      out_.append(" 00000 n \n");
    } else {
      append_padded(out_, next_free(), 10);
      out_.append(" 00000 f \n");
    }
  }
  out_.append("trailer\n<<");
  key("Size").integer(size).key("Root").reference(root).key("Info").reference(info);
  out_.append(">>\nstartxref\n");
  append_integer(out_, static_cast<std::int64_t>(table_offset));
  out_.append("\n%%EOF\n");
  return std::move(out_);
}

}  // namespace lumivale::pdf
