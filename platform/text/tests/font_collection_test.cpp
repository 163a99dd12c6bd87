#include "lumivale/text/font_collection.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "font_files.hpp"
#include "lumivale/text/font.hpp"
#include "lumivale/text/font_file.hpp"

namespace lumivale::text {
namespace {

using testing::font_file;

FontCollection system_collection() { return FontCollection(FontCollection::Options{.system_fonts = true}); }
FontCollection memory_collection() { return FontCollection(FontCollection::Options{.system_fonts = false}); }

// The file a match chose, for system faces and registered ones alike.
std::string chosen_file(const FontCollection& fonts, const FontMatch& match) {
  const auto family = fonts.family(match.family);
  const auto& source = family->faces[match.face].source;
  if (const auto* path = std::get_if<std::string>(&source)) return path->substr(path->rfind('/') + 1);
  return *face_name(match.font, 6);
}

TEST(FontCollection, registers_names_from_the_font_or_the_overrides) {
  auto fonts = memory_collection();
  auto ids = fonts.register_font_data(font_file(testing::dejavu + "DejaVuSans.ttf"));
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(fonts.family(ids[0])->name, "DejaVu Sans");
  // Name id 16 wins over 1 ("Sora ExtraBold").
  auto sora = fonts.register_font_data(font_file(testing::sora + "Sora-ExtraBold.otf"));
  ASSERT_EQ(sora.size(), 1u);
  EXPECT_EQ(fonts.family(sora[0])->name, "Sora");

  auto brand =
      fonts.register_font_data(font_file(testing::dejavu + "DejaVuSans.ttf"), {.family = "Brand", .weight = 700.0f});
  ASSERT_EQ(brand.size(), 1u);
  auto family = fonts.family_by_name("BRAND");
  ASSERT_TRUE(family);
  EXPECT_TRUE(family->registered);
  ASSERT_EQ(family->faces.size(), 1u);
  EXPECT_EQ(family->faces[0].weight, 700.0f);
  EXPECT_EQ(family->faces[0].style, FontStyle::Normal);
  EXPECT_EQ(family->faces[0].width, 1.0f);
  EXPECT_EQ(std::get<blob::Blob>(family->faces[0].source), font_file(testing::dejavu + "DejaVuSans.ttf"));

  EXPECT_FALSE(fonts.remove_face(brand[0], 1.0f, FontStyle::Normal, 400.0f));
  EXPECT_FALSE(fonts.remove_face(brand[0], 1.0f, FontStyle::Italic, 700.0f));
  EXPECT_TRUE(fonts.remove_face(brand[0], 1.0f, FontStyle::Normal, 700.0f));
  EXPECT_FALSE(fonts.family_by_name("Brand"));
  EXPECT_TRUE(fonts.family_by_name("dejavu sans"));
}

TEST(FontCollection, collections_register_every_face_with_its_index) {
  auto fonts = memory_collection();
  auto ids = fonts.register_font_data(font_file(testing::fixtures + "duo.ttc"));
  ASSERT_EQ(ids.size(), 1u);
  auto family = fonts.family(ids[0]);
  ASSERT_EQ(family->faces.size(), 2u);
  EXPECT_EQ(family->faces[0].index, 0u);
  EXPECT_EQ(family->faces[0].weight, 400.0f);
  EXPECT_EQ(family->faces[1].index, 1u);
  EXPECT_EQ(family->faces[1].weight, 700.0f);
  // Another file of the family joins it.
  EXPECT_EQ(fonts.register_font_data(font_file(testing::fixtures + "duo.ttc"), {.family = "Fixture duo"}), ids);
  EXPECT_EQ(fonts.family(ids[0])->faces.size(), 4u);
}

TEST(FontCollection, style_comes_from_fs_selection_only) {
  auto fonts = memory_collection();
  // The italic of this pair says so only in its post table.
  fonts.register_font_data(font_file(testing::fixtures + "slant-regular.ttf"));
  auto ids = fonts.register_font_data(font_file(testing::fixtures + "slant-italic.ttf"));
  auto faces = fonts.family(ids.at(0))->faces;
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[0].style, FontStyle::Normal);
  EXPECT_EQ(faces[1].style, FontStyle::Normal);
  auto italic = fonts.register_font_data(font_file(testing::liberation + "LiberationSans-Italic.ttf"));
  EXPECT_EQ(fonts.family(italic.at(0))->faces.at(0).style, FontStyle::Italic);
  auto oblique = fonts.register_font_data(font_file(testing::dejavu + "DejaVuSans.ttf"), {.style = FontStyle::Oblique});
  EXPECT_EQ(fonts.family(oblique.at(0))->faces.at(0).style, FontStyle::Oblique);
}

TEST(FontCollection, lying_or_truncated_files_give_fewer_faces) {
  const auto bytes = testing::read_bytes(testing::fixtures + "duo.ttc");
  const auto dejavu = testing::read_bytes(testing::dejavu + "DejaVuSans.ttf");
  auto cut = [](const std::vector<std::uint8_t>& from, std::size_t size) {
    return blob::Blob::from_bytes(std::vector<std::uint8_t>(from.begin(), from.begin() + long(size)));
  };
  std::vector<std::uint8_t> many_faces = bytes;
  many_faces[8] = 0x7F;  // a face count of two billion
  struct Case {
    const char* name;
    blob::Blob data;
    std::size_t fewest_faces;
    std::size_t most_faces;
  };
  const Case cases[] = {
      {"empty", blob::Blob::from_bytes({}), 0, 0},
      {"not a font", blob::Blob::from_bytes({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}), 0, 0},
      {"collection header only", cut(bytes, 12), 0, 0},
      {"second face's directory cut", cut(bytes, 20), 0, 0},
      // Offsets read from the faces' own bytes: at most 256 entries are tried.
      {"a collection that claims two billion faces", blob::Blob::from_bytes(many_faces), 2, 256},
      {"directory only", cut(dejavu, 12 + 16 * 20), 0, 0},
      {"cut before its head table", cut(dejavu, dejavu.size() / 2), 0, 0},
      {"cut in its post table", cut(dejavu, 700000), 1, 1},
  };
  for (const auto& c : cases) {
    auto fonts = memory_collection();
    std::size_t faces = 0;
    for (FamilyId id : fonts.register_font_data(c.data)) {
      faces += fonts.family(id)->faces.size();
      EXPECT_TRUE(fonts.match(id, {}));
    }
    EXPECT_GE(faces, c.fewest_faces) << c.name;
    EXPECT_LE(faces, c.most_faces) << c.name;
  }
}

TEST(FontCollection, sees_only_the_configured_system_fonts) {
  auto fonts = system_collection();
  const std::vector<std::string> expected = {
      "DejaVu Sans",   "DejaVu Sans Mono", "DejaVu Serif",    "Fixture Colour",   "Fixture Duo",
      "Fixture Slant", "Liberation Mono",  "Liberation Sans", "Liberation Serif", "Noto Color Emoji",
  };
  EXPECT_EQ(fonts.family_names(), expected);
  struct Case {
    GenericFamily generic;
    std::optional<std::string> family;
  };
  const Case cases[] = {
      {GenericFamily::SansSerif, "DejaVu Sans"},      {GenericFamily::Serif, "DejaVu Serif"},
      {GenericFamily::Monospace, "DejaVu Sans Mono"}, {GenericFamily::Emoji, "Noto Color Emoji"},
      {GenericFamily::Fangsong, std::nullopt},
  };
  for (const auto& c : cases) {
    auto id = fonts.generic_family(c.generic);
    std::optional<std::string> name;
    if (id) name = fonts.family(*id)->name;
    EXPECT_EQ(name, c.family) << generic_family_keyword(c.generic);
  }
  EXPECT_FALSE(memory_collection().generic_family(GenericFamily::SansSerif));
}

TEST(FontCollection, registered_families_hide_system_families_of_the_same_name) {
  auto fonts = system_collection();
  const FamilyId system_id = *fonts.family_id("DejaVu Serif");
  auto ids = fonts.register_font_data(font_file(testing::liberation + "LiberationSerif-Regular.ttf"),
                                      {.family = "dejavu serif"});
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_NE(ids[0], system_id);
  EXPECT_EQ(fonts.family_id("DejaVu Serif"), ids[0]);
  EXPECT_EQ(fonts.generic_family(GenericFamily::Serif), ids[0]);
  auto names = fonts.family_names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "DejaVu Serif"), 0);
  EXPECT_EQ(names.front(), "dejavu serif");
  EXPECT_EQ(fonts.family(system_id)->faces.size(), 2u);  // still there by id

  fonts.remove_registered();
  EXPECT_EQ(fonts.family_id("DejaVu Serif"), system_id);
  EXPECT_FALSE(fonts.family(ids[0]));
  EXPECT_EQ(fonts.family_names().size(), 10u);
}

