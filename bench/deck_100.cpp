#include "deck_100.hpp"

#include <jpeglib.h>
#include <cstdio>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "lumivale/core/model/json/element_json_calls.hpp"
#include "lumivale/image/encode.hpp"

namespace lumivale::bench_decks {
namespace {

struct Box {
  double x, y, w, h;
};

// Where everything sits, shared by both descriptions.
constexpr Box title_box{96, 56, 1728, 110};
constexpr Box bullets_box{96, 200, 800, 250};
constexpr Box card_box{960, 200, 864, 420};
constexpr Box chart_box{1000, 230, 784, 360};
constexpr Box ellipse_box{96, 500, 180, 180};
constexpr Box arrow_box{330, 590, 520, 0};
constexpr Box table_box{96, 730, 1000, 290};
constexpr Box badge_box{1140, 690, 256, 256};
constexpr Box photo_box{1440, 660, 384, 360};

struct SlideText {
  std::string title;
  std::string bullets[3];
  std::string cells[4][4];
  double values[2][4];
};

SlideText slide_text(int n) {
  SlideText t;
  t.title = fmt::format("Quarterly review {}: delivery and costs", n + 1);
  t.bullets[0] = fmt::format("Shipped {} features with the same team", 10 + n % 7);
  t.bullets[1] = "Support tickets down after the onboarding rework";
  t.bullets[2] = fmt::format("Next: cut the build time by {} %", 20 + n % 30);
  const char* head[4] = {"Region", "Q1", "Q2", "Q3"};
  const char* regions[3] = {"North", "Centre", "South"};
  for (int c = 0; c < 4; ++c) t.cells[0][c] = head[c];
  for (int r = 1; r < 4; ++r) {
    t.cells[r][0] = regions[r - 1];
    for (int c = 1; c < 4; ++c) t.cells[r][c] = fmt::format("{}", 100 + (n * 7 + r * 13 + c * 29) % 400);
  }
  for (int s = 0; s < 2; ++s) {
    for (int q = 0; q < 4; ++q) t.values[s][q] = 20 + (n * 3 + s * 11 + q * 17) % 60;
  }
  return t;
}

std::string element_id(int slide, int element) { return fmt::format("01HB{:010d}{:012d}", slide, element); }

std::string transform(const Box& b) {
  return fmt::format(R"({{"x": {}, "y": {}, "w": {}, "h": {}}})", b.x, b.y, b.w, b.h);
}

std::string json_text(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string slide_elements(int n, const SlideText& t) {
  const std::string ink = R"({"r": 24, "g": 27, "b": 41, "a": 255})";
  std::string bullets = t.bullets[0] + "\n" + t.bullets[1] + "\n" + t.bullets[2];
  std::string rows;
  for (int r = 0; r < 4; ++r) {
    rows += r ? ", [" : "[";
    for (int c = 0; c < 4; ++c) rows += fmt::format(R"({}{{"text": {}}})", c ? ", " : "", json_text(t.cells[r][c]));
    rows += "]";
  }
  const auto values = [&](int s) {
    return fmt::format("[{}, {}, {}, {}]", t.values[s][0], t.values[s][1], t.values[s][2], t.values[s][3]);
  };
  int e = 0;
  const auto id = [&] { return json_text(element_id(n, e++)); };
  return fmt::format(
      R"([
  {{"id": {}, "transform": {}, "kind": {{"type": "text", "content": {}, "font_family": "Inter", "font_size": 60,
    "weight": "semibold", "color": {}, "align": "left", "valign": "top"}}}},
  {{"id": {}, "transform": {}, "kind": {{"type": "text", "content": {}, "font_family": "Inter", "font_size": 32,
    "weight": "regular", "color": {}, "align": "left", "valign": "top", "paragraphs": [{{"list": {{"kind": "bullet"}}}}, {{"list": {{"kind": "bullet"}}}}, {{"list": {{"kind": "bullet"}}}}]}}}},
  {{"id": {}, "transform": {}, "kind": {{"type": "shape", "shape": "rectangle", "corner_radius": 32,
    "fill_gradient": {{"kind": {{"type": "linear", "angle": 90}},
      "stops": [{{"offset": 0, "color": {{"r": 255, "g": 255, "b": 255, "a": 255}}}},
                {{"offset": 1, "color": {{"r": 214, "g": 226, "b": 255, "a": 255}}}}]}},
    "shadow": {{"dx": 0, "dy": 12, "blur": 32, "color": {{"r": 15, "g": 30, "b": 80, "a": 70}}}}}}}},
  {{"id": {}, "transform": {}, "kind": {{"type": "chart", "kind": "bars", "categories": ["Q1", "Q2", "Q3", "Q4"],
    "legend": {{"position": "bottom", "visible": true}}, "label_size": 16,
    "axis_x": {{"grid": false, "visible": true}}, "axis_y": {{"grid": true, "visible": true}},
    "series": [{{"label": "Plan", "values": {}}}, {{"label": "Actual", "values": {}}}]}}}},
  {{"id": {}, "transform": {}, "kind": {{"type": "shape", "shape": "ellipse", "fill": {{"r": 15, "g": 98, "b": 254, "a": 255}}}}}},
  {{"id": {}, "transform": {}, "kind": {{"type": "shape", "shape": "line",
    "stroke": {{"color": {}, "width": 6}}, "marker_end": {{"kind": "arrow"}}}}}},
  {{"id": {}, "transform": {}, "kind": {{"type": "table", "font_size": 22, "cell_padding": 10, "header_rows": 1,
    "header_cols": 0, "header_fill": {{"r": 238, "g": 242, "b": 255, "a": 255}}, "text_color": {},
    "columns": [{{"align": "left", "weight": 2}}, {{"align": "right", "weight": 1}}, {{"align": "right", "weight": 1}},
                {{"align": "right", "weight": 1}}],
    "rows": [{}]}}}},
  {{"id": {}, "transform": {}, "kind": {{"type": "image", "asset": {}}}}},
  {{"id": {}, "transform": {}, "kind": {{"type": "image", "asset": "assets/photo.jpg", "fit": "cover", "corner_radius": 24}}}}
])",
      id(), transform(title_box), json_text(t.title), ink, id(), transform(bullets_box), json_text(bullets), ink, id(),
      transform(card_box), id(), transform(chart_box), values(0), values(1), id(), transform(ellipse_box), id(),
      transform(arrow_box), ink, id(), transform(table_box), ink, rows, id(), transform(badge_box),
      json_text(fmt::format("assets/badge-{:03d}.png", n + 1)), id(), transform(photo_box));
}

// A round badge whose alpha fades out towards the rim, tinted per slide.
std::string badge_png(int n) {
  constexpr std::uint32_t side = 256;
  std::vector<std::uint8_t> pixels(std::size_t{side} * side * 4);
  for (std::uint32_t y = 0; y < side; ++y) {
    for (std::uint32_t x = 0; x < side; ++x) {
      const double dx = (x + 0.5) / side - 0.5, dy = (y + 0.5) / side - 0.5;
      const double r = std::sqrt(dx * dx + dy * dy) * 2;
      std::uint8_t* p = pixels.data() + (std::size_t{y} * side + x) * 4;
      p[0] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(n) * 37 + x) % 256);
      p[1] = static_cast<std::uint8_t>(120 + (y / 4) % 100);
      p[2] = static_cast<std::uint8_t>(200 - (n * 11) % 120);
      p[3] = static_cast<std::uint8_t>(r >= 1 ? 0 : 255 * (1 - r * r));
    }
  }
  const auto png = image::encode_png(pixels, side, side).value();
  return {png.begin(), png.end()};
}

