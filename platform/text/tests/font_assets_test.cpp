#include "lumivale/text/font_assets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace lumivale::text {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(IsDeckFontAsset, takes_otf_and_ttf_files_under_the_fonts_folder) {
  struct Case {
    const char* path;
    bool font;
  };
  const Case cases[] = {
      {"assets/fonts/Inter.TTF", true},
      {"assets/fonts/sub/x.otf", true},
      {"assets/fonts/Brand.TTF", true},
      {"assets/fonts/x.OtF", true},
      {"assets/fonts/.ttf", true},
      {"assets/fonts/a.b.ttf", true},
      {"assets/fonts/x.woff2", false},
      {"assets/fonts/readme", false},
      {"assets/font/x.ttf", false},
      {"Assets/fonts/x.ttf", false},
      {"assets/Fonts/brand.ttf", false},
      {"assets/fonts/", false},
      {"assets/fonts/brand", false},
      {"assets/fonts/x.ttf2", false},
      {"assets/fonts/x.tt", false},
      {"assets/fonts/x.ttf/readme", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_deck_font_asset(c.path), c.font) << c.path;
}

// A face directory holding the named tables, each 4 bytes of zeros.
Bytes face(std::initializer_list<const char*> tags, std::size_t at = 0) {
  Bytes out = {0, 1, 0, 0, 0, std::uint8_t(tags.size()), 0, 0, 0, 0, 0, 0};
  std::size_t data = at + 12 + 16 * tags.size();
  for (const char* tag : tags) {
    out.insert(out.end(), tag, tag + 4);
    const std::uint32_t fields[] = {0, std::uint32_t(data), 4};
    for (std::uint32_t value : fields) {
      for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
    }
    data += 4;
  }
  out.resize(out.size() + 4 * tags.size());
  return out;
}

// A collection header claiming `claimed` faces, followed by the faces.
Bytes collection(std::uint32_t claimed, const std::vector<std::initializer_list<const char*>>& faces) {
  Bytes out = {'t', 't', 'c', 'f', 0, 1, 0, 0};
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(claimed >> shift));
  const std::size_t header = 12 + 4 * faces.size();
  std::vector<Bytes> built;
  std::size_t at = header;
  for (const auto& tags : faces) {
    built.push_back(face(tags, at));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(at >> shift));
    at += built.back().size();
  }
  for (const auto& bytes : built) out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

FontData data_of(Bytes bytes, std::uint32_t index = 0) {
  return FontData{blob::Blob::from_bytes(std::move(bytes)), index};
}

// The tags of a face directory at `at` as text.
std::string tags_at(const FontData& font, std::size_t at) {
  std::string tags;
  const auto bytes = font.blob.bytes();
  const std::size_t count = bytes[at + 5];
  for (std::size_t i = 0; i < count; ++i) {
    tags.append(reinterpret_cast<const char*>(bytes.data()) + at + 12 + 16 * i, 4);
    tags += ' ';
  }
  return tags;
}

TEST(FontOutlineFacts, hides_bitmap_strikes_of_faces_with_outlines) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::uint32_t index;
    bool copied;
    std::vector<std::pair<std::size_t, std::string>> directories;  // of the result
  };
  const Bytes bitmaps_then_outlines = collection(2, {{"EBLC", "EBDT"}, {"glyf", "EBLC", "EBDT"}});
  const std::size_t second = 12 + 8 + 12 + 16 * 2 + 8;
  const Case cases[] = {
      {"glyf with both strike tables", face({"EBDT", "EBLC", "glyf"}), 0, true, {{0, "EBDt EBLc glyf "}}},
      {"CFF with data but no location", face({"CFF ", "EBDT"}), 0, true, {{0, "CFF  EBDt "}}},
      {"CFF2 with both", face({"CFF2", "EBLC", "EBDT"}), 0, true, {{0, "CFF2 EBLc EBDt "}}},
      {"bitmaps only", face({"EBLC", "EBDT"}), 0, false, {{0, "EBLC EBDT "}}},
      {"outlines only", face({"glyf", "loca"}), 0, false, {{0, "glyf loca "}}},
      {"second face patched, first asked",
       bitmaps_then_outlines,
       0,
       true,
       {{20, "EBLC EBDT "}, {second, "glyf EBLc EBDt "}}},
      {"second face patched, second asked",
       bitmaps_then_outlines,
       1,
       true,
       {{20, "EBLC EBDT "}, {second, "glyf EBLc EBDt "}}},
      {"short collection", Bytes{'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0}, 0, false, {}},
  };
  for (const auto& c : cases) {
    const FontData input = data_of(c.bytes, c.index);
    const FontData result = font_outline_facts(input);
    EXPECT_EQ(result.index, c.index) << c.name;
    EXPECT_EQ(result.blob != input.blob, c.copied) << c.name;
    ASSERT_EQ(result.blob.size(), input.blob.size()) << c.name;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < input.blob.size(); ++i) differing += input.blob.bytes()[i] != result.blob.bytes()[i];
    for (const auto& [at, tags] : c.directories) EXPECT_EQ(tags_at(result, at), tags) << c.name;
    // Only the last letters of the renamed tags change.
    EXPECT_EQ(differing > 0, c.copied) << c.name;
    EXPECT_LE(differing, 2u) << c.name;
  }
}

TEST(FontOutlineFacts, reads_at_most_256_collection_entries_and_none_outside_the_data) {
  // 300 entries: the first 256 point outside the data, the rest at a face with outlines and bitmaps.
  Bytes bytes = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0x03, 0xE8};
  const std::size_t at = 12 + 4 * 300;
  for (std::size_t i = 0; i < 300; ++i) {
    const std::uint32_t offset = i < 256 ? 0xFFFFFF00u : std::uint32_t(at);
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(std::uint8_t(offset >> shift));
  }
  const Bytes patched = face({"glyf", "EBLC"}, at);
  bytes.insert(bytes.end(), patched.begin(), patched.end());
  const FontData input = data_of(bytes, 260);
  EXPECT_EQ(font_outline_facts(input), input);
}

TEST(FontOutlineFacts, answers_from_its_cache_until_32_other_fonts_fill_it) {
  const FontData input = data_of(face({"glyf", "EBLC", "EBDT"}));
  const FontData first = font_outline_facts(input);
  ASSERT_NE(first.blob, input.blob);
  EXPECT_EQ(font_outline_facts(input), first);
  EXPECT_EQ(font_outline_facts(FontData{input.blob, 3}), (FontData{first.blob, 3}));
  std::vector<FontData> others;
  for (int i = 0; i < 32; ++i) others.push_back(font_outline_facts(data_of(face({"glyf", "EBDT"}))));
  const FontData again = font_outline_facts(input);
  EXPECT_NE(again.blob, first.blob);
  EXPECT_NE(again.blob, input.blob);
  EXPECT_TRUE(std::equal(first.blob.bytes().begin(), first.blob.bytes().end(), again.blob.bytes().begin()));
}

TEST(FontOutlineFacts, threads_asking_at_once_share_the_first_copy_entered) {
  for (int round = 0; round < 20; ++round) {
    const FontData input = data_of(face({"glyf", "EBLC", "EBDT"}));
    FontData seen[2];
    std::thread other([&] { seen[1] = font_outline_facts(input); });
    seen[0] = font_outline_facts(input);
    other.join();
    // Both may analyse, but the first copy entered is the one both get.
    const FontData kept = font_outline_facts(input);
    EXPECT_NE(kept.blob, input.blob);
    EXPECT_EQ(seen[0], kept);
    EXPECT_EQ(seen[1], kept);
  }
}

}  // namespace
}  // namespace lumivale::text