TEST(FontCollection, matches_by_the_css_rules) {
  auto fonts = system_collection();
  auto inter = fonts.register_font_data(font_file(testing::inter_roman)).at(0);
  for (const char* file : {"Thin", "ExtraLight", "Light", "Regular", "Medium", "SemiBold", "Bold", "ExtraBold"}) {
    fonts.register_font_data(font_file(testing::jetbrains + "JetBrainsMono-" + file + ".ttf"));
  }
  const FamilyId jetbrains = *fonts.family_id("JetBrains Mono");
  const FamilyId dejavu = *fonts.family_id("DejaVu Sans");
  const FamilyId liberation = *fonts.family_id("Liberation Sans");
  struct Case {
    FamilyId family;
    FontQuery query;
    std::string file;
    std::optional<float> synthesis;
    std::vector<std::int16_t> coords;
  };
  const Case cases[] = {
      {dejavu, {.weight = 700}, "DejaVuSans-Bold.ttf", std::nullopt, {}},
      {dejavu, {.weight = 400}, "DejaVuSans.ttf", std::nullopt, {}},
      {dejavu, {.weight = 600}, "DejaVuSans-Bold.ttf", std::nullopt, {}},
      {dejavu, {.weight = 450}, "DejaVuSans.ttf", std::nullopt, {}},
      {dejavu, {.weight = 400, .style = FontStyle::Italic}, "DejaVuSans.ttf", 14.0f, {}},
      {liberation, {.style = FontStyle::Italic}, "LiberationSans-Italic.ttf", std::nullopt, {}},
      {liberation, {.weight = 700, .style = FontStyle::Oblique}, "LiberationSans-BoldItalic.ttf", std::nullopt, {}},
      {inter, {.weight = 700}, "Inter", std::nullopt, {9831}},
      {inter, {.weight = 400, .style = FontStyle::Italic}, "Inter", 14.0f, {0}},
      {inter, {.weight = 1000}, "Inter", std::nullopt, {16384}},
      {jetbrains, {.weight = 500}, "JetBrainsMono-Medium", std::nullopt, {}},
      {jetbrains, {.weight = 450}, "JetBrainsMono-Medium", std::nullopt, {}},
      {jetbrains, {.weight = 350}, "JetBrainsMono-Light", std::nullopt, {}},
      {jetbrains, {.weight = 550}, "JetBrainsMono-SemiBold", std::nullopt, {}},
      {jetbrains, {.weight = 950}, "JetBrainsMono-ExtraBold", std::nullopt, {}},
      {jetbrains, {.weight = 50}, "JetBrainsMono-Thin", std::nullopt, {}},
  };
  for (const auto& c : cases) {
    auto match = fonts.match(c.family, c.query);
    ASSERT_TRUE(match) << c.file;
    EXPECT_EQ(chosen_file(fonts, *match), c.file) << c.file << " at " << c.query.weight;
    EXPECT_EQ(match->synthetic_oblique, c.synthesis) << c.file;
    EXPECT_EQ(match->coords, c.coords) << c.file << " at " << c.query.weight;
  }
}

