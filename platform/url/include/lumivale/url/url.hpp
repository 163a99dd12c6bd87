// Absolute URLs parsed by the WHATWG URL Standard's basic URL parser (no base
// URL), serialised the way browsers and Node's `URL` give them back.
//
//   auto url = url::parse("HTTPS://Example.com:443/a/../b?q#f");
//   url->href();      // "https://example.com/b?q#f"
//   url->hostname();  // "example.com"
//
// Hosts are ASCII only: a domain that holds a non-ASCII character after
// percent-decoding, or a label starting with "xn--", is refused with
// `ParseError::IdnaUnsupported` (no Unicode IDNA tables here). Input is taken as
// UTF-8; its non-ASCII bytes are percent-encoded one by one where the standard
// encodes the code point.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumivale::url {

enum class ParseError {
  RelativeWithoutBase,  // no scheme: only absolute URLs are parsed
  EmptyHost,            // a special URL, or credentials, without a host
  InvalidPort,          // not digits, or above 65535
  InvalidIpv4,          // a host ending in a number that is no IPv4 address
  InvalidIpv6,          // a bracketed host that is no IPv6 address
  InvalidDomainCharacter,
  IdnaUnsupported,  // a non-ASCII or "xn--" domain
};

// "relative URL without a base", "empty host", "invalid port number", ...
std::string_view display(ParseError error);
// The enumerator's name: "RelativeWithoutBase", "EmptyHost", ...
std::string_view debug(ParseError error);

struct Url {
  std::string scheme;    // lower case, without the ":"
  std::string username;  // percent-encoded
  std::string password;
  // The serialised host: a domain, dotted IPv4, "[v6]", an opaque host, or
  // empty (file URLs, "foo://"). Absent: no authority at all ("mailto:x").
  std::optional<std::string> host;
  std::optional<std::uint16_t> port;  // never the scheme's default port
  // An opaque path ("mailto:a@b" holds "a@b") is one text not split at "/".
  bool opaque_path = false;
  std::vector<std::string> path;  // segments; a single item when opaque
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  // The getters of the URL API.
  std::string href() const;
  std::string protocol() const;       // "https:"
  std::string host_and_port() const;  // the API's `host`
  std::string hostname() const;
  std::string port_text() const;
  std::string pathname() const;
  std::string search() const;  // "" for an absent or empty query
  std::string hash() const;

  bool is_special() const;
  friend bool operator==(const Url&, const Url&) = default;
};

[[nodiscard]] std::expected<Url, ParseError> parse(std::string_view input);

// 80 for http and ws, 443 for https and wss, 21 for ftp.
std::optional<std::uint16_t> default_port(std::string_view scheme);

}  // namespace lumivale::url
