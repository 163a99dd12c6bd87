// Fonts and hand-made glyph runs of the PDF text tests: one glyph per
// character (its nominal glyph), placed by the font's advances.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/base/utf8.hpp"
#include "lumivale/render/paint/painter.hpp"
#include "lumivale/text/font.hpp"

namespace lumivale::render::pdf::testing {

inline text::FontData font_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_FALSE(bytes.empty()) << path;
  return {blob::Blob::from_bytes(std::move(bytes)), 0};
}

inline const text::FontData& dejavu() {
  static const text::FontData font = font_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  return font;
}

inline const text::FontData& inter() {
  static const text::FontData font = font_file("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf");
  return font;
}

inline const text::FontData& emoji() {
  static const text::FontData font = font_file("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
  return font;
}

inline text::FontData fixture_font(std::string_view name) {
  return font_file(std::string(LUMIVALE_FIXTURES) + "/fonts/" + std::string(name));
}

// A copy of the font with another OS/2 fsType: 0x0002 refuses embedding.
inline text::FontData with_fs_type(const text::FontData& font, std::uint16_t fs_type) {
  std::vector<std::uint8_t> bytes(font.blob.bytes().begin(), font.blob.bytes().end());
  const auto os2 = text::face_table(font, text::tag("OS/2"));
  const auto at = static_cast<std::size_t>(os2.data() - font.blob.data()) + 8;
  bytes[at] = static_cast<std::uint8_t>(fs_type >> 8);
  bytes[at + 1] = static_cast<std::uint8_t>(fs_type);
  return {blob::Blob::from_bytes(std::move(bytes)), font.index};
}

// A run and the lists it borrows; change them, then take draw(). A copy
// borrows its own texts.
struct TestRun {
  std::vector<Glyph> glyphs;
  std::vector<std::string> text_storage;
  std::vector<std::string_view> texts;
  GlyphRunDraw base;

  TestRun() = default;
  TestRun(const TestRun& other) : glyphs(other.glyphs), text_storage(other.text_storage), base(other.base) {
    const auto count = static_cast<std::ptrdiff_t>(std::min(other.texts.size(), text_storage.size()));
    texts.assign(text_storage.begin(), text_storage.begin() + count);
  }
  TestRun& operator=(const TestRun& other) {
    if (this != &other) *this = TestRun(other);
    return *this;
  }
  TestRun(TestRun&&) noexcept = default;
  TestRun& operator=(TestRun&&) noexcept = default;

  GlyphRunDraw draw() const {
    GlyphRunDraw run = base;
    run.glyphs = glyphs;
    run.texts = texts;
    return run;
  }
};

// Each character of `text` on one baseline from (x, y), its text its own.
inline TestRun line_run(const text::FontData& font, std::string_view text, float size = 20, float x = 10,
                        float y = 30) {
  TestRun run;
  const auto face = text::Font::open(font);
  EXPECT_TRUE(face);
  const auto at_size = face->instance(size);
  for (std::size_t at = 0; at < text.size();) {
    const auto c = base::decode_utf8(text, at);
    const std::uint32_t id = face->glyph_for(c.code_point).value_or(0);
    run.glyphs.push_back({id, x, y});
    run.text_storage.emplace_back(text.substr(at, c.length));
    x += static_cast<float>(at_size.advance(id));
    at += c.length;
  }
  for (const auto& t : run.text_storage) run.texts.emplace_back(t);
  run.base.font = font;
  run.base.transform = {0, 0, 400, 100, 0};
  run.base.font_size = size;
  run.base.color = {0, 0, 0, 255};
  return run;
}

}  // namespace lumivale::render::pdf::testing