TEST(FontCollection, narrower_faces_come_first_for_normal_widths) {
  auto fonts = memory_collection();
  const auto regular = font_file(testing::dejavu + "DejaVuSans.ttf");
  const auto bold = font_file(testing::dejavu + "DejaVuSans-Bold.ttf");
  const FamilyId id = fonts.register_font_data(regular, {.family = "W", .width = 0.75f}).at(0);
  fonts.register_font_data(bold, {.family = "W", .width = 1.25f});
  EXPECT_EQ(fonts.match(id, {.width = 1.0f})->font.blob, regular);
  EXPECT_EQ(fonts.match(id, {.width = 1.125f})->font.blob, bold);
  EXPECT_EQ(fonts.match(id, {.width = 0.5f})->font.blob, regular);
}

TEST(FontCollection, falls_back_per_character) {
  auto fonts = system_collection();
  const FamilyId colour = *fonts.family_id("Fixture Colour");
  const FamilyId liberation = *fonts.family_id("Liberation Sans");
  const FamilyChoice list[] = {colour, GenericFamily::Monospace};
  struct Case {
    char32_t c;
    std::optional<std::string> family;
  };
  const Case cases[] = {
      {U'A', "Fixture Colour"},                                              // the first family has it
      {U'b', "DejaVu Sans Mono"},                                            // the next family
      {U'\u0416', "DejaVu Sans Mono"}, {U'\U0001F600', "Noto Color Emoji"},  // found by coverage
      {U'\u4E2D', std::nullopt},                                             // no font has it
  };
  for (const auto& c : cases) {
    auto match = fonts.match_character(list, c.c, {});
    std::optional<std::string> family;
    if (match) family = fonts.family(match->family)->name;
    EXPECT_EQ(family, c.family) << std::uint32_t(c.c);
  }
  // With no listed family that has it, the sans-serif family comes before coverage.
  const FamilyChoice only_colour[] = {colour};
  EXPECT_EQ(fonts.match_character(only_colour, U'b', {})->family, fonts.generic_family(GenericFamily::SansSerif));
  const FamilyChoice liberation_first[] = {liberation};
  EXPECT_EQ(fonts.match_character(liberation_first, U'b', {.weight = 700})->family, liberation);
}

