#include "lumivale/core/text/link.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "lumivale/base/hex.hpp"
#include "lumivale/base/try.hpp"
#include "lumivale/base/utf8.hpp"
#include "lumivale/core/text/text_util.hpp"
#include "lumivale/json/error.hpp"

namespace lumivale::core {
namespace {

constexpr std::string_view screening_detail = "whitespace, control or non-XML character";
constexpr std::string_view percent_detail = "invalid percent encoding";
constexpr std::string_view authority_detail = "http and https require an explicit authority";
constexpr std::string_view recipient_detail = "mailto requires a recipient address";

// White space, C0 and C1 controls, U+FFFE and U+FFFF, and bytes that are not
// UTF-8 (which no XML document carries either).
bool has_unsafe_character(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const base::Utf8Char c = base::decode_utf8(text, at);
    const char32_t v = c.code_point;
    if (!c.valid || is_white_space(v) || v <= 0x1F || (v >= 0x7F && v <= 0x9F) || v == 0xFFFE || v == 0xFFFF) {
      return true;
    }
    at += c.length;
  }
  return false;
}

bool valid_percent_escapes(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 2 >= text.size() || !base::is_hex_digit(text[i + 1]) || !base::is_hex_digit(text[i + 2])) return false;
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

std::expected<std::string, LinkError> normalize_link(std::string_view text) {
  const url::Url url = LUMIVALE_TRY(check_link(text));
  return url.href();
}

std::expected<void, LinkError> validate_link_text(std::string_view text) {
  LUMIVALE_TRY(check_link(text));
  return {};
}

}  // namespace lumivale::core
