#include "lumivale/core/text/link.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lumivale::core {
namespace {

// The verdict as one text: "ok" or the refusal's display text.
std::string verdict(std::string_view text) {
  auto checked = validate_link_text(text);
  return checked ? "ok" : checked.error().display();
}

constexpr std::string_view screened = "link is not a valid URL: whitespace, control or non-XML character";
constexpr std::string_view bad_percent = "link is not a valid URL: invalid percent encoding";
constexpr std::string_view no_authority = "link is not a valid URL: http and https require an explicit authority";
constexpr std::string_view no_recipient = "link is not a valid URL: mailto requires a recipient address";

struct Case {
  std::string_view text;
  std::string_view expected;
};

TEST(LinkCheck, web_addresses) {
  const Case cases[] = {
      {"https://example.com", "ok"},
      {"https://example.com/a/b?q=1#top", "ok"},
      {"http://example.com:8080/", "ok"},
      {"https://user:pw@example.com/", "ok"},
      {"https://[::1]/", "ok"},
      {"HTTPS://EXAMPLE.COM/", "ok"},
      {"hTtP://example.com", "ok"},
      {"https://example.com/100%25", "ok"},
      {"https://example.com/%c3%a9", "ok"},
      {"https://example.com/%zz", bad_percent},
      {"https://example.com/%4", bad_percent},
      {"https://example.com/%", bad_percent},
      {"https://example.com/?q=%G1", bad_percent},
      {"https:example.com", no_authority},
      {"https:/example.com", no_authority},
      {"https:///example.com", no_authority},
      {"https://?q", "link is not a valid URL: empty host"},
      {"https:\\\\example.com", no_authority},
      {"https://example.com\\path", no_authority},
      {"https:/\\example.com", no_authority},
      {"https://", "link is not a valid URL: empty host"},
      {"https://exa<mple.com/", "link is not a valid URL: invalid domain character"},
      {"https://example.com:99999/", "link is not a valid URL: invalid port number"},
      {"https://1.2.3.999/", "link is not a valid URL: invalid IPv4 address"},
      {"example.com", "link is not a valid URL: relative URL without a base"},
      {"//example.com", "link is not a valid URL: relative URL without a base"},
  };
  for (const auto& c : cases) EXPECT_EQ(verdict(c.text), c.expected) << c.text;
}

TEST(LinkCheck, other_schemes_are_refused_by_name) {
  const Case cases[] = {
      {"ftp://example.com/file", "link scheme `ftp` is not allowed (use http, https or mailto)"},
      {"file:///etc/passwd", "link scheme `file` is not allowed (use http, https or mailto)"},
      {"JavaScript:alert(1)", "link scheme `javascript` is not allowed (use http, https or mailto)"},
      {"data:text/html,hi", "link scheme `data` is not allowed (use http, https or mailto)"},
      {"ws://example.com", "link scheme `ws` is not allowed (use http, https or mailto)"},
  };
  for (const auto& c : cases) EXPECT_EQ(verdict(c.text), c.expected) << c.text;
}

TEST(LinkCheck, mail_addresses) {
  const Case cases[] = {
      {"mailto:someone@example.com", "ok"},
      {"MAILTO:someone@example.com", "ok"},
      {"mailto:a@example.com,b@example.com", "ok"},
      {"mailto:a@example.com?subject=Hello%20you", "ok"},
      {"mailto:a@example.com#x", "ok"},
      {"mailto:", no_recipient},
      {"mailto:?subject=x", no_recipient},
      {"mailto:someone", no_recipient},
      {"mailto:@example.com", no_recipient},
      {"mailto:someone@", no_recipient},
      {"mailto:a@b@example.com", no_recipient},
      {"mailto:a@example.com,", no_recipient},
      {"mailto:a@example.com,,b@example.com", no_recipient},
      {"mailto://someone@example.com", no_recipient},
      {"mailto:/someone@example.com", no_recipient},
      {"mailto:<a@example.com>", no_recipient},
      {"mailto:a:b@example.com", no_recipient},
      {"mailto:a/b@example.com", no_recipient},
      {"mailto:a%40example.com", no_recipient},
  };
  for (const auto& c : cases) EXPECT_EQ(verdict(c.text), c.expected) << c.text;
}

TEST(LinkCheck, screens_characters_before_parsing) {
  const Case cases[] = {
      {"", "link is empty"},
      {"https://example.com/a b", screened},
      {"https://example.com/a\u00a0b", screened},
      {" https://example.com/", screened},
      {"https://example.com/\t", screened},
      {"https://exa\nmple.com/", screened},
      {"https://example.com/\r", screened},
      {"https://example.com/\v", screened},
      {"https://example.com/\f", screened},
      {std::string_view("https://example.com/\0", 21), screened},
      {"https://example.com/\x7f", screened},
      {"https://example.com/\u0085", screened},
      {"https://example.com/\u009f", screened},
      {"https://example.com/\u2028", screened},
      {"https://example.com/\u3000", screened},
      {"https://example.com/\uffff", screened},
      {"https://example.com/\ufffe", screened},
      {"https://example.com/\xff", screened},          // not UTF-8
      {"https://example.com/\xc3", screened},          // truncated sequence
      {"https://example.com/\xc0\xaf", screened},      // overlong "/"
      {"https://example.com/\xed\xa0\x80", screened},  // surrogate
      {"https://example.com/\u00e9\u200b", "ok"},      // a zero-width space is no White_Space
      {"mailto:a b@example.com", screened},
  };
  for (const auto& c : cases) EXPECT_EQ(verdict(c.text), c.expected) << c.text;
}

// check_link applies the same screening as the stored-link check rather than
// trusting the parser, which strips blanks and line breaks silently.
TEST(LinkCheck, check_link_screens_and_gives_the_parsed_address) {
  auto refused = check_link("https://example.com/\npath");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), LinkError::invalid("whitespace, control or non-XML character"));

  auto empty = check_link("");
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error().kind, LinkError::Kind::Empty);

  auto parsed = check_link("HTTPS://Example.COM:443/a/./b/../c?q#f");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->href(), "https://example.com/a/c?q#f");

  auto scheme = check_link("Ftp://example.com");
  ASSERT_FALSE(scheme.has_value());
  EXPECT_EQ(scheme.error(), (LinkError{LinkError::Kind::SchemeNotAllowed, "ftp"}));
}

