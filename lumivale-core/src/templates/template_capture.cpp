#include "lumivale/core/templates/template_capture.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "lumivale/base/ascii.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/templates/template_edit.hpp"
#include "lumivale/core/text/text_util.hpp"

namespace lumivale::core {
namespace {

std::int64_t color_distance(Color a, Color b) {
  const auto square = [](int d) { return static_cast<std::int64_t>(d) * d; };
  return square(a.r - b.r) + square(a.g - b.g) + square(a.b - b.b) + square(a.a - b.a);
}

// Turns the colours and fonts of one element into theme references.
class Capture {
 public:
  explicit Capture(const Theme& theme) : theme_(theme) {}

  ColorRef color(Color color) const { return ColorRef(nearest_color_reference(color, theme_.colors)); }
  std::optional<ColorRef> color(const std::optional<Color>& color) const {
    if (!color) return std::nullopt;
    return this->color(*color);
  }
  std::string font(std::string_view family) const { return font_role_reference(family, theme_.fonts); }
  // The theme reference of each colour, for `map_colors`.
  auto references() const {
    return [this](const Color& color) { return this->color(color); };
  }

  TemplateText text(const TextElement& text) const {
    TemplateText out;
    out.content = text.content;
    out.font_family = font(text.font_family);
    out.font_size = text.font_size;
    out.weight = text.weight;
    out.color = color(text.color);
    out.align = text.align;
    out.justify = text.justify;
    out.italic = text.italic;
    out.tracking = text.tracking;
    out.line_height = text.line_height;
    out.valign = text.valign;
    out.runs.reserve(text.runs.size());
    for (const auto& run : text.runs) out.runs.push_back(map_colors(run, references()));
    out.underline = text.underline;
    out.highlight = color(text.highlight);
    out.paragraphs = text.paragraphs;
    return out;
  }

  TemplateShape shape(const ShapeElement& shape) const {
    TemplateShape out;
    out.shape = shape.shape;
    out.fill = color(shape.fill);
    out.stroke_dash = shape.stroke_dash;
    out.path = shape.path;
    if (shape.fill_gradient) out.fill_gradient = map_colors(*shape.fill_gradient, references());
    if (shape.shadow) out.shadow = map_colors(*shape.shadow, references());
    if (shape.stroke) out.stroke = map_colors(*shape.stroke, references());
    out.corner_radius = shape.corner_radius;
    out.marker_start = shape.marker_start;
    out.marker_end = shape.marker_end;
    return out;
  }

  TemplateImage image(const ImageElement& image) const {
    TemplateImage out;
    // A slide's asset path is literal; in a template such a text would read as a reference.
    out.asset = is_template_reference(image.asset) ? std::string() : image.asset;
    out.fit = image.fit;
    out.crop = image.crop;
    out.corner_radius = image.corner_radius;
    out.mask = image.mask;
    if (image.filter) out.filter = map_colors(*image.filter, references());
    out.blend = image.blend;
    return out;
  }

  TemplateDecor decor(const DecorElement& decor) const {
    return {decor.motif, color(decor.color), decor.stroke_width, decor.density};
  }

  TemplateIcon icon(const IconElement& icon) const { return {icon.name, color(icon.color), icon.stroke_width}; }

  TemplateTable table(const TableElement& table) const {
    TemplateTable out;
    static_cast<TemplateTableStyle&>(out) = map_colors(table, references());
    out.labels = std::vector<std::string>{};
    out.layout = table.columns;
    out.rows.reserve(table.rows.size());
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      auto& texts = out.rows.emplace_back();
      texts.reserve(table.rows[r].size());
      for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
        const Cell& cell = table.rows[r][c];
        texts.push_back(cell.text);
        if ((cell.col_span > 1 || cell.row_span > 1) && !cell.covered) {
          out.merges.push_back({r, c, cell.col_span, cell.row_span});
        }
      }
    }
    out.text_color = color(table.text_color);
    out.font_family = font(table.font_family);
    return out;
  }

 private:
  const Theme& theme_;
};

// The template kind and key word of a captured element; none for charts.
std::optional<std::pair<TemplateKind, std::string_view>> capture_kind(const Capture& capture,
                                                                      const KnownElementKind& kind) {
  using Result = std::optional<std::pair<TemplateKind, std::string_view>>;
  return std::visit(
      [&](const auto& element) -> Result {
        using E = std::decay_t<decltype(element)>;
        if constexpr (std::is_same_v<E, TextElement>) {
          return std::pair{TemplateKind(capture.text(element)), std::string_view("texte")};
        } else if constexpr (std::is_same_v<E, ShapeElement>) {
          return std::pair{TemplateKind(capture.shape(element)), std::string_view("forme")};
        } else if constexpr (std::is_same_v<E, ImageElement>) {
          return std::pair{TemplateKind(capture.image(element)), std::string_view("image")};
        } else if constexpr (std::is_same_v<E, DecorElement>) {
          return std::pair{TemplateKind(capture.decor(element)), std::string_view("decor")};
        } else if constexpr (std::is_same_v<E, IconElement>) {
          return std::pair{TemplateKind(capture.icon(element)), std::string_view("icone")};
        } else if constexpr (std::is_same_v<E, TableElement>) {
          return std::pair{TemplateKind(capture.table(element)), std::string_view("tableau")};
        } else {
          static_assert(std::is_same_v<E, ChartElement>);
          return std::nullopt;
        }
      },
      static_cast<const KnownElementKind::variant&>(kind));
}

}  // namespace

