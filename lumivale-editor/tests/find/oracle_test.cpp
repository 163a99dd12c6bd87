// Case-insensitive find against Python lowering each character alone, over
// Latin, Greek, Cyrillic, dotted I, sharp s, ligatures, emoji and others.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumivale/editor/find/find.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::editor {
namespace {

struct OracleCase {
  std::string text;
  std::string query;
  std::vector<std::pair<std::size_t, std::size_t>> matches;
};

}  // namespace
}  // namespace lumivale::editor

namespace lumivale::json {
template <>
struct Codec<editor::OracleCase> {
  static constexpr std::string_view name = "OracleCase";
  static constexpr auto fields =
      std::make_tuple(field<&editor::OracleCase::text>("text"), field<&editor::OracleCase::query>("query"),
                      field<&editor::OracleCase::matches>("matches"));
};
}  // namespace lumivale::json

namespace lumivale::editor {
namespace {

struct ClosePipe {
  void operator()(std::FILE* pipe) const { pclose(pipe); }
};

TEST(FindOracle, lowering_equals_python_character_by_character) {
  std::unique_ptr<std::FILE, ClosePipe> pipe(popen("python3 " LUMIVALE_FIND_ORACLE, "r"));
  ASSERT_TRUE(pipe);
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
  std::size_t cases = 0;
  for (std::size_t at = 0; at < out.size();) {
    std::size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    auto oracle = json::from_text<OracleCase>(std::string_view(out).substr(at, end - at));
    ASSERT_TRUE(oracle) << oracle.error().display();
    EXPECT_EQ(find_in_text(oracle->text, oracle->query, false), oracle->matches)
        << oracle->text << " / " << oracle->query;
    ++cases;
    at = end + 1;
  }
  EXPECT_GT(cases, 500u);
}

}  // namespace
}  // namespace lumivale::editor
