#include "lumivale/text/font.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <hb-ot.h>

#include "harfbuzz_face.hpp"

namespace lumivale::text {

struct Font::Shared {
  std::shared_ptr<const HarfBuzzFace> face;
};

struct FontInstance::HarfBuzzFont {
  hb_font_t* font = nullptr;
  ~HarfBuzzFont() { hb_font_destroy(font); }
};

namespace {

// A sorted array of `count` records of `size` bytes whose first field is a
// 16-bit glyph id; hostile data that is not sorted only answers wrongly.
std::optional<std::size_t> find_glyph_record(const sfnt::Reader& table, std::size_t offset, std::size_t count,
                                             std::size_t size, std::uint32_t glyph) {
  std::size_t low = 0;
  std::size_t high = count;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    auto id = table.u16(offset + middle * size);
    if (!id) return std::nullopt;
    if (*id == glyph) return offset + middle * size;
    if (*id < glyph)
      low = middle + 1;
    else
      high = middle;
  }
  return std::nullopt;
}

bool colr_has_glyph(const sfnt::Reader& colr, std::uint32_t glyph) {
  auto version = colr.u16(0);
  if (!version) return false;
  auto base_count = colr.u16(2);
  auto base_offset = colr.u32(4);
  if (base_count && base_offset) {
    auto record = find_glyph_record(colr, *base_offset, *base_count, 6, glyph);
    if (record && colr.u16(*record + 4).value_or(0) > 0) return true;
  }
  if (*version >= 1) {
    auto list_offset = colr.u32(14);
    if (list_offset && *list_offset != 0) {
      auto count = colr.u32(*list_offset);
      if (count && find_glyph_record(colr, std::size_t(*list_offset) + 4, *count, 6, glyph)) return true;
    }
  }
  return false;
}

// CBLC and EBLC share their layout: strikes of 48 bytes after an 8-byte header.
bool bitmap_location_has_glyph(const sfnt::Reader& table, std::uint32_t glyph, std::uint32_t ppem, bool any_strike) {
  auto count = table.u32(4);
  if (!count) return false;
  for (std::size_t i = 0; i < *count; ++i) {
    auto strike = table.sub(8 + 48 * i, 48);
    if (!strike) break;
    if (!any_strike && *strike->u8(45) != ppem) continue;
    if (glyph < *strike->u16(40) || glyph > *strike->u16(42)) continue;
    const std::size_t array = *strike->u32(0);
    const std::size_t subtables = *strike->u32(8);
    for (std::size_t k = 0; k < subtables; ++k) {
      auto first = table.u16(array + 8 * k);
      auto last = table.u16(array + 8 * k + 2);
      if (!first || !last) break;
      if (glyph >= *first && glyph <= *last) return true;
    }
  }
  return false;
}

bool sbix_has_glyph(const sfnt::Reader& sbix, std::uint32_t glyph, std::uint32_t glyph_count, std::uint32_t ppem,
                    bool any_strike) {
  auto count = sbix.u32(4);
  if (!count || glyph >= glyph_count) return false;
  for (std::size_t i = 0; i < *count; ++i) {
    auto strike_offset = sbix.u32(8 + 4 * i);
    if (!strike_offset) break;
    const sfnt::Reader strike = sbix.from(*strike_offset);
    auto strike_ppem = strike.u16(0);
    if (!strike_ppem || (!any_strike && *strike_ppem != ppem)) continue;
    auto start = strike.u32(4 + 4 * std::size_t(glyph));
    auto end = strike.u32(8 + 4 * std::size_t(glyph));
    if (start && end && *end > *start) return true;
  }
  return false;
}

struct OutlineSink {
  GlyphOutline outline;
  double scale = 1;
  void add(GlyphOutline::Verb verb, std::initializer_list<float> coordinates) {
    outline.verbs.push_back(verb);
    for (auto it = coordinates.begin(); it != coordinates.end(); it += 2) {
      outline.points.push_back({double(it[0]) * scale, double(it[1]) * scale});
    }
  }
};

OutlineSink& sink(void* data) { return *static_cast<OutlineSink*>(data); }

void move_to(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  sink(data).add(GlyphOutline::Verb::Move, {x, y});
}
void line_to(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  sink(data).add(GlyphOutline::Verb::Line, {x, y});
}
void quadratic_to(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
  sink(data).add(GlyphOutline::Verb::Quad, {cx, cy, x, y});
}
void cubic_to(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x,
              float y, void*) {
  sink(data).add(GlyphOutline::Verb::Cubic, {c1x, c1y, c2x, c2y, x, y});
}
void close_path(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
  sink(data).add(GlyphOutline::Verb::Close, {});
}

hb_draw_funcs_t* draw_funcs() {
  static hb_draw_funcs_t* funcs = [] {
    hb_draw_funcs_t* made = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(made, move_to, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(made, line_to, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(made, quadratic_to, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(made, cubic_to, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(made, close_path, nullptr, nullptr);
    hb_draw_funcs_make_immutable(made);
    return made;
  }();
  return funcs;
}

}  // namespace

std::optional<OutlineBounds> GlyphOutline::bounds() const {
  if (points.empty()) return std::nullopt;
  OutlineBounds box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const auto& point : points) {
    box.x_min = std::min(box.x_min, point.x);
    box.y_min = std::min(box.y_min, point.y);
    box.x_max = std::max(box.x_max, point.x);
    box.y_max = std::max(box.y_max, point.y);
  }
  return box;
}

std::expected<Font, FontError> Font::open(const FontData& data) {
  auto face = harfbuzz_face(data);
  if (!face) {
    return std::unexpected(
        FontError{FontError::Kind::Unreadable, "no readable face " + std::to_string(data.index) + " in the file"});
  }
  return Font(std::make_shared<const Shared>(Shared{std::move(face)}));
}

const FontData& Font::data() const { return shared_->face->data; }
std::uint16_t Font::units_per_em() const { return static_cast<std::uint16_t>(shared_->face->units_per_em); }
std::uint32_t Font::glyph_count() const { return shared_->face->glyph_count; }
bool Font::has_outlines() const { return shared_->face->directory.has_outlines(); }

std::optional<std::uint32_t> Font::glyph_for(char32_t c) const {
  hb_codepoint_t glyph = 0;
  if (!hb_font_get_nominal_glyph(shared_->face->font, c, &glyph)) return std::nullopt;
  return glyph;
}

bool Font::is_color_glyph(std::uint32_t glyph) const {
  auto colr = shared_->face->directory.table(sfnt::tag("COLR"));
  return colr && colr_has_glyph(*colr, glyph);
}

std::vector<ColorLayer> Font::color_layers(std::uint32_t glyph) const {
  hb_face_t* face = shared_->face->face;
  std::vector<ColorLayer> layers;
  const unsigned count = hb_ot_color_glyph_get_layers(face, glyph, 0, nullptr, nullptr);
  if (count == 0) return layers;
  std::vector<hb_ot_color_layer_t> found(count);
  unsigned got = count;
  hb_ot_color_glyph_get_layers(face, glyph, 0, &got, found.data());
  std::vector<hb_color_t> palette;
  if (hb_ot_color_has_palettes(face)) {
    unsigned colors = hb_ot_color_palette_get_colors(face, 0, 0, nullptr, nullptr);
    palette.resize(colors);
    hb_ot_color_palette_get_colors(face, 0, 0, &colors, palette.data());
    palette.resize(colors);
  }
  for (unsigned i = 0; i < got; ++i) {
    ColorLayer layer{found[i].glyph, std::nullopt};
    if (found[i].color_index < palette.size()) {
      const hb_color_t color = palette[found[i].color_index];
      // hb_color_t packs blue, green, red, alpha from the high byte down.
      layer.color = ColorLayer::Rgba{std::uint8_t(color >> 8), std::uint8_t(color >> 16), std::uint8_t(color >> 24),
                                     std::uint8_t(color)};
    }
    layers.push_back(layer);
  }
  return layers;
}

bool Font::has_bitmap(std::uint32_t glyph, std::uint32_t ppem) const {
  const sfnt::Face& directory = shared_->face->directory;
  const bool any_strike = !directory.has_outlines();
  for (std::uint32_t location : {sfnt::tag("CBLC"), sfnt::tag("EBLC")}) {
    auto table = directory.table(location);
    if (table && bitmap_location_has_glyph(*table, glyph, ppem, any_strike)) return true;
  }
  auto sbix = directory.table(sfnt::tag("sbix"));
  return sbix && sbix_has_glyph(*sbix, glyph, shared_->face->glyph_count, ppem, any_strike);
}

std::vector<FontName> Font::names() const {
  hb_face_t* face = shared_->face->face;
  std::vector<FontName> names;
  unsigned count = 0;
  const hb_ot_name_entry_t* entries = hb_ot_name_list_names(face, &count);
  for (unsigned i = 0; i < count; ++i) {
    const hb_ot_name_entry_t& entry = entries[i];
    unsigned length = hb_ot_name_get_utf8(face, entry.name_id, entry.language, nullptr, nullptr);
    std::string text(length + 1, '\0');
    unsigned size = length + 1;
    hb_ot_name_get_utf8(face, entry.name_id, entry.language, &size, text.data());
    text.resize(size);
    const char* language = hb_language_to_string(entry.language);
    names.push_back({static_cast<std::uint16_t>(entry.name_id), language ? language : "", std::move(text)});
  }
  // HarfBuzz leaves out records without a language.
  for (auto& entry : face_names(data())) {
    if (entry.platform == 0) names.push_back({entry.name_id, "", std::move(entry.text)});
  }
  return names;
}

FontInstance Font::instance(double size, std::span<const std::int16_t> coords) const {
  return FontInstance(shared_, size, coords);
}

FontInstance::FontInstance(std::shared_ptr<const Font::Shared> shared, double size,
                           std::span<const std::int16_t> coords)
    : shared_(std::move(shared)), size_(size), font_(std::make_unique<HarfBuzzFont>()) {
  font_->font = create_harfbuzz_font(*shared_->face, coords);
}

FontInstance::FontInstance(FontInstance&&) noexcept = default;
FontInstance& FontInstance::operator=(FontInstance&&) noexcept = default;
FontInstance::~FontInstance() = default;

FontMetrics FontInstance::metrics() const {
  const HarfBuzzFace& face = *shared_->face;
  const double scale = size_ / (double(face.units_per_em) * harfbuzz_units_scale);
  const auto position = [&](hb_ot_metrics_tag_t which) {
    hb_position_t value = 0;
    hb_ot_metrics_get_position(font_->font, which, &value);
    return double(value) * scale;
  };
  FontMetrics metrics;
  metrics.units_per_em = face.units_per_em;
  metrics.ascent = position(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER);
  metrics.descent = -position(HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER);
  metrics.line_gap = position(HB_OT_METRICS_TAG_HORIZONTAL_LINE_GAP);
  metrics.underline_position = position(HB_OT_METRICS_TAG_UNDERLINE_OFFSET);
  metrics.underline_thickness = position(HB_OT_METRICS_TAG_UNDERLINE_SIZE);
  // HarfBuzz reports 0 for an OS/2 table too old to hold a cap height; read it ourselves.
  if (auto os2 = face.directory.table(sfnt::tag("OS/2")); os2 && os2->u16(0).value_or(0) >= 2) {
    if (auto cap = os2->i16(88)) {
      const double units =
          double(*cap) + double(hb_ot_metrics_get_variation(font_->font, HB_OT_METRICS_TAG_CAP_HEIGHT));
      const double value = units * size_ / face.units_per_em;
      if (std::isfinite(value) && value > 0) metrics.cap_height = value;
    }
  }
  return metrics;
}

std::expected<GlyphOutline, FontError> FontInstance::outline(std::uint32_t glyph) const {
  const HarfBuzzFace& face = *shared_->face;
  if (glyph >= face.glyph_count) {
    return std::unexpected(FontError{FontError::Kind::GlyphNotFound, "glyph " + std::to_string(glyph)});
  }
  OutlineSink sink;
  sink.scale = size_ / (double(face.units_per_em) * harfbuzz_units_scale);
  hb_font_get_glyph_shape(font_->font, glyph, draw_funcs(), &sink);
  for (const auto& point : sink.outline.points) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
      return std::unexpected(FontError{FontError::Kind::BadOutline, "glyph " + std::to_string(glyph)});
    }
  }
  return std::move(sink.outline);
}

double FontInstance::advance(std::uint32_t glyph) const {
  const HarfBuzzFace& face = *shared_->face;
  if (glyph >= face.glyph_count) return 0;
  const double scale = size_ / (double(face.units_per_em) * harfbuzz_units_scale);
  return double(hb_font_get_glyph_h_advance(font_->font, glyph)) * scale;
}

}  // namespace lumivale::text
