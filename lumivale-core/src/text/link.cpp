#include "lumivale/core/text/link.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "lumivale/core/text/text_util.hpp"
#include "lumivale/json/error.hpp"

namespace lumivale::core {
namespace {

constexpr std::string_view screening_detail = "whitespace, control or non-XML character";
constexpr std::string_view percent_detail = "invalid percent encoding";
constexpr std::string_view authority_detail = "http and https require an explicit authority";
constexpr std::string_view recipient_detail = "mailto requires a recipient address";

// Decodes one scalar value at `at`; malformed UTF-8 (overlong forms,
// surrogates, truncation) gives nothing.
std::optional<char32_t> decode_scalar(std::string_view text, std::size_t& at) {
  auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80) {
    ++at;
    return byte;
  }
  std::size_t length = (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return std::nullopt;
  char32_t value = byte & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < minimum[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  at += length;
  return value;
}

// White space, C0 and C1 controls, U+FFFE and U+FFFF, and bytes that are not
// UTF-8 (which no XML document carries either).
bool has_unsafe_character(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    auto c = decode_scalar(text, at);
    if (!c || is_white_space(*c) || *c <= 0x1F || (*c >= 0x7F && *c <= 0x9F) || *c == 0xFFFE || *c == 0xFFFF) {
      return true;
    }
  }
  return false;
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool valid_percent_escapes(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 2 >= text.size() || !is_hex(text[i + 1]) || !is_hex(text[i + 2])) return false;
  }
  return true;
}

// The parser would take "https:host" or "https:\\host" for "https://host";
// a stored link must spell the authority out.
bool has_explicit_authority(std::string_view text) {
  if (text.find('\\') != std::string_view::npos) return false;
  auto rest = text.substr(text.find(':') + 1);
  if (!rest.starts_with("//")) return false;
  if (rest.size() == 2) return true;
  char next = rest[2];
  return next != '/' && next != '?' && next != '#';
}

bool valid_recipients(const url::Url& url) {
  if (url.host) return false;
  const std::string pathname = url.pathname();
  std::string_view path = pathname;
  if (path.starts_with('/')) return false;
  while (true) {
    auto comma = path.find(',');
    std::string_view recipient = path.substr(0, comma);
    auto at = recipient.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == recipient.size() ||
        recipient.find('@', at + 1) != std::string_view::npos ||
        recipient.find_first_of("<>:/") != std::string_view::npos) {
      return false;
    }
    if (comma == std::string_view::npos) return true;
    path.remove_prefix(comma + 1);
  }
}

}  // namespace

std::string LinkError::display() const {
  switch (kind) {
    case Kind::Empty:
      return "link is empty";
    case Kind::Invalid:
      return "link is not a valid URL: " + detail;
    case Kind::SchemeNotAllowed:
      return "link scheme `" + detail + "` is not allowed (use http, https or mailto)";
    case Kind::NoHost:
      return "link has no host";
  }
  return {};
}

std::string LinkError::debug() const {
  constexpr std::string_view names[] = {"Empty", "Invalid", "SchemeNotAllowed", "NoHost"};
  const std::string_view name = names[static_cast<int>(kind)];
  if (detail.empty()) return std::string(name);
  return std::string(name) + "(" + json::quote_for_message(detail) + ")";
}

std::expected<url::Url, LinkError> check_link(std::string_view text) {
  if (text.empty()) return std::unexpected(LinkError{LinkError::Kind::Empty, {}});
  // Screened here too, not only by the stored-link check: the parser would
  // silently strip spaces and line breaks that the caller then writes out.
  if (has_unsafe_character(text)) return std::unexpected(LinkError::invalid(std::string(screening_detail)));
  auto parsed = url::parse(text);
  if (!parsed) return std::unexpected(LinkError::invalid(std::string(url::display(parsed.error()))));
  if (!valid_percent_escapes(text)) return std::unexpected(LinkError::invalid(std::string(percent_detail)));
  const std::string& scheme = parsed->scheme;
  if (scheme == "http" || scheme == "https") {
    if (!has_explicit_authority(text)) return std::unexpected(LinkError::invalid(std::string(authority_detail)));
    if (!parsed->host || parsed->host->empty()) return std::unexpected(LinkError{LinkError::Kind::NoHost, {}});
  } else if (scheme == "mailto") {
    if (!valid_recipients(*parsed)) return std::unexpected(LinkError::invalid(std::string(recipient_detail)));
  } else {
    return std::unexpected(LinkError{LinkError::Kind::SchemeNotAllowed, scheme});
  }
  return std::move(*parsed);
}

std::expected<void, LinkError> validate_link_text(std::string_view text) {
  auto checked = check_link(text);
  if (!checked) return std::unexpected(std::move(checked.error()));
  return {};
}

}  // namespace lumivale::core
