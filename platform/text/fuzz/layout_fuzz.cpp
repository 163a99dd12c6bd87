// Lays out arbitrary text (ill-formed UTF-8 replaced) with arbitrary ranged
// styles at an arbitrary width: nothing may crash, every line must start and
// end on a character boundary, and the lines must cover the text in order.
//
// Input: a width byte, an alignment byte, a count byte, then per style push
// six bytes (property, start, length, three value bytes), then the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lumivale/base/utf8.hpp"
#include "lumivale/text/layout.hpp"

using namespace lumivale;

namespace {

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
};

std::string well_formed(std::string_view bytes) {
  std::string text;
  for (std::size_t at = 0; at < bytes.size();) {
    const base::Utf8Char c = base::decode_utf8(bytes, at);
    if (c.valid)
      text.append(bytes.substr(at, c.length));
    else
      text.append(base::replacement_character_utf8);
    at += c.length;
  }
  return text;
}

text::StyleProperty property(std::uint8_t kind, std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  const float value = float(std::int16_t(std::uint16_t(a << 8 | b))) / 64.0f;
  switch (kind % 9) {
    case 0: {
      static const char* names[] = {"DejaVu Sans", "Liberation Serif", "Noto Color Emoji", "No Such Family"};
      text::FontFamilies families;
      families.names.emplace_back(std::string(names[a % 4]));
      if (b % 2) families.names.emplace_back(text::GenericFamily(c % text::generic_family_count));
      return families;
    }
    case 1:
      return text::FontSize{value};
    case 2:
      return text::FontWeight{float(a) * 4.0f};
    case 3:
      return text::FontStyle(a % 3);
    case 4:
      return text::Brush{a, b, c, 255};
    case 5:
      return text::LineHeight{text::LineHeight::Kind(c % 3), value};
    case 6:
      return text::LetterSpacing{value};
    case 7:
      return text::Underline{.shown = a % 2 == 0, .offset = value, .size = std::nullopt};
    default:
      return text::FontSize{c % 2 ? std::nanf("") : INFINITY};
  }
}

bool on_boundary(std::string_view text, std::size_t at) {
  return at <= text.size() && (at == text.size() || !base::is_utf8_continuation(text[at]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const text::FontCollection fonts(text::FontCollection::Options{.system_fonts = true});
  static text::LayoutBuilder builder;
  Reader in{data, size};
  const std::uint8_t width_byte = in.byte();
  const float width = width_byte == 255 ? INFINITY : (float(width_byte) - 64.0f) * 4.0f;
  const auto alignment = text::Alignment(in.byte() % 4);
  const std::size_t pushes = in.byte() % 8;
  for (std::size_t i = 0; i < pushes; ++i) {
    const std::uint8_t kind = in.byte();
    const std::size_t start = in.byte();
    const std::size_t length = in.byte();
    const std::uint8_t a = in.byte(), b = in.byte(), c = in.byte();
    if (kind >= 128)
      builder.push_default(property(kind, a, b, c));
    else
      builder.push(property(kind, a, b, c), start, start + length);
  }
  const std::string text = well_formed(std::string_view(reinterpret_cast<const char*>(in.data), in.size));

  text::Layout layout = builder.build(fonts, text);
  layout.break_lines(width);
  layout.align(alignment);
  std::size_t covered = 0;
  for (std::size_t i = 0; i < layout.lines().size(); ++i) {
    const text::Line& line = layout.lines()[i];
    if (line.range.start != covered || line.range.end < line.range.start) std::abort();
    if (!on_boundary(text, line.range.start) || !on_boundary(text, line.range.end)) std::abort();
    covered = line.range.end;
    for (const text::GlyphRun& run : layout.glyph_runs(i)) {
      if (run.range.start < line.range.start || run.range.end > line.range.end) std::abort();
      std::size_t glyphs = 0;
      for (const text::Cluster& cluster : run.clusters) glyphs += cluster.glyph_count;
      if (glyphs != run.glyphs.size()) std::abort();
    }
    (void)layout.cluster_at_x(i, float(i) * 10.0f);
  }
  if (covered != text.size() || layout.lines().empty()) std::abort();
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!on_boundary(text, at)) continue;
    auto found = layout.cluster_at_byte(at);
    if (!found || found->cluster.range.start > at || found->cluster.range.end <= at) std::abort();
  }
  return 0;
}
