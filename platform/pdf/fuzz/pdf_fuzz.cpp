// Feeds arbitrary bytes through the PDF writers as strings, names and reals,
// and checks what must hold whatever the input: no crash, and
//   - names, literal strings and hex strings read back to the bytes written;
//   - text strings are a literal of printable ASCII or FE FF with UTF-16 units;
//   - every real is written plainly (no "nan", "inf" or exponent) and reads
//     back to the same float; a non-finite one writes nothing;
//   - content operations with a non-finite operand write nothing;
//   - a file's cross-reference entries point at their objects.
//
// The first input byte separates the strings; the whole input read as 32-bit
// and 64-bit floats gives the reals.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/syntax_reader.hpp"
#include "lumivale/pdf/content.hpp"
#include "lumivale/pdf/syntax.hpp"
#include "lumivale/pdf/writer.hpp"

namespace {

using namespace lumivale::pdf;

void require(bool condition) {
  if (!condition) std::abort();
}

// Every blank-separated token that starts like a number is a plain number.
void require_plain_numbers(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find_first_of(" \n[]", at), text.size());
    const std::string_view token = text.substr(at, end - at);
    if (!token.empty() && (token[0] == '-' || token[0] == '.' || (token[0] >= '0' && token[0] <= '9')))
      require(testing::is_plain_real(token));
    at = end + 1;
  }
}

void check_string(std::string_view bytes) {
  std::string out;
  append_name(out, bytes);
  require(testing::read_name(out) == bytes);

  out.clear();
  append_literal_string(out, bytes);
  require(testing::read_literal_string(out) == bytes);

  out.clear();
  append_hex_string(out, bytes);
  require(testing::read_hex_string(out) == bytes);

  out.clear();
  append_text_string(out, bytes);
  if (out.starts_with('(')) {
    require(testing::read_literal_string(out) == bytes);
    for (char c : bytes) require(c >= 0x20 && c <= 0x7E);
  } else {
    const auto units = testing::read_hex_string(out);
    require(units && units->starts_with("\xFE\xFF") && units->size() % 2 == 0);
  }
}

void check_real(float value) {
  std::string out = "x";
  const bool written = append_real(out, value);
  require(written == std::isfinite(value));
  if (!written) {
    require(out == "x");
    return;
  }
  const std::string text = out.substr(1);
  require(testing::is_plain_real(text));
  require(std::strtof(text.c_str(), nullptr) == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  std::vector<std::string_view> strings;
  if (!input.empty()) {
    const char separator = input[0];
    std::size_t at = 1;
    while (at <= input.size()) {
      const std::size_t end = std::min(input.find(separator, at), input.size());
      strings.push_back(input.substr(at, end - at));
      at = end + 1;
    }
  }
  std::vector<float> reals;
  for (std::size_t at = 0; at + 4 <= size; at += 4) {
    float value;
    std::memcpy(&value, data + at, 4);
    reals.push_back(value);
  }
  std::vector<double> doubles;
  for (std::size_t at = 0; at + 8 <= size; at += 8) {
    double value;
    std::memcpy(&value, data + at, 8);
    doubles.push_back(value);
  }

  for (std::string_view bytes : strings) check_string(bytes);
  for (float value : reals) check_real(value);

  // Content operations: refused whole when a number is not finite.
  Content content;
  for (std::size_t i = 0; i < reals.size(); ++i) {
    const Content::Mark before = content.mark();
    const float x = reals[i], y = i + 1 < reals.size() ? reals[i + 1] : 0.0f;
    const bool finite = std::isfinite(x) && std::isfinite(y);
    require(content.op("m", x, y) == finite);
    if (!finite) require(content.bytes().size() == before.size);
  }
  for (double value : doubles) require(content.op("w", value) == to_real(value).has_value());
  content.op("d", std::span<const float>(reals), 0);
  require_plain_numbers(content.bytes());

  // A file with the same values: numbers in an array object, strings in a dictionary.
  Writer pdf;
  const Ref catalog = *pdf.allocate(), numbers = *pdf.allocate(), strings_object = *pdf.allocate();
  pdf.begin_object(numbers).begin_array();
  for (float value : reals) pdf.real(value);
  for (double value : doubles)
    if (const auto real = to_real(value)) pdf.real(*real);
  pdf.end_array().end_object();
  const std::size_t numbers_end = pdf.bytes().size();
  pdf.begin_object(strings_object).begin_dict();
  for (std::string_view bytes : strings) pdf.key(bytes).text_string(bytes).key("L").literal_string(bytes);
  pdf.end_dict().end_object();
  pdf.begin_stream(catalog, input, StreamFilter::Deflate).key("Type").name("Catalog").end_stream();
  const std::string file = std::move(pdf).finish(catalog, strings_object);

  const std::size_t numbers_start = file.find("2 0 obj\n") + 8;
  require_plain_numbers(std::string_view(file).substr(numbers_start, numbers_end - numbers_start - 8));
  const std::size_t table = file.rfind("xref\n0 4\n");
  require(table != std::string::npos);
  for (int number = 1; number <= 3; ++number) {
    const std::size_t offset = std::strtoul(file.c_str() + table + 9 + 20 * number, nullptr, 10);
    require(file.compare(offset, 8, std::to_string(number) + " 0 obj\n") == 0);
  }
  return 0;
}
