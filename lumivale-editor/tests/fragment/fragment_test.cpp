#include "lumivale/editor/fragment/fragment.hpp"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "../editor/editor_support.hpp"
#include "../slides/template_source_support.hpp"
#include "lumivale/editor/editor/undo.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::editor {
namespace {

using testing::element_id;
using testing::slide_id;

const testing::MapTemplates no_templates;

core::Element image(std::uint64_t n, std::string asset) {
  core::Element element = testing::icon(n);
  element.kind = core::ImageElement{.asset = std::move(asset)};
  return element;
}

core::Element text(std::uint64_t n, std::string content) {
  core::Element element = testing::icon(n);
  element.kind = core::TextElement{.content = std::move(content)};
  return element;
}

core::Element grouped(core::Element element, std::uint64_t group) {
  element.group = core::Ulid{9, group};
  return element;
}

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

const std::string deck_text = ulid::to_text(core::Ulid{3, 1});
const std::string slide_text = ulid::to_text(slide_id(1).value);

Fragment sample() {
  return {std::vector<core::Element>{image(1, "assets/a.png"), text(2, "Hello")},
          deck_text,
          slide_id(1),
          {{"assets/a.png", std::string("PNG\0bytes", 9)}, {"assets/b.png", ""}},
          {{slide_id(1), {1, 2, 3, 255}}}};
}

TEST(FragmentPayload, RoundTrips) {
  const Fragment elements = sample();
  EXPECT_EQ(decode_fragment_payload(encode_fragment_payload(elements)), elements);
  const Fragment slides{
      std::vector<core::Slide>{testing::free_slide(4, {text(3, "x")})}, deck_text, slide_id(4), {}, {}};
  const std::string bytes = encode_fragment_payload(slides);
  EXPECT_EQ(decode_fragment_payload(bytes), slides);
  EXPECT_EQ(bytes.find("theme_backgrounds"), std::string::npos) << "left out when empty";
}

TEST(FragmentPayload, ReaderTakesEveryForm) {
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

TEST(FragmentPayload, RefusesWhatIsNotExactlyOnePayload) {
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

TEST(FragmentPlainText, TextsAndTables) {
  core::Element table = testing::icon(5);
  core::TableElement cells;
  cells.rows = {{{.text = "a"}, {.text = "b"}}, {{.text = "c"}, {.text = "d"}}};
  table.kind = cells;
  Fragment fragment = sample();
  fragment.content = std::vector<core::Element>{text(1, "Hello"), text(2, " \u00A0\n"), image(3, "x"), table};
  EXPECT_EQ(fragment_plain_text(fragment), "Hello\n\na\tb\nc\td");
  fragment.content =
      std::vector<core::Slide>{testing::free_slide(1, {text(1, "One")}), testing::free_slide(2, {text(2, "Two")})};
  EXPECT_EQ(fragment_plain_text(fragment), "One\n\nTwo");
}

TEST(Clipboard, PrivateBlockFirstTextOnlyWithoutIt) {
  const std::string block = encode_fragment_payload(sample());
  EXPECT_EQ(fragment_clipboard_forms(sample()).payload, block);
  EXPECT_EQ(fragment_clipboard_forms(sample()).plain_text, "Hello");
  EXPECT_EQ(std::get<Fragment>(clipboard_paste(block, "Hello")), sample());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(clipboard_paste("garbage", block)))
      << "a block that is no fragment pastes nothing, and the text is never read as one";
  EXPECT_EQ(std::get<std::string>(clipboard_paste(std::nullopt, "Hello")), "Hello");
}

class FragmentEditTest : public ::testing::Test {
 protected:
  FragmentEditTest()
      : state_(open_editor(testing::deck_of({testing::free_slide(
                               1, {grouped(image(1, "assets/a.png"), 1), grouped(text(2, "Hello"), 1),
                                   grouped(text(3, "World"), 1), text(4, "x")})}),
                           {{"assets/a.png", "A"}})) {}

  const std::vector<core::Element>& elements() const { return state_.deck.slides[0].elements; }
  std::vector<core::Element> pasted() const {
    std::vector<core::Element> out;
    for (const auto& id : state_.selected_ids) out.push_back(*testing::find(state_.deck.slides[0], id));
    return out;
  }

  EditorState state_;
};

TEST_F(FragmentEditTest, GroupsTravelWholeOrNotAtAll) {
  state_.selected_ids = {element_id(2), element_id(1)};
  auto part = copy_selected_elements_fragment(state_);
  ASSERT_TRUE(part);
  const auto& copied = std::get<std::vector<core::Element>>(part->content);
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(copied[0].id, element_id(1)) << "slide order";
  EXPECT_FALSE(copied[0].group || copied[1].group);
  EXPECT_EQ(part->assets, (core::AssetMap{{"assets/a.png", "A"}}));

  state_.selected_ids = {element_id(1), element_id(2), element_id(3)};
  auto whole = copy_selected_elements_fragment(state_);
  ASSERT_TRUE(whole);
  paste_fragment(state_, *whole, no_templates);
  const auto copies = pasted();
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_TRUE(copies[0].group && copies[0].group == copies[1].group && copies[1].group == copies[2].group);
  EXPECT_NE(copies[0].group, elements()[0].group) << "a new group";

  state_.selected_ids.clear();
  EXPECT_FALSE(copy_selected_elements_fragment(state_));
}

TEST_F(FragmentEditTest, SameSlidePasteShiftsUnlessTheOriginalsAreGone) {
  state_.selected_ids = {element_id(4)};
  const Fragment fragment = *copy_selected_elements_fragment(state_);
  EXPECT_TRUE(paste_fragment(state_, fragment, no_templates).empty()) << "nothing new in the bundle";
  const auto first = pasted();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_NE(first[0].id, element_id(4));
  EXPECT_EQ(first[0].transform.x, elements()[3].transform.x + 10.0);
  EXPECT_EQ(first[0].transform.y, elements()[3].transform.y + 10.0);
  EXPECT_EQ(history_depth(state_), 1u) << "one step";
  EXPECT_FALSE(state_.slide_focus);

  state_.selected_ids = {element_id(4)};
  delete_selected_elements(state_);
  paste_fragment(state_, fragment, no_templates);
  EXPECT_EQ(pasted()[0].transform.x, 10.0) << "in the originals' place";
}

TEST_F(FragmentEditTest, AcrossDecksPicturesAreReusedOrRenamed) {
  core::Element taken = image(2, "assets/b.png");
  const Fragment fragment{std::vector<core::Element>{image(1, "assets/a.png"), taken},
                          ulid::to_text(core::Ulid{8, 8}),
                          slide_id(1),
                          {{"assets/a.png", "SAME"}, {"assets/b.png", "NEW"}},
                          {}};
  EditorState other = open_editor(testing::deck_of({testing::free_slide(1, {image(1, "assets/x.png")})}),
                                  {{"assets/x.png", "SAME"}, {"assets/b.png", "OLD"}});
  EXPECT_EQ(paste_fragment(other, fragment, no_templates), std::vector<std::string>{"assets/b-2.png"});
  const auto& slide = other.deck.slides[0];
  ASSERT_EQ(other.selected_ids.size(), 2u);
  EXPECT_EQ(testing::find(slide, other.selected_ids[0])->kind.as<core::ImageElement>()->asset, "assets/x.png");
  EXPECT_EQ(testing::find(slide, other.selected_ids[1])->kind.as<core::ImageElement>()->asset, "assets/b-2.png");
  EXPECT_EQ(testing::find(slide, other.selected_ids[0])->transform.x, 10.0) << "another deck: no shift";
  EXPECT_EQ(other.assets.at("assets/b.png"), "OLD");
}

TEST_F(FragmentEditTest, APayloadPlantsNoSideFiles) {
  const std::string outline = "assets/.lumivale/outline.json";
  const Fragment fragment{
      std::vector<core::Element>{image(1, outline)},
      deck_text,
      slide_id(9),
      {{outline, "{\"planted\":1}"}, {"assets/.lumivale/protections.json", "{}"}, {"assets/unused.png", "U"}},
      {}};
  const auto added = paste_fragment(state_, fragment, no_templates);
  EXPECT_EQ(added, std::vector<std::string>{"assets/outline.json"});
  EXPECT_EQ(state_.assets.size(), 2u);
  EXPECT_FALSE(state_.assets.contains(outline));
  EXPECT_EQ(pasted()[0].kind.as<core::ImageElement>()->asset, "assets/outline.json");
}

TEST(CopySlideFragment, BoundSlideCarriesItsThemeBackground) {
  EditorState state = open_editor(testing::deck_with_cover(), {{"assets/unrelated.png", "U"}});
  const auto fragment = copy_slide_fragment(state);
  ASSERT_TRUE(fragment);
  EXPECT_EQ(fragment->theme_backgrounds,
            (std::map<core::SlideId, core::Color>{{slide_id(1), state.deck.theme.colors.background}}));
  EXPECT_EQ(std::get<std::vector<core::Slide>>(fragment->content), std::vector{state.deck.slides[0]});
  EXPECT_TRUE(fragment->assets.empty());
  EXPECT_EQ(fragment->source_slide, slide_id(1));
}

TEST(CopySlideFragment, ABoundSlideTravelsWithEveryPictureItShows) {
  core::Deck deck = testing::deck_of({});
  core::template_store_insert(deck.templates, "library", testing::album_template());
  core::Slide slide = testing::free_slide(1);
  core::TemplateBinding binding{.pack = "library", .id = "album"};
  binding.slots["hero"] = core::SlotValue(std::string("assets/hero.png"));
  binding.slots["S"] = core::SlotValue(std::vector<core::SlotRecord>{{{"pic", "assets/p.png"}}});
  slide.template_binding = core::SlideTemplate(std::move(binding));
  auto made = core::instantiate_template_without_hook(slide, testing::album_template(), deck.theme);
  ASSERT_TRUE(made);
  deck.slides.push_back(std::move(*made));
  const core::AssetMap pictures = {{"assets/hero.png", "H"}, {"assets/lit.png", "T"}, {"assets/logo.png", "L"},
                                   {"assets/p.png", "P"}};
  core::AssetMap bundle = pictures;
  bundle.emplace("assets/unrelated.png", "U");
  const EditorState source = open_editor(std::move(deck), std::move(bundle));
  const auto copied = decode_fragment_payload(encode_fragment_payload(*copy_slide_fragment(source)));
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->assets, pictures);

  EditorState target = open_editor(testing::deck_of({testing::free_slide(1)}), {});
  const testing::MapTemplates library("library", testing::album_template());
  EXPECT_EQ(paste_fragment(target, *copied, library).size(), pictures.size());
  ASSERT_EQ(target.deck.slides.size(), 2u);
  EXPECT_EQ(testing::keyed(target.deck.slides[1], "S[0].pic")->kind.as<core::ImageElement>()->asset, "assets/p.png");
  EXPECT_TRUE(core::find_deck_template(target.deck.templates, "library", "album"));
}

}  // namespace
}  // namespace lumivale::editor
