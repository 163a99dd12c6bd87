// The check of an element's or a run's link: only web addresses (http, https)
// with an explicit host and mail addresses with recipients are admitted, and
// nothing that an XML document or an address bar could not carry verbatim.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "lumivale/url/url.hpp"

namespace lumivale::core {

struct LinkError {
  enum class Kind {
    Empty,             // "link is empty"
    Invalid,           // "link is not a valid URL: " + detail
    SchemeNotAllowed,  // detail: the scheme
    NoHost,            // "link has no host"
  };
  Kind kind = Kind::Empty;
  std::string detail;

  [[nodiscard]] static LinkError invalid(std::string detail) { return {Kind::Invalid, std::move(detail)}; }
  // The user's text of the refusal.
  std::string display() const;
  // The kind and its detail: "SchemeNotAllowed(\"gopher\")", "Empty".
  std::string debug() const;
  friend bool operator==(const LinkError&, const LinkError&) = default;
};

// The whole check, character screening included, giving the parsed address.
[[nodiscard]] std::expected<url::Url, LinkError> check_link(std::string_view text);

// The address a document writes for the link: the checked address in the
// parser's normal form ("HTTPS://Example.COM/a/../b" gives
// "https://example.com/b"), or the refusal.
[[nodiscard]] std::expected<std::string, LinkError> normalize_link(std::string_view text);

// The check used for every stored link.
[[nodiscard]] std::expected<void, LinkError> validate_link_text(std::string_view text);

}  // namespace lumivale::core