TEST(LinkCheck, normalize_link_gives_the_written_back_address_or_the_refusal) {
  const Case cases[] = {
      {"HTTPS://Example.COM:443/a/./b/../c?q#f", "https://example.com/a/c?q#f"},
      {"https://example.com", "https://example.com/"},
      {"https://example.com/%c3%a9 ", screened},
      {"mailto:a@example.com", "mailto:a@example.com"},
      {"a b", screened},
      {"javascript:x", "link scheme `javascript` is not allowed (use http, https or mailto)"},
      {"", "link is empty"},
  };
  for (const auto& c : cases) {
    auto normalized = normalize_link(c.text);
    EXPECT_EQ(normalized ? *normalized : normalized.error().display(), c.expected) << c.text;
  }
}

TEST(LinkCheck, display_and_debug_texts) {
  struct TextCase {
    LinkError error;
    std::string_view display;
    std::string_view debug;
  };
  const TextCase cases[] = {
      {{LinkError::Kind::Empty, {}}, "link is empty", "Empty"},
      {LinkError::invalid("why"), "link is not a valid URL: why", R"(Invalid("why"))"},
      {{LinkError::Kind::SchemeNotAllowed, "gopher"},
       "link scheme `gopher` is not allowed (use http, https or mailto)",
       R"(SchemeNotAllowed("gopher"))"},
      {{LinkError::Kind::NoHost, {}}, "link has no host", "NoHost"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(c.error.display(), c.display);
    EXPECT_EQ(c.error.debug(), c.debug);
  }
}

}  // namespace
}  // namespace lumivale::core