// A smooth photo-like picture with grain, 1600 x 1067, quality 85.
std::string photo_jpeg() {
  constexpr int width = 1600, height = 1067;
  std::vector<std::uint8_t> rgb(std::size_t{width} * height * 3);
  std::uint32_t seed = 7;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int grain = static_cast<int>(seed >> 28) - 8;
      const double u = double(x) / width, v = double(y) / height;
      std::uint8_t* p = rgb.data() + (std::size_t(y) * width + std::size_t(x)) * 3;
      p[0] = static_cast<std::uint8_t>(std::clamp(int(90 + 120 * u * v) + grain, 0, 255));
      p[1] = static_cast<std::uint8_t>(std::clamp(int(120 + 80 * std::sin(6 * u) * v) + grain, 0, 255));
      p[2] = static_cast<std::uint8_t>(std::clamp(int(170 - 90 * v) + grain, 0, 255));
    }
  }
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 85, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = rgb.data() + std::size_t{info.next_scanline} * width * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

}  // namespace

core::DeckBundle pdf_bench_deck() {
  core::DeckBundle bundle;
  bundle.deck = core::new_deck("PDF benchmark");
  bundle.deck.slides.clear();
  bundle.assets["assets/photo.jpg"] = photo_jpeg();
  for (int n = 0; n < pdf_deck_slides; ++n) {
    core::Slide slide = core::new_slide(1920, 1080);
    auto elements = core::elements_from_text(slide_elements(n, slide_text(n)));
    if (!elements) throw std::runtime_error(elements.error().display());
    slide.elements = std::move(*elements);
    bundle.deck.slides.push_back(std::move(slide));
    bundle.assets[fmt::format("assets/badge-{:03d}.png", n + 1)] = badge_png(n);
  }
  return bundle;
}

std::string pdf_bench_description() {
  const auto box = [](const Box& b) { return fmt::format("[{}, {}, {}, {}]", b.x, b.y, b.w, b.h); };
  std::string slides;
  for (int n = 0; n < pdf_deck_slides; ++n) {
    const SlideText t = slide_text(n);
    std::string rows;
    for (int r = 0; r < 4; ++r) {
      rows += r ? ", [" : "[";
      for (int c = 0; c < 4; ++c) rows += (c ? ", " : "") + json_text(t.cells[r][c]);
      rows += "]";
    }
    slides += fmt::format(
        R"({}
    {{"title": {}, "bullets": [{}, {}, {}], "table": [{}],
     "series": [{{"name": "Plan", "values": [{}, {}, {}, {}]}}, {{"name": "Actual", "values": [{}, {}, {}, {}]}}],
     "badge": {}}})",
        n ? "," : "", json_text(t.title), json_text(t.bullets[0]), json_text(t.bullets[1]), json_text(t.bullets[2]),
        rows, t.values[0][0], t.values[0][1], t.values[0][2], t.values[0][3], t.values[1][0], t.values[1][1],
        t.values[1][2], t.values[1][3], json_text(fmt::format("assets/badge-{:03d}.png", n + 1)));
  }
  return fmt::format(
      R"({{
  "size": [1920, 1080],
  "boxes": {{"title": {}, "bullets": {}, "card": {}, "chart": {}, "ellipse": {}, "arrow": {}, "table": {},
            "badge": {}, "photo": {}}},
  "categories": ["Q1", "Q2", "Q3", "Q4"],
  "photo": "assets/photo.jpg",
  "slides": [{}
  ]
}}
)",
      box(title_box), box(bullets_box), box(card_box), box(chart_box), box(ellipse_box), box(arrow_box), box(table_box),
      box(badge_box), box(photo_box), slides);
}

}  // namespace lumivale::bench_decks