TEST(FontCollection, revisions_change_with_the_registered_fonts) {
  auto fonts = memory_collection();
  auto other = memory_collection();
  std::vector<std::uint64_t> seen{fonts.revision(), other.revision()};
  const auto ids = fonts.register_font_data(font_file(testing::dejavu + "DejaVuSans.ttf"), {.family = "Brand"});
  seen.push_back(fonts.revision());
  EXPECT_FALSE(fonts.remove_face(ids.at(0), 1.0f, FontStyle::Italic, 400.0f));  // nothing removed
  EXPECT_EQ(fonts.revision(), seen.back());
  EXPECT_TRUE(fonts.remove_face(ids.at(0), 1.0f, FontStyle::Normal, 400.0f));
  seen.push_back(fonts.revision());
  fonts.remove_registered();
  seen.push_back(fonts.revision());
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

TEST(FontCollection, system_fonts_are_shared_between_threads) {
  std::vector<std::optional<FamilyId>> ids(4);
  std::vector<std::thread> threads;
  for (auto& id : ids) {
    threads.emplace_back([&id] {
      auto fonts = system_collection();
      auto match = fonts.match(*fonts.family_id("DejaVu Sans"), {.weight = 700});
      if (match && Font::open(match->font)) id = match->family;
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& id : ids) EXPECT_EQ(id, ids[0]);
  EXPECT_TRUE(ids[0]);
}

TEST(GenericFamily, keywords_round_trip_exactly) {
  for (std::size_t i = 0; i < generic_family_count; ++i) {
    const auto generic = static_cast<GenericFamily>(i);
    EXPECT_EQ(parse_generic_family(generic_family_keyword(generic)), generic);
  }
  EXPECT_FALSE(parse_generic_family("Sans-Serif"));
  EXPECT_FALSE(parse_generic_family("sans"));
}

}  // namespace
}  // namespace lumivale::text
