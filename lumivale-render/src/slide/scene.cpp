#include "lumivale/render/slide/scene.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "lumivale/core/geometry/icons.hpp"
#include "lumivale/core/model/text_style.hpp"
#include "lumivale/core/text/link.hpp"
#include "lumivale/render/paint/recording_painter.hpp"
#include "lumivale/render/paint/scene_painter.hpp"
#include "lumivale/render/paint/shape_geometry.hpp"
#include "lumivale/render/slide/chart.hpp"
#include "lumivale/render/slide/decor.hpp"
#include "lumivale/render/slide/line_markers.hpp"
#include "lumivale/render/slide/table.hpp"
#include "lumivale/render/text/text_paint.hpp"
#include "lumivale/render/text/text_paragraph.hpp"
#include "lumivale/text/font_assets.hpp"
#include "lumivale/text/font_collection.hpp"

namespace lumivale::render {
namespace {

// ---- The thread's scene text context ----

// Trivially destructible, so they can still be read while the thread's other
// storage is destroyed.
enum class CellState : unsigned char { Unused, Live, Gone };
thread_local CellState cell_state = CellState::Unused;
thread_local bool cell_borrowed = false;

struct SceneTextCell {
  TextContext context = new_text_context();
  SceneTextCell() { cell_state = CellState::Live; }
  ~SceneTextCell() { cell_state = CellState::Gone; }
  SceneTextCell(const SceneTextCell&) = delete;
  SceneTextCell& operator=(const SceneTextCell&) = delete;
};

[[noreturn]] void broken_invariant(const char* what) {
  std::fprintf(stderr, "lumivale: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

TextContext& borrow_cell() {
  if (cell_state == CellState::Gone) broken_invariant("the scene text context is used while its thread ends");
  if (cell_borrowed) broken_invariant("the scene text context is borrowed again while it is borrowed");
  thread_local SceneTextCell cell;
  cell_borrowed = true;
  return cell.context;
}

// ---- Elements ----

core::Rect box_of(const core::Transform& t) { return {t.x, t.y, t.w, t.h}; }

// The text's box moved down by its vertical alignment, in single precision as
// the layout measures; a text taller than its box stays at the top.
core::Transform text_transform(const core::Transform& t, core::VAlign valign, float layout_height) {
  float offset = 0.0f;
  const float room = static_cast<float>(t.h) - layout_height;
  if (valign == core::VAlign::Center) offset = std::max(0.0f, room * 0.5f);
  if (valign == core::VAlign::Bottom) offset = std::max(0.0f, room);
  return {t.x, t.y + double(offset), t.w, t.h, t.rotation};
}

void paint_text(const core::Element& element, const core::TextElement& text, TextContext& context, Painter& painter) {
  const TextLayout laid = layout_text_element(text, element.transform.w, context);
  const core::Transform t = text_transform(element.transform, text.valign, laid.height);
  paint_text_element(laid.paragraphs, core::text_plain_text(text), t, element.opacity, painter);
}

const core::PathData& unit_midline() {
  static const core::PathData line{{core::MoveTo{0.0, 0.5}, core::LineTo{1.0, 0.5}}};
  return line;
}

void paint_shape(const core::Element& element, const core::ShapeElement& shape, Painter& painter) {
  const core::Transform& t = element.transform;
  const core::Rect box = box_of(t);
  const float opacity = element.opacity;
  std::optional<core::Gradient> gradient;
  if (shape.fill_gradient) gradient = core::gradient_with_opacity(*shape.fill_gradient, opacity);
  std::optional<core::Color> fill;
  if (shape.fill) fill = core::color_with_opacity(*shape.fill, opacity);
  std::optional<core::Stroke> stroke;
  if (shape.stroke) stroke = core::Stroke{core::color_with_opacity(shape.stroke->color, opacity), shape.stroke->width};

  using Kind = core::ShapeKind::Known;
  const Kind kind = shape.shape.known;
  if (shape.shadow) {
    // Never turned with the element.
    const double radius = kind == Kind::Ellipse ? std::min(t.w, t.h) * 0.5 : shape.corner_radius;
    painter.fill_blurred_rounded_rect({t.x + shape.shadow->dx, t.y + shape.shadow->dy, t.w, t.h}, radius,
                                      core::color_with_opacity(shape.shadow->color, opacity), shape.shadow->blur);
  }

  const auto polygon = [&](std::span<const core::Point> points) {
    if (gradient) {
      painter.fill_polygon_gradient(points, box, t, *gradient);
    } else if (fill) {
      painter.fill_polygon(points, t, *fill);
    }
    if (stroke) painter.stroke_polygon(points, t, *stroke);
  };

  switch (kind) {
    case Kind::Rectangle:
      if (gradient) {
        painter.fill_rounded_rect_gradient(box, t, *gradient, shape.corner_radius);
      } else if (fill) {
        painter.fill_rounded_rect(box, t, *fill, shape.corner_radius);
      }
      if (stroke) painter.stroke_rounded_rect(box, t, *stroke, shape.corner_radius);
      break;
    case Kind::Ellipse:
      if (gradient) {
        painter.fill_ellipse_gradient(box, t, *gradient);
      } else if (fill) {
        painter.fill_ellipse(box, t, *fill);
      }
      if (stroke) painter.stroke_ellipse(box, t, *stroke);
      break;
    case Kind::Triangle:
      polygon(triangle_points(t));
      break;
    case Kind::Arrow:
      polygon(arrow_points(t));
      break;
    case Kind::Star:
      polygon(star_points(t));
      break;
    case Kind::Line: {
      // A line with only a fill is drawn in it, 2 wide.
      const std::optional<core::Stroke> line = stroke ? stroke
                                               : fill ? std::optional<core::Stroke>(core::Stroke{*fill, 2.0})
                                                      : std::nullopt;
      if (!line || paint_line_with_markers(shape, t, *line, painter)) break;
      if (shape.stroke_dash) {
        painter.stroke_path(unit_midline(), box, t, *line, shape.stroke_dash);
      } else {
        const auto ends = line_endpoints(t);
        painter.stroke_line(ends[0].x, ends[0].y, ends[1].x, ends[1].y, *line);
      }
      break;
    }
    case Kind::Path:
      if (!shape.path) break;
      // Paths take no gradient.
      if (fill) painter.fill_path(*shape.path, box, t, *fill);
      if (stroke && !paint_line_with_markers(shape, t, *stroke, painter))
        painter.stroke_path(*shape.path, box, t, *stroke, shape.stroke_dash);
      break;
    case Kind::Custom:
      paint_element_placeholder(t, opacity, painter);
      break;
  }
}

void paint_image(const core::Element& element, const core::ImageElement& image, Painter& painter) {
  painter.draw_image_with(image_draw_of(element, image));
}

void paint_icon(const core::Element& element, const core::IconElement& icon, Painter& painter) {
  const core::Transform& t = element.transform;
  double side = std::min(t.w, t.h);
  if (std::isnan(side)) side = t.w;
  if (side <= 0.0) return;
  const core::Icon* found = core::icon_by_name(icon.name);
  if (!found) {
    paint_element_placeholder(t, element.opacity, painter);
    return;
  }
  // Icons are line drawings: stroked in the centred square, never filled.
  const core::Rect square{t.x + (t.w - side) * 0.5, t.y + (t.h - side) * 0.5, side, side};
  const core::Stroke stroke{core::color_with_opacity(icon.color, element.opacity), icon.stroke_width};
  painter.stroke_path(core::PathData{found->commands}, square, t, stroke, std::nullopt);
}

void paint_element(const core::Element& element, TextContext& context, Painter& painter) {
  const core::KnownElementKind* known = element.kind.known();
  if (!known) {
    paint_element_placeholder(element.transform, element.opacity, painter);
    return;
  }
  if (const auto* text = std::get_if<core::TextElement>(known)) {
    paint_text(element, *text, context, painter);
  } else if (const auto* shape = std::get_if<core::ShapeElement>(known)) {
    paint_shape(element, *shape, painter);
  } else if (const auto* image = std::get_if<core::ImageElement>(known)) {
    paint_image(element, *image, painter);
  } else if (const auto* decor = std::get_if<core::DecorElement>(known)) {
    paint_decor(element, *decor, painter);
  } else if (const auto* icon = std::get_if<core::IconElement>(known)) {
    paint_icon(element, *icon, painter);
  } else if (const auto* chart = std::get_if<core::ChartElement>(known)) {
    paint_chart(*chart, element.transform, element.opacity, context, painter);
  } else if (const auto* table = std::get_if<core::TableElement>(known)) {
    paint_table(*table, element.transform, element.opacity, context, painter);
  }
}

// ---- Links ----

const std::optional<std::string>* element_link(const core::KnownElementKind& kind) {
  if (const auto* text = std::get_if<core::TextElement>(&kind)) return &text->link;
  if (const auto* shape = std::get_if<core::ShapeElement>(&kind)) return &shape->link;
  if (const auto* image = std::get_if<core::ImageElement>(&kind)) return &image->link;
  return nullptr;
}

bool valid_link(const std::optional<std::string>& link) { return link && core::validate_link_text(*link).has_value(); }

// One area per line piece of each linked run, where painting puts the text.
void collect_run_links(const core::Element& element, const core::TextElement& text, TextContext& context,
                       std::vector<LinkArea>& out) {
  if (std::ranges::none_of(text.runs, [](const core::TextRun& run) { return valid_link(run.link); })) return;
  const TextLayout laid = layout_text_element(text, element.transform.w, context);
  const core::Transform t = text_transform(element.transform, text.valign, laid.height);
  const Affine turn = rect_rotation_transform(t);
  const std::string plain = core::text_plain_text(text);
  std::size_t run_start = 0;
  for (const core::TextRun& run : text.runs) {
    const std::size_t run_end = run_start + run.text.size();
    const std::size_t from = run_start;
    run_start = run_end;
    if (!valid_link(run.link)) continue;
    for (const ParagraphLayout& paragraph : laid.paragraphs) {
      const text::Layout& layout = paragraph.layout;
      const auto lines = layout.lines();
      for (std::size_t index = 0; index < lines.size(); ++index) {
        const text::Line& line = lines[index];
        // The run's bytes on this line, in the paragraph layout's offsets.
        const std::size_t a = std::max(from, paragraph.start + line.range.start);
        const std::size_t b = std::min(run_end, paragraph.start + line.range.end);
        double left = INFINITY, right = -INFINITY;
        for (std::size_t byte = a; byte < b;) {
          const auto cluster = layout.cluster_at_byte(byte - paragraph.start);
          if (!cluster) break;
          const bool line_feed = plain[byte] == '\n';
          if (cluster->line == index && !line_feed) {
            left = std::min(left, double(cluster->x));
            right = std::max(right, double(cluster->x) + cluster->advance);
          }
          byte = std::max(byte + 1, paragraph.start + cluster->cluster.range.end);
        }
        if (!(left <= right)) continue;
        const double top = paragraph.top + double(line.baseline) - line.ascent - line.leading / 2.0;
        out.push_back({*run.link, t.x + left, t.y + top, t.x + right, t.y + top + line.height, turn});
      }
    }
  }
}

}  // namespace

ImageDraw image_draw_of(const core::Element& element, const core::ImageElement& image) {
  ImageDraw draw;
  draw.crop = image.crop;
  draw.key = image.asset;
  draw.rect = box_of(element.transform);
  draw.transform = element.transform;
  draw.corner_radius = image.corner_radius.value_or(0.0);
  draw.opacity = element.opacity;
  draw.ellipse = image.mask == core::ImageMask::Circle;
  draw.fit = image.fit;
  draw.filter = image.filter;
  draw.blend = image.blend;
  return draw;
}

SceneTextBorrow::SceneTextBorrow() : context_(borrow_cell()) {}
SceneTextBorrow::~SceneTextBorrow() { cell_borrowed = false; }

void record_slide_content(const core::Slide& slide, const std::optional<core::ElementId>& leave_out,
                          TextContext& context, RecordingPainter& painter) {
  paint_slide_elements(slide, leave_out, context, painter);
}

void paint_slide_elements(const core::Slide& slide, const std::optional<core::ElementId>& leave_out,
                          TextContext& context, Painter& painter) {
  // Far larger than any slide: nothing of an edge shows right of or below it.
  painter.fill_rounded_rect({0.0, 0.0, 100000.0, 100000.0}, {}, slide.background.color(), 0.0);
  if (const auto& image = slide.background_image) {
    const core::Rect whole{0.0, 0.0, slide.size.w, slide.size.h};
    const core::Transform placed{0.0, 0.0, slide.size.w, slide.size.h, 0.0};
    ImageDraw draw = default_image_draw(whole, placed, image->asset, image->opacity);
    draw.fit = image->fit;
    painter.draw_image_with(draw);
    if (image->overlay) painter.fill_rounded_rect(whole, placed, *image->overlay, 0.0);
  }
  for (const core::Element& element : slide.elements) {
    if (leave_out && element.id == *leave_out) continue;
    const bool clipped = element.clip && !element.clip->commands.empty();
    if (clipped) painter.push_clip_path(*element.clip, box_of(element.transform), element.transform);
    paint_element(element, context, painter);
    if (clipped) painter.pop_clip();
  }
}

void paint_slide(VectorScene& scene, const ImageStore& images, double scale, const core::Slide& slide) {
  const SceneTextBorrow text;
  ScenePainter painter = new_painter_with_scale(scene, images, scale);
  paint_slide_elements(slide, std::nullopt, text.context(), painter);
}

std::vector<LinkArea> paint_slide_pdf(const core::Slide& slide, Painter& painter) {
  const SceneTextBorrow text;
  paint_slide_elements(slide, std::nullopt, text.context(), painter);
  return collect_link_areas(slide, text.context());
}

void load_scene_text_fonts(const core::AssetMap& assets) {
  const SceneTextBorrow text;
  load_text_fonts(text.context(), assets);
}

void paint_element_placeholder(const core::Transform& transform, float opacity, Painter& painter) {
  const core::Stroke stroke{core::color_with_opacity(placeholder_grey, opacity), placeholder_stroke_width};
  for (const DashSegment& dash : dashed_box_outline(transform))
    painter.stroke_line(dash.x0, dash.y0, dash.x1, dash.y1, stroke);
}

std::vector<std::string> deck_font_family_names(const core::AssetMap& assets) {
  text::FontCollection fonts{text::FontCollection::Options{.system_fonts = false}};
  for (const auto& [path, bytes] : assets) {
    if (!text::is_deck_font_asset(path)) continue;
    fonts.register_font_data(
        blob::Blob::copy_of(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
  }
  std::vector<std::string> names = fonts.family_names();
  std::ranges::sort(names);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::vector<LinkArea> collect_link_areas(const core::Slide& slide, TextContext& context) {
  std::vector<LinkArea> out;
  for (const core::Element& element : slide.elements) {
    const core::KnownElementKind* known = element.kind.known();
    if (!known) continue;
    const std::optional<std::string>* link = element_link(*known);
    if (link && valid_link(*link)) {
      const core::Transform& t = element.transform;
      out.push_back({**link, t.x, t.y, t.x + t.w, t.y + t.h, rect_rotation_transform(t)});
    }
    if (const auto* text = std::get_if<core::TextElement>(known)) collect_run_links(element, *text, context, out);
  }
  return out;
}

}  // namespace lumivale::render
