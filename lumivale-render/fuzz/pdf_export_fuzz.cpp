// Exports every deck.json the reader accepts as a PDF and checks what must
// hold whatever the deck: no crash, no hang, and no number written as "nan",
// "inf" or with an exponent, neither in the objects nor in the inflated
// content streams (strings and names are not numbers and are skipped).
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lumivale/core/bundle/deck_document.hpp"
#include "lumivale/render/paint/image_store.hpp"
#include "lumivale/render/pdf/document.hpp"

namespace {

void fail(std::string_view why, std::string_view token) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(why.size()), why.data(), static_cast<int>(token.size()),
               token.data());
  std::abort();
}

bool is_delimiter(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0' || c == '(' || c == ')' ||
         c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' || c == '%';
}

// A token that starts like a number is digits with at most one point and a
// leading minus; no other word may spell a special value.
void check_token(std::string_view token) {
  const char first = token[0];
  if ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.') {
    std::size_t at = first == '-' ? 1 : 0;
    bool point = false;
    bool digit = false;
    for (; at < token.size(); ++at) {
      if (token[at] == '.' && !point) {
        point = true;
      } else if (token[at] >= '0' && token[at] <= '9') {
        digit = true;
      } else {
        fail("not a plain number", token);
      }
    }
    if (!digit) fail("not a plain number", token);
    return;
  }
  std::string lower(token);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos) fail("special value", token);
}

std::string inflate_stream(std::string_view data) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) std::abort();
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char buffer[16384];
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) fail("stream does not inflate", data.substr(0, 16));
  return out;
}

// Names in a stream's dictionary that mark binary data (font programs,
// pictures): its bytes are no operators and are not walked.
bool marks_binary(std::string_view name) {
  return name == "Length1" || name == "Image" || name == "CIDFontType0C" || name == "OpenType" || name == "Type1C";
}

// Walks the file's or a content stream's tokens.
void check_tokens(std::string_view text, bool file) {
  std::size_t length = 0;
  bool length_next = false;
  bool binary = false;
  bool deflated = false;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == '%') {  // a comment, such as the header's binary marker
      at = text.find('\n', at);
      if (at == std::string_view::npos) break;
    } else if (c == '(') {
      for (int depth = 0; at < text.size(); ++at) {
        if (text[at] == '\\') {
          ++at;
        } else if (text[at] == '(') {
          ++depth;
        } else if (text[at] == ')' && --depth == 0) {
          ++at;
          break;
        }
      }
    } else if (text.substr(at, 2) == "<<" || text.substr(at, 2) == ">>") {
      at += 2;
    } else if (c == '<') {
      at = text.find('>', at);
      if (at == std::string_view::npos) fail("unended hex string", text.substr(0, 16));
      ++at;
    } else if (c == '/') {
      const std::size_t end = at + 1;
      std::size_t stop = end;
      while (stop < text.size() && !is_delimiter(text[stop])) ++stop;
      length_next = text.substr(end, stop - end) == "Length";
      if (marks_binary(text.substr(end, stop - end))) binary = true;
      if (text.substr(end, stop - end) == "FlateDecode") deflated = true;
      at = stop;
    } else if (is_delimiter(c)) {
      ++at;
    } else {
      std::size_t stop = at;
      while (stop < text.size() && !is_delimiter(text[stop])) ++stop;
      const std::string_view token = text.substr(at, stop - at);
      at = stop;
      if (file && token == "stream") {
        if (at >= text.size() || text[at] != '\n' || at + 1 + length > text.size()) fail("bad stream", token);
        const std::string_view raw = text.substr(at + 1, length);
        const std::string inflated = deflated ? inflate_stream(raw) : std::string(raw);
        if (!binary) check_tokens(inflated, false);
        at += 1 + length;
        continue;
      }
      if (file && token == "obj") binary = deflated = false;
      check_token(token);
      if (length_next) length = std::stoul(std::string(token));
      length_next = false;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = lumivale::core::read_deck_json(text);
  if (!read) return 0;
  const lumivale::render::ImageStore images;
  auto exported = lumivale::render::pdf::write_pdf_document(read->deck, images, read->deck.title);
  if (!exported) return 0;
  check_tokens(exported->bytes, true);
  return 0;
}
