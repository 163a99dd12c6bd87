#include "lumivale/url/url.hpp"

#include <array>
#include <cstddef>

#include "lumivale/base/ascii.hpp"
#include "lumivale/base/hex.hpp"

namespace lumivale::url {
namespace {

// The state machine reads UTF-8 bytes one at a time: every rule that looks at
// a character looks at an ASCII one, and percent-encoding a code point's UTF-8
// bytes one by one gives the standard's result.
constexpr int eof = -1;

// Bytes come as ints so that eof (-1) and the bytes >= 0x80 fall in no ASCII class.
bool is_alpha(int c) { return c >= 0 && base::is_ascii_alpha(static_cast<char>(c)); }
bool is_digit(int c) { return c >= 0 && base::is_ascii_digit(static_cast<char>(c)); }
bool is_hex(int c) { return c >= 0 && base::is_hex_digit(static_cast<char>(c)); }

enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };

bool in_set(unsigned char c, EncodeSet set) {
  if (c < 0x20 || c > 0x7E) return true;
  switch (set) {
    case EncodeSet::C0Control:
      return false;
    case EncodeSet::Fragment:
      return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::Query:
      return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
    case EncodeSet::SpecialQuery:
      return in_set(c, EncodeSet::Query) || c == '\'';
    case EncodeSet::Path:
      return in_set(c, EncodeSet::Query) || c == '?' || c == '`' || c == '{' || c == '}';
    case EncodeSet::Userinfo:
      return in_set(c, EncodeSet::Path) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' ||
             (c >= '[' && c <= '^') || c == '|';
  }
  return false;
}

void encode_byte(std::string& out, char byte, EncodeSet set) {
  auto c = static_cast<unsigned char>(byte);
  if (!in_set(c, set)) {
    out.push_back(byte);
    return;
  }
  out.push_back('%');
  base::append_hex(out, c, base::upper_hex_digits);
}

std::string encode(std::string_view text, EncodeSet set) {
  std::string out;
  for (char c : text) encode_byte(out, c, set);
  return out;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && is_hex(text[i + 1]) && is_hex(text[i + 2])) {
      out.push_back(static_cast<char>(base::hex_digit_value(text[i + 1]) * 16 + base::hex_digit_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

bool is_forbidden_host(char c) {
  switch (c) {
    case '\0':
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain(char c) {
  auto u = static_cast<unsigned char>(c);
  return is_forbidden_host(c) || u < 0x20 || c == '%' || u == 0x7F;
}

// --- IPv4 ---------------------------------------------------------------

// A part of a dotted address in decimal, octal ("0" prefix) or hex ("0x").
// Values beyond 32 bits saturate; they fail later.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    part.remove_prefix(2);
    radix = 16;
  } else if (part.size() >= 2 && part[0] == '0') {
    part.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : part) {
    int digit;
    if (radix == 16 && is_hex(c)) {
      digit = base::hex_digit_value(c);
    } else if (is_digit(c) && c - '0' < radix) {
      digit = c - '0';
    } else {
      return std::nullopt;
    }
    value =
        value > (std::uint64_t{1} << 40) ? value : value * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
  }
  return value;
}

bool ends_in_number(std::string_view domain) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    auto dot = domain.find('.', start);
    parts.push_back(domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  auto last = parts.back();
  bool digits = !last.empty();
  for (char c : last) digits = digits && is_digit(c);
  return digits || parse_ipv4_number(last).has_value();
}

std::expected<std::string, ParseError> parse_ipv4(std::string_view domain) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    auto dot = domain.find('.', start);
    parts.push_back(domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::unexpected(ParseError::InvalidIpv4);
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto n = parse_ipv4_number(part);
    if (!n) return std::unexpected(ParseError::InvalidIpv4);
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::unexpected(ParseError::InvalidIpv4);
  }
  std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::unexpected(ParseError::InvalidIpv4);
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (!out.empty()) out.push_back('.');
    out += std::to_string((address >> shift) & 0xFF);
  }
  return out;
}

// --- IPv6 ---------------------------------------------------------------

std::expected<std::string, ParseError> parse_ipv6(std::string_view input) {
  std::array<std::uint16_t, 8> address{};
  int piece = 0;
  std::optional<int> compress;
  std::size_t p = 0;
  auto at = [&](std::size_t i) -> int { return i < input.size() ? static_cast<unsigned char>(input[i]) : eof; };
  auto fail = std::unexpected(ParseError::InvalidIpv6);
  if (at(p) == ':') {
    if (at(p + 1) != ':') return fail;
    p += 2;
    compress = ++piece;
  }
  while (at(p) != eof) {
    if (piece == 8) return fail;
    if (at(p) == ':') {
      if (compress) return fail;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    while (length < 4 && is_hex(at(p))) {
      value = value * 16 + static_cast<unsigned>(base::hex_digit_value(static_cast<char>(at(p))));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      if (length == 0) return fail;
      p -= static_cast<std::size_t>(length);
      if (piece > 6) return fail;
      int numbers_seen = 0;
      while (at(p) != eof) {
        std::optional<unsigned> ipv4_piece;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return fail;
          }
        }
        if (!is_digit(at(p))) return fail;
        while (is_digit(at(p))) {
          unsigned number = static_cast<unsigned>(at(p) - '0');
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return fail;
          } else {
            ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255) return fail;
          ++p;
        }
        address[static_cast<std::size_t>(piece)] =
            static_cast<std::uint16_t>(address[static_cast<std::size_t>(piece)] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return fail;
      break;
    }
    if (at(p) == ':') {
      ++p;
      if (at(p) == eof) return fail;
    } else if (at(p) != eof) {
      return fail;
    }
    address[static_cast<std::size_t>(piece)] = static_cast<std::uint16_t>(value);
    ++piece;
  }
  if (compress) {
    int swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[static_cast<std::size_t>(piece)], address[static_cast<std::size_t>(*compress + swaps - 1)]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return fail;
  }

  // The first longest run of two or more zero pieces becomes "::".
  int best_start = -1, best_length = 1;
  for (int i = 0; i < 8;) {
    int j = i;
    while (j < 8 && address[static_cast<std::size_t>(j)] == 0) ++j;
    if (j - i > best_length) {
      best_start = i;
      best_length = j - i;
    }
    i = j == i ? i + 1 : j;
  }
  std::string out = "[";
  for (int i = 0; i < 8; ++i) {
    if (i == best_start) {
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    unsigned v = address[static_cast<std::size_t>(i)];
    std::string hex;
    do {
      hex.insert(hex.begin(), base::lower_hex_digits[v & 0xF]);
      v >>= 4;
    } while (v != 0);
    out += hex;
    if (i != 7) out.push_back(':');
  }
  out.push_back(']');
  return out;
}

// --- hosts --------------------------------------------------------------

std::expected<std::string, ParseError> parse_host(std::string_view input, bool opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']' || input.size() < 2) return std::unexpected(ParseError::InvalidIpv6);
    return parse_ipv6(input.substr(1, input.size() - 2));
  }
  if (opaque) {
    for (char c : input) {
      if (is_forbidden_host(c)) return std::unexpected(ParseError::InvalidDomainCharacter);
    }
    return encode(input, EncodeSet::C0Control);
  }
  std::string domain = percent_decode(input);
  // ASCII domains without punycode labels: domain-to-ASCII is lower-casing.
  for (char& c : domain) {
    if (static_cast<unsigned char>(c) >= 0x80) return std::unexpected(ParseError::IdnaUnsupported);
    c = base::ascii_lower(c);
  }
  for (std::size_t start = 0; start <= domain.size();) {
    if (domain.compare(start, 4, "xn--") == 0) return std::unexpected(ParseError::IdnaUnsupported);
    auto dot = domain.find('.', start);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (domain.empty()) return std::unexpected(ParseError::EmptyHost);
  for (char c : domain) {
    if (is_forbidden_domain(c)) return std::unexpected(ParseError::InvalidDomainCharacter);
  }
  if (ends_in_number(domain)) return parse_ipv4(domain);
  return domain;
}

// --- paths --------------------------------------------------------------

bool is_single_dot(std::string_view s) { return s == "." || base::equals_ignoring_ascii_case(s, "%2e"); }
bool is_double_dot(std::string_view s) {
  return s == ".." || base::equals_ignoring_ascii_case(s, ".%2e") || base::equals_ignoring_ascii_case(s, "%2e.") ||
         base::equals_ignoring_ascii_case(s, "%2e%2e");
}

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) { return is_windows_drive_letter(s) && s[1] == ':'; }

void shorten_path(Url& url) {
  if (url.scheme == "file" && url.path.size() == 1 && is_normalized_windows_drive_letter(url.path[0])) return;
  if (!url.path.empty()) url.path.pop_back();
}

enum class State {
  SchemeStart,
  Scheme,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  PathOrAuthority,
  Authority,
  Host,
  Port,
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

std::string preprocess(std::string_view input) {
  auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
  std::string out;
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

}  // namespace

std::string_view display(ParseError error) {
  switch (error) {
    case ParseError::RelativeWithoutBase:
      return "relative URL without a base";
    case ParseError::EmptyHost:
      return "empty host";
    case ParseError::InvalidPort:
      return "invalid port number";
    case ParseError::InvalidIpv4:
      return "invalid IPv4 address";
    case ParseError::InvalidIpv6:
      return "invalid IPv6 address";
    case ParseError::InvalidDomainCharacter:
      return "invalid domain character";
    case ParseError::IdnaUnsupported:
      return "internationalized domain names are not supported";
  }
  return "invalid URL";
}

std::string_view debug(ParseError error) {
  switch (error) {
    case ParseError::RelativeWithoutBase:
      return "RelativeWithoutBase";
    case ParseError::EmptyHost:
      return "EmptyHost";
    case ParseError::InvalidPort:
      return "InvalidPort";
    case ParseError::InvalidIpv4:
      return "InvalidIpv4";
    case ParseError::InvalidIpv6:
      return "InvalidIpv6";
    case ParseError::InvalidDomainCharacter:
      return "InvalidDomainCharacter";
    case ParseError::IdnaUnsupported:
      return "IdnaUnsupported";
  }
  return "Invalid";
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool Url::is_special() const { return is_special_scheme(scheme); }

std::expected<Url, ParseError> parse(std::string_view raw) {
  const std::string input = preprocess(raw);
  Url url;
  State state = State::SchemeStart;
  std::string buffer;
  bool at_sign_seen = false, inside_brackets = false, password_token_seen = false;
  auto at = [&](std::size_t i) -> int { return i < input.size() ? static_cast<unsigned char>(input[i]) : eof; };
  auto remaining_starts_with = [&](std::size_t pointer, char c) { return at(pointer + 1) == c; };
  auto fail = [](ParseError e) { return std::unexpected(e); };

  // `pointer` runs one past the end to see EOF; "pointer--" steps are
  // written as re-reading the same position.
  for (std::size_t pointer = 0; pointer <= input.size(); ++pointer) {
    const int c = at(pointer);
    bool special = url.is_special();
    switch (state) {
      case State::SchemeStart:
        if (is_alpha(c)) {
          buffer.push_back(base::ascii_lower(static_cast<char>(c)));
          state = State::Scheme;
        } else {
          return fail(ParseError::RelativeWithoutBase);
        }
        break;
      case State::Scheme:
        if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
          buffer.push_back(base::ascii_lower(static_cast<char>(c)));
        } else if (c == ':') {
          url.scheme = std::move(buffer);
          buffer.clear();
          if (url.scheme == "file") {
            state = State::File;
          } else if (url.is_special()) {
            state = State::SpecialAuthoritySlashes;
          } else if (remaining_starts_with(pointer, '/')) {
            state = State::PathOrAuthority;
            ++pointer;
          } else {
            url.opaque_path = true;
            url.path.assign(1, std::string());
            state = State::OpaquePath;
          }
        } else {
          return fail(ParseError::RelativeWithoutBase);
        }
        break;
      case State::SpecialAuthoritySlashes:
        state = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && remaining_starts_with(pointer, '/')) {
          ++pointer;
        } else {
          --pointer;
        }
        break;
      case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state = State::Authority;
          --pointer;
        }
        break;
      case State::PathOrAuthority:
        if (c == '/') {
          state = State::Authority;
        } else {
          state = State::Path;
          --pointer;
        }
        break;
      case State::Authority:
        if (c == '@') {
          if (at_sign_seen) buffer.insert(0, "%40");
          at_sign_seen = true;
          for (char b : buffer) {
            if (b == ':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            encode_byte(password_token_seen ? url.password : url.username, b, EncodeSet::Userinfo);
          }
          buffer.clear();
        } else if (c == eof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          if (at_sign_seen && buffer.empty()) return fail(ParseError::EmptyHost);
          pointer -= buffer.size() + 1;
          buffer.clear();
          state = State::Host;
        } else {
          buffer.push_back(static_cast<char>(c));
        }
        break;
      case State::Host:
        if (c == ':' && !inside_brackets) {
          if (buffer.empty()) return fail(ParseError::EmptyHost);
          auto host = parse_host(buffer, !special);
          if (!host) return fail(host.error());
          url.host = std::move(*host);
          buffer.clear();
          state = State::Port;
        } else if (c == eof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          --pointer;
          if (special && buffer.empty()) return fail(ParseError::EmptyHost);
          auto host = parse_host(buffer, !special);
          if (!host) return fail(host.error());
          url.host = std::move(*host);
          buffer.clear();
          state = State::PathStart;
        } else {
          if (c == '[') inside_brackets = true;
          if (c == ']') inside_brackets = false;
          buffer.push_back(static_cast<char>(c));
        }
        break;
      case State::Port:
        if (is_digit(c)) {
          buffer.push_back(static_cast<char>(c));
        } else if (c == eof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          if (!buffer.empty()) {
            std::uint32_t port = 0;
            for (char d : buffer) {
              port = port * 10 + static_cast<std::uint32_t>(d - '0');
              if (port > 65535) return fail(ParseError::InvalidPort);
            }
            if (default_port(url.scheme) == port) {
              url.port.reset();
            } else {
              url.port = static_cast<std::uint16_t>(port);
            }
            buffer.clear();
          }
          state = State::PathStart;
          --pointer;
        } else {
          return fail(ParseError::InvalidPort);
        }
        break;
      case State::File:
        url.host = std::string();
        if (c == '/' || c == '\\') {
          state = State::FileSlash;
        } else {
          state = State::Path;
          --pointer;
        }
        break;
      case State::FileSlash:
        if (c == '/' || c == '\\') {
          state = State::FileHost;
        } else {
          state = State::Path;
          --pointer;
        }
        break;
      case State::FileHost:
        if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
          --pointer;
          if (is_windows_drive_letter(buffer)) {
            // A drive letter, not a host: the path state takes the buffer as
            // it is.
            state = State::Path;
          } else if (buffer.empty()) {
            url.host = std::string();
            state = State::PathStart;
          } else {
            auto host = parse_host(buffer, false);
            if (!host) return fail(host.error());
            url.host = *host == "localhost" ? std::string() : std::move(*host);
            buffer.clear();
            state = State::PathStart;
          }
        } else {
          buffer.push_back(static_cast<char>(c));
        }
        break;
      case State::PathStart:
        if (special) {
          state = State::Path;
          if (c != '/' && c != '\\') --pointer;
        } else if (c == '?') {
          url.query = std::string();
          state = State::Query;
        } else if (c == '#') {
          url.fragment = std::string();
          state = State::Fragment;
        } else if (c != eof) {
          state = State::Path;
          if (c != '/') --pointer;
        }
        break;
      case State::Path:
        if (c == eof || c == '/' || (special && c == '\\') || c == '?' || c == '#') {
          bool slash = c == '/' || (special && c == '\\');
          if (is_double_dot(buffer)) {
            shorten_path(url);
            if (!slash) url.path.emplace_back();
          } else if (is_single_dot(buffer) && !slash) {
            url.path.emplace_back();
          } else if (!is_single_dot(buffer)) {
            if (url.scheme == "file" && url.path.empty() && is_windows_drive_letter(buffer)) buffer[1] = ':';
            url.path.push_back(buffer);
          }
          buffer.clear();
          if (c == '?') {
            url.query = std::string();
            state = State::Query;
          } else if (c == '#') {
            url.fragment = std::string();
            state = State::Fragment;
          }
        } else {
          encode_byte(buffer, static_cast<char>(c), EncodeSet::Path);
        }
        break;
      case State::OpaquePath:
        if (c == '?') {
          url.query = std::string();
          state = State::Query;
        } else if (c == '#') {
          url.fragment = std::string();
          state = State::Fragment;
        } else if (c != eof) {
          encode_byte(url.path[0], static_cast<char>(c), EncodeSet::C0Control);
        }
        break;
      case State::Query:
        if (c == '#' || c == eof) {
          *url.query += encode(buffer, special ? EncodeSet::SpecialQuery : EncodeSet::Query);
          buffer.clear();
          if (c == '#') {
            url.fragment = std::string();
            state = State::Fragment;
          }
        } else {
          buffer.push_back(static_cast<char>(c));
        }
        break;
      case State::Fragment:
        if (c != eof) encode_byte(*url.fragment, static_cast<char>(c), EncodeSet::Fragment);
        break;
    }
  }
  // Scheme start or scheme state at the end of the input: there was no ":".
  if (state == State::SchemeStart || state == State::Scheme) return fail(ParseError::RelativeWithoutBase);
  return url;
}

std::string Url::protocol() const { return scheme + ":"; }

std::string Url::hostname() const { return host.value_or(std::string()); }

std::string Url::port_text() const { return port ? std::to_string(*port) : std::string(); }

std::string Url::host_and_port() const {
  if (!host) return {};
  return port ? *host + ":" + std::to_string(*port) : *host;
}

std::string Url::pathname() const {
  if (opaque_path) return path.empty() ? std::string() : path[0];
  std::string out;
  for (const auto& segment : path) {
    out.push_back('/');
    out += segment;
  }
  return out;
}

std::string Url::search() const { return query && !query->empty() ? "?" + *query : std::string(); }

std::string Url::hash() const { return fragment && !fragment->empty() ? "#" + *fragment : std::string(); }

std::string Url::href() const {
  std::string out = scheme + ":";
  if (host) {
    out += "//";
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) out += ":" + password;
      out.push_back('@');
    }
    out += host_and_port();
  } else if (!opaque_path && path.size() > 1 && path[0].empty()) {
    // Keeps "//" at the start of a host-less path from reading as an authority.
    out += "/.";
  }
  out += pathname();
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

}  // namespace lumivale::url
