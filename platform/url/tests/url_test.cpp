#include "lumivale/url/url.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "lumivale/json/value.hpp"

namespace lumivale::url {
namespace {

json::Value load_cases() {
  const char* dir = std::getenv("LUMIVALE_FIXTURES");
  std::string path = std::string(dir ? dir : LUMIVALE_FIXTURES) + "/url_cases.json";
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  auto value = json::parse(text.str());
  if (!value) ADD_FAILURE() << "cannot read " << path;
  return value ? std::move(*value) : json::Value();
}

std::string member(const json::Object& row, std::string_view key) {
  const auto* value = row.find(key);
  return value && value->is_string() ? std::string(value->as_string()) : "<missing " + std::string(key) + ">";
}

// Every input of the table parses as Node's URL parses it, getter by getter,
// or fails where Node throws.
TEST(UrlParse, agrees_with_node_on_the_recorded_table) {
  json::Value table = load_cases();
  ASSERT_TRUE(table.is_object());
  const auto* cases = table.as_object().find("cases");
  ASSERT_TRUE(cases && cases->is_array());
  EXPECT_GT(cases->as_array().size(), 200u);
  for (const auto& entry : cases->as_array()) {
    const auto& row = entry.as_object();
    const std::string input = member(row, "input");
    SCOPED_TRACE("input: " + input);
    auto url = parse(input);
    if (row.contains("failure")) {
      EXPECT_FALSE(url.has_value()) << "parsed as " << url->href();
      continue;
    }
    ASSERT_TRUE(url.has_value()) << "refused: " << display(url.error());
    EXPECT_EQ(url->href(), member(row, "href"));
    EXPECT_EQ(url->protocol(), member(row, "protocol"));
    EXPECT_EQ(url->username, member(row, "username"));
    EXPECT_EQ(url->password, member(row, "password"));
    EXPECT_EQ(url->host_and_port(), member(row, "host"));
    EXPECT_EQ(url->hostname(), member(row, "hostname"));
    EXPECT_EQ(url->port_text(), member(row, "port"));
    EXPECT_EQ(url->pathname(), member(row, "pathname"));
    EXPECT_EQ(url->search(), member(row, "search"));
    EXPECT_EQ(url->hash(), member(row, "hash"));
    // The written form reads back to itself.
    auto again = parse(url->href());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->href(), url->href());
  }
}

// Hosts needing Unicode IDNA are refused with their own error, never taken
// for something else.
TEST(UrlParse, refuses_hosts_that_need_unicode_idna) {
  json::Value table = load_cases();
  ASSERT_TRUE(table.is_object());
  const auto* cases = table.as_object().find("idna");
  ASSERT_TRUE(cases && cases->is_array());
  for (const auto& entry : cases->as_array()) {
    const std::string input = member(entry.as_object(), "input");
    SCOPED_TRACE("input: " + input);
    auto url = parse(input);
    ASSERT_FALSE(url.has_value());
    EXPECT_EQ(url.error(), ParseError::IdnaUnsupported);
  }
}

TEST(UrlParse, names_the_fault) {
  struct Case {
    std::string_view input;
    ParseError error;
    std::string_view text;
    std::string_view name;
  };
  const Case cases[] = {
      {"example.com", ParseError::RelativeWithoutBase, "relative URL without a base", "RelativeWithoutBase"},
      {"", ParseError::RelativeWithoutBase, "relative URL without a base", "RelativeWithoutBase"},
      {"https://", ParseError::EmptyHost, "empty host", "EmptyHost"},
      {"https://user@/", ParseError::EmptyHost, "empty host", "EmptyHost"},
      {"https://h:65536/", ParseError::InvalidPort, "invalid port number", "InvalidPort"},
      {"https://h:8x/", ParseError::InvalidPort, "invalid port number", "InvalidPort"},
      {"https://1.2.3.256/", ParseError::InvalidIpv4, "invalid IPv4 address", "InvalidIpv4"},
      {"https://[1::2::3]/", ParseError::InvalidIpv6, "invalid IPv6 address", "InvalidIpv6"},
      {"https://a<b/", ParseError::InvalidDomainCharacter, "invalid domain character", "InvalidDomainCharacter"},
      {"https://xn--bcher-kva.de/", ParseError::IdnaUnsupported, "internationalized domain names are not supported",
       "IdnaUnsupported"},
  };
  for (const auto& c : cases) {
    auto url = parse(c.input);
    ASSERT_FALSE(url.has_value()) << c.input;
    EXPECT_EQ(url.error(), c.error) << c.input;
    EXPECT_EQ(display(url.error()), c.text) << c.input;
    EXPECT_EQ(debug(url.error()), c.name) << c.input;
  }
}

TEST(UrlParse, keeps_opaque_and_hierarchical_paths_apart) {
  auto mail = parse("mailto:a@b.example,c@d.example?subject=x");
  ASSERT_TRUE(mail.has_value());
  EXPECT_TRUE(mail->opaque_path);
  EXPECT_FALSE(mail->host.has_value());
  EXPECT_EQ(mail->pathname(), "a@b.example,c@d.example");
  EXPECT_EQ(mail->query, "subject=x");

  auto empty_host = parse("foo://");
  ASSERT_TRUE(empty_host.has_value());
  EXPECT_EQ(empty_host->host, "");
  EXPECT_TRUE(empty_host->path.empty());

  auto file = parse("file:///C:/x");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->host, "");
  EXPECT_EQ(file->path, (std::vector<std::string>{"C:", "x"}));
}

}  // namespace
}  // namespace lumivale::url
