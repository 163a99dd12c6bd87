// The fragment's clipboard forms: the private payload written and read back,
// the payloads refused, and the plain text beside it.
#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "fragment_support.hpp"
#include "lumivale/editor/clipboard/fragment.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::editor {
namespace {

using testing::deck_text;
using testing::image_of;
using testing::slide_id;
using testing::text_of;

std::string u32(std::uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
          static_cast<char>(v >> 24)};
}

// A payload around a header text and the bytes that follow it.
std::string payload(std::string_view header, std::string_view tail = {}, std::uint32_t version = 1) {
  std::string out("LMVCLIP\0", 8);
  out += u32(version) + u32(static_cast<std::uint32_t>(header.size()));
  out.append(header).append(tail);
  return out;
}

const std::string slide_text = ulid::to_text(slide_id(1).value);

Fragment sample() {
  return {std::vector<core::Element>{image_of(1, "assets/a.png"), text_of(2, "Hello")},
          deck_text,
          slide_id(1),
          {{"assets/a.png", std::string("PNG\0bytes", 9)}, {"assets/b.png", ""}},
          {{slide_id(1), {1, 2, 3, 255}}}};
}

TEST(FragmentPayload, round_trips) {
  const Fragment elements = sample();
  EXPECT_EQ(decode_fragment_payload(encode_fragment_payload(elements)), elements);
  const Fragment slides{
      std::vector<core::Slide>{testing::free_slide(4, {text_of(3, "x")})}, deck_text, slide_id(4), {}, {}};
  const std::string bytes = encode_fragment_payload(slides);
  EXPECT_EQ(decode_fragment_payload(bytes), slides);
  EXPECT_EQ(bytes.find("theme_backgrounds"), std::string::npos) << "left out when empty";
}

TEST(FragmentPayload, reader_takes_every_form) {
  const std::string deck = "\"source_deck\":\"" + deck_text + "\"";
  const std::string slide = "\"source_slide\":\"" + slide_text + "\"";
  const std::string assets = R"("assets":[{"path":"assets/a.png","len":2}])";
  const std::string cases[] = {
      "{" + deck + "," + slide + R"(,"content":{"type":"elements","items":[]},)" + assets + "}",
      "{" + assets + R"(,"content":{"items":[],"type":"elements"},)" + slide + "," + deck + "}",
      "{" + deck + "," + slide + R"(,"content":["elements",[]],)" + assets + R"(,"theme_backgrounds":{}} )",
  };
  for (const std::string& header : cases) {
    const auto fragment = decode_fragment_payload(payload(header, "ab"));
    ASSERT_TRUE(fragment) << header;
    EXPECT_EQ(fragment->assets, (core::AssetMap{{"assets/a.png", "ab"}})) << header;
    EXPECT_EQ(fragment->source_slide, slide_id(1)) << header;
    EXPECT_TRUE(fragment->theme_backgrounds.empty()) << header;
  }
}

TEST(FragmentPayload, refuses_what_is_not_exactly_one_payload) {
  const std::string good = encode_fragment_payload(sample());
  const std::string head = "{\"source_deck\":\"" + deck_text + "\",\"source_slide\":\"" + slide_text +
                           R"(","content":{"type":"elements","items":[]})";
  std::string version_2 = good;
  version_2[8] = 2;
  std::string long_header = good;
  long_header.replace(12, 4, u32(static_cast<std::uint32_t>(good.size() - 15)));
  std::string oversized = payload(head + R"(,"assets":[{"path":"assets/a","len":67108864}]})");
  oversized.resize(max_fragment_payload + 1, 'x');
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"short", good.substr(0, 15)},
      {"another tag", "LMVCLIQ" + good.substr(7)},
      {"version 2", version_2},
      {"a header longer than the rest", long_header},
      {"an asset longer than the bytes left", payload(head + R"(,"assets":[{"path":"assets/a","len":3}]})", "ab")},
      {"one extra byte", good + "x"},
      {"no assets", payload(head + "}")},
      {"text after the header", payload(head + R"(,"assets":[]} x)")},
      {"an unknown content type", payload(R"({"source_deck":"","source_slide":")" + slide_text +
                                          R"(","content":{"type":"shapes","items":[]},"assets":[]})")},
      {"a background keyed by no id",
       payload(head + R"(,"assets":[],"theme_backgrounds":{"x":{"r":1,"g":2,"b":3,"a":4}}})")},
      {"oversized", oversized},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_fragment_payload(c.bytes), std::nullopt) << c.name;
}

TEST(FragmentPlainText, texts_and_tables) {
  core::Element table = testing::icon(5);
  core::TableElement cells;
  cells.rows = {{{.text = "a"}, {.text = "b"}}, {{.text = "c"}, {.text = "d"}}};
  table.kind = cells;
  Fragment fragment = sample();
  fragment.content = std::vector<core::Element>{text_of(1, "Hello"), text_of(2, " \u00A0\n"), image_of(3, "x"), table};
  EXPECT_EQ(fragment_plain_text(fragment), "Hello\n\na\tb\nc\td");
  fragment.content = std::vector<core::Slide>{testing::free_slide(1, {text_of(1, "One")}),
                                              testing::free_slide(2, {text_of(2, "Two")})};
  EXPECT_EQ(fragment_plain_text(fragment), "One\n\nTwo");
}

TEST(Clipboard, private_block_first_text_only_without_it) {
  const std::string block = encode_fragment_payload(sample());
  EXPECT_EQ(fragment_clipboard_forms(sample()).payload, block);
  EXPECT_EQ(fragment_clipboard_forms(sample()).plain_text, "Hello");
  EXPECT_EQ(std::get<Fragment>(clipboard_paste(block, "Hello")), sample());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(clipboard_paste("garbage", block)))
      << "a block that is no fragment pastes nothing, and the text is never read as one";
  EXPECT_EQ(std::get<std::string>(clipboard_paste(std::nullopt, "Hello")), "Hello");
}

}  // namespace
}  // namespace lumivale::editor
