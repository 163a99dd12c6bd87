#include "lumivale/render/text/text_context.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include "lumivale/text/font.hpp"
#include "lumivale/text/font_file.hpp"

namespace lumivale::render {
namespace {

const std::string fixtures = std::string(LUMIVALE_TEXT_FIXTURES) + "/";

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

blob::Blob file_blob(const std::string& path) {
  const std::string bytes = read_file(path);
  return blob::Blob::copy_of(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::uint32_t u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
         bytes[at + 3];
}

// Shared by the tests: a context costs a scan of the system fonts.
TextContext& shared_context() {
  static TextContext context = new_text_context();
  return context;
}

bool registered(const TextContext& context, const std::string& family) {
  auto info = context.fonts.family_by_name(family);
  return info && info->registered;
}

std::vector<text::FontStyle> styles_of_source(const text::FamilyInfo& family, const std::string& bytes) {
  std::vector<text::FontStyle> styles;
  for (const auto& face : family.faces) {
    const auto* data = std::get_if<blob::Blob>(&face.source);
    if (data && std::string(data->bytes().begin(), data->bytes().end()) == bytes) styles.push_back(face.style);
  }
  return styles;
}

TEST(TextContext, registers_only_deck_font_assets) {
  const std::string font = read_file(fixtures + "colr-v0.ttf");
  const struct {
    const char* path;
    bool registers;
  } cases[] = {
      {"assets/fonts/Brand.TTF", true},    {"assets/fonts/x.OtF", true},  {"assets/Fonts/brand.ttf", false},
      {"assets/fonts/brand.woff2", false}, {"assets/fonts/brand", false},
  };
  auto& context = shared_context();
  for (const auto& c : cases) {
    load_text_fonts(context, {{c.path, font}});
    EXPECT_EQ(registered(context, "Fixture Colour"), c.registers) << c.path;
  }
  load_text_fonts(context, {});
}

TEST(TextContext, loading_replaces_the_deck_fonts) {
  auto& context = shared_context();
  const auto builtin_only = context.fonts.family_names();
  const core::AssetMap deck = {{"assets/fonts/colour.ttf", read_file(fixtures + "colr-v0.ttf")}};
  load_text_fonts(context, deck);
  const auto once = context.fonts.family_names();
  load_text_fonts(context, deck);
  EXPECT_EQ(context.fonts.family_names(), once);
  EXPECT_TRUE(registered(context, "Fixture Colour"));
  load_text_fonts(context, {});
  EXPECT_FALSE(registered(context, "Fixture Colour"));
  EXPECT_EQ(context.fonts.family_names(), builtin_only);
}

TEST(TextContext, built_in_families_come_from_the_installed_files) {
  const struct {
    const char* family;
    std::vector<float> weights;
  } cases[] = {
      {"Sora", {100, 200, 300, 400, 600, 700, 800}},
      {"Inter", {400}},
      {"JetBrains Mono", {100, 200, 300, 400, 500, 600, 700, 800}},
  };
  for (const auto& c : cases) {
    auto family = shared_context().fonts.family_by_name(c.family);
    ASSERT_TRUE(family && family->registered) << c.family;
    std::vector<float> weights;
    for (const auto& face : family->faces) {
      EXPECT_EQ(face.style, text::FontStyle::Normal) << c.family;
      weights.push_back(face.weight);
    }
    std::ranges::sort(weights);
    EXPECT_EQ(weights, c.weights) << c.family;
  }
}

TEST(TextContext, deck_family_gets_its_italic_face_repaired) {
  auto& context = shared_context();
  const std::string regular = read_file(fixtures + "slant-regular.ttf");
  const std::string italic = read_file(fixtures + "slant-italic.ttf");
  load_text_fonts(context, {{"assets/fonts/a.ttf", regular}, {"assets/fonts/b.ttf", italic}});
  auto family = context.fonts.family_by_name("Fixture Slant");
  ASSERT_TRUE(family);
  // The repaired system family of the same name stays out: only the deck's two faces.
  EXPECT_EQ(family->faces.size(), 2u);
  EXPECT_EQ(styles_of_source(*family, regular), std::vector{text::FontStyle::Normal});
  EXPECT_EQ(styles_of_source(*family, italic), std::vector{text::FontStyle::Italic});
  load_text_fonts(context, {});
}

TEST(TextContext, system_family_is_repaired_once_per_process) {
  auto& context = shared_context();
  const auto& repairs = system_font_style_repairs(context.fonts);
  EXPECT_EQ(&repairs, context.system_repairs);
  auto fixture = std::ranges::find_if(
      repairs, [](const RepairedFamily& f) { return std::ranges::find(f.names, "Fixture Slant") != f.names.end(); });
  ASSERT_NE(fixture, repairs.end());
  auto family = context.fonts.family_by_name("Fixture Slant");
  ASSERT_TRUE(family && family->registered);
  EXPECT_EQ(std::ranges::count(family->faces, text::FontStyle::Italic, &text::FaceInfo::style), 1);
}

TEST(FontStyles, repaired_family_skips_excluded_names_in_any_case) {
  const RepairedFamily repaired{
      {"FIXTURE slant"},
      {{text::FontData{file_blob(fixtures + "slant-italic.ttf"), 0}, text::FontStyle::Italic, 1.0f, 400.0f}}};
  const struct {
    std::set<std::string, std::less<>> excluded;
    bool registers;
  } cases[] = {{{"fixture slant"}, false}, {{"fixture"}, true}, {{}, true}};
  for (const auto& c : cases) {
    text::FontCollection fonts(text::FontCollection::Options{.system_fonts = false});
    register_repaired_family(fonts, repaired, c.excluded);
    EXPECT_EQ(fonts.family_id("fixture slant").has_value(), c.registers);
  }
}

TEST(FontStyles, repair_marks_only_a_minority_of_equal_upright_faces) {
  const struct {
    const char* name;
    std::vector<std::string> files;
    std::optional<std::vector<text::FontStyle>> styles;  // nothing: unchanged
  } cases[] = {
      {"pair",
       {"slant-regular.ttf", "slant-italic.ttf"},
       std::vector{text::FontStyle::Normal, text::FontStyle::Italic}},
      {"italic only", {"slant-italic.ttf", "slant-italic.ttf"}, std::nullopt},
      {"single", {"slant-italic.ttf"}, std::nullopt},
  };
  for (const auto& c : cases) {
    text::FontCollection fonts(text::FontCollection::Options{.system_fonts = false});
    for (const auto& file : c.files) fonts.register_font_data(file_blob(fixtures + file), {.family = "Family"});
    auto faces = repair_font_styles(fonts, *fonts.family_by_name("Family"));
    ASSERT_EQ(faces.has_value(), c.styles.has_value()) << c.name;
    if (!faces) continue;
    std::vector<text::FontStyle> styles;
    for (const auto& face : *faces) styles.push_back(face.style);
    EXPECT_EQ(styles, *c.styles) << c.name;
  }
}

TEST(FontStyles, italic_by_the_faces_own_tables) {
  const struct {
    std::string path;
    bool italic;
  } cases[] = {
      {fixtures + "slant-regular.ttf", false},
      {fixtures + "slant-italic.ttf", true},  // post angle only
      {"/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf", true},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false},
      {fixtures + "OFL.txt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_italic_face({file_blob(c.path), 0}), c.italic) << c.path;
}

TEST(FontStyles, standalone_face_copies_a_face_out_of_a_collection) {
  const text::FontData source{file_blob(fixtures + "duo.ttc"), 1};
  auto face = standalone_face(source, text::FaceInfo{.weight = 700.0f}, false);
  ASSERT_TRUE(face);
  EXPECT_NE(face->source_id(), source.blob.id());
  EXPECT_EQ(face->weight, 700.0f);
  const auto bytes = face->data.blob.bytes();
  EXPECT_EQ(text::face_count(bytes), 1u);
  const std::uint32_t count = bytes[4] << 8 | bytes[5];
  std::uint32_t expected = 12 + 16 * count;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t offset = u32(bytes, 12 + 16 * i + 8);
    EXPECT_EQ(offset, expected);
    expected += (u32(bytes, 12 + 16 * i + 12) + 3) / 4 * 4;
  }
  EXPECT_EQ(bytes.size(), expected);
  EXPECT_EQ(text::Font::open(face->data)->glyph_count(), text::Font::open(source)->glyph_count());

  const text::FontData single{file_blob(fixtures + "slant-italic.ttf"), 0};
  auto same = standalone_face(single, text::FaceInfo{}, true);
  ASSERT_TRUE(same);
  EXPECT_EQ(same->source_id(), single.blob.id());
  EXPECT_EQ(same->style, text::FontStyle::Italic);
}

TEST(TextContext, resolves_family_names) {
  const struct {
    const char* name;
    std::optional<std::string> family;
  } cases[] = {
      {"Sans-Serif", "DejaVu Sans"},
      {"Inter", "Inter"},
      {"inter", "Inter"},
      {"No Such Family", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_font_family(shared_context(), c.name), c.family) << c.name;
    EXPECT_EQ(font_family_available(shared_context(), c.name), c.family.has_value()) << c.name;
  }
}

}  // namespace
}  // namespace lumivale::render