std::string font_role_reference(std::string_view family, const ThemeFonts& fonts) {
  if (base::equals_ignoring_ascii_case(family, fonts.display)) return "$fonts.display";
  if (base::equals_ignoring_ascii_case(family, fonts.body)) return "$fonts.body";
  if (base::equals_ignoring_ascii_case(family, fonts.mono)) return "$fonts.mono";
  return "$fonts.body";
}

std::string nearest_color_reference(Color color, const ThemeColors& colors) {
  std::string nearest;
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  const auto consider = [&](std::string_view reference, std::string_view name, Color candidate) {
    const std::int64_t distance = color_distance(color, candidate);
    if (distance < best) {
      best = distance;
      nearest = std::string(reference) + std::string(name);
    }
  };
  consider("$colors.background", "", colors.background);
  consider("$colors.surface", "", colors.surface);
  consider("$colors.text", "", colors.text);
  consider("$colors.accent", "", colors.accent);
  consider("$colors.positive", "", colors.positive.value_or(colors.accent));
  consider("$colors.negative", "", colors.negative.value_or(colors.accent));
  consider("$colors.muted", "", colors.muted.value_or(colors.text));
  for (const auto& extra : colors.extra) consider(extra_color_reference_prefix, extra.name, extra.color);
  return nearest;
}

Template capture_template_from_slide(const Slide& slide, const Theme& theme, std::string_view id,
                                     std::string_view name) {
  Template out;
  out.format_version = captured_template_format_version;
  out.id = id;
  out.name = name;
  out.size = slide.size;
  const Capture capture(theme);
  std::size_t captured = 0;
  for (const auto& element : slide.elements) {
    const KnownElementKind* known = element.kind.known();
    if (known == nullptr) continue;
    auto kind = capture_kind(capture, *known);
    if (!kind) continue;
    ++captured;
    const Transform& box = element.transform;
    out.elements.emplace_back(TemplateItem{
        .key = std::string(kind->second) + std::to_string(captured),
        .transform = {box.x, box.y, TemplateDimension(box.w), TemplateDimension(box.h), box.rotation},
        .opacity = element.opacity,
        .locked = element.locked,
        .kind = std::move(kind->first),
    });
  }
  return out;
}

std::map<std::string, SlotValue> placeholder_slot_values(const Template& tmpl) {
  // At least one record, at most the item limit, and no more than the cell
  // budget allows for records of `fields` fields.
  const auto record_count = [](std::uint64_t min, std::size_t fields) {
    std::size_t count = static_cast<std::size_t>(std::clamp<std::uint64_t>(min, 1, max_placeholder_items));
    if (fields > 0) count = std::max<std::size_t>(1, std::min(count, max_placeholder_cells / fields));
    return count;
  };

  std::map<std::string, SlotValue> values;
  for (const auto& [key, definition] : tmpl.slots) {
    std::visit(
        [&](const auto& slot) {
          using S = std::decay_t<decltype(slot)>;
          if constexpr (std::is_same_v<S, TextSlot>) {
            values.emplace(key, capitalize_first(key));
          } else if constexpr (std::is_same_v<S, TextListSlot>) {
            if (!slot.required) return;
            const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(slot.min, max_placeholder_items));
            values.emplace(key, std::vector<std::string>(count, capitalize_first(key)));
          } else if constexpr (std::is_same_v<S, ListSlot>) {
            SlotRecord item;
            for (const auto& [field, field_definition] : slot.item) item.emplace(field, capitalize_first(field));
            values.emplace(key, std::vector<SlotRecord>(record_count(slot.min, item.size()), item));
          } else {
            static_assert(std::is_same_v<S, DataSlot>);
            SlotRecord row;
            row[slot.category] = capitalize_first(slot.category);
            for (std::size_t i = 0; i < slot.series.size(); ++i) row[slot.series[i]] = std::to_string(10 * (i + 1));
            values.emplace(key, std::vector<SlotRecord>(record_count(slot.min, row.size()), row));
          }
        },
        static_cast<const SlotDef::variant&>(definition));
  }
  return values;
}

}  // namespace lumivale::core
