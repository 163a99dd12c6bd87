#include "lumivale/core/templates/template_instantiate.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "lumivale/base/overloaded.hpp"
#include "lumivale/base/try.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/element_hook.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/templates/template_overrides.hpp"
#include "lumivale/core/text/text_util.hpp"

namespace lumivale::core {
namespace {

using base::Overloaded;

// A template run for the slide; none when its text does not resolve.
std::optional<TextRun> template_run_to_text_run(const PlacementContext& context, const TemplateRun& run,
                                                const SlotRecord* record);

// The header labels of a template table, or none when they do not resolve.
std::optional<std::vector<std::string>> resolve_table_labels(const SlotValues& slot_values, const SlotDefs& slot_defs,
                                                             const TemplateTable& table);

// Builds the element of one item with its placed box; `record` is the repeat
// record (null outside zones). Appends nothing when a text position, chart
// data or table data or labels do not resolve.
void build_template_element(const PlacementContext& context, const TemplateItem& item, const Transform& transform,
                            const SlotRecord* record, std::string key, std::vector<Element>& out);

// 32-bit fields are scaled in 64-bit arithmetic and rounded back. A product
// beyond the 32-bit range saturates: an infinite field could not be saved.
float scaled(float value, double scale) {
  const double product = static_cast<double>(value) * scale;
  constexpr double largest = std::numeric_limits<float>::max();
  if (std::isfinite(value) && std::isfinite(scale)) return static_cast<float>(std::clamp(product, -largest, largest));
  return static_cast<float>(product);
}

std::optional<float> scaled(const std::optional<float>& value, double scale) {
  if (!value) return std::nullopt;
  return scaled(*value, scale);
}

// The slot key after "$slots.", when the text is such a reference.
std::optional<std::string_view> slot_key_of(std::string_view reference) {
  if (!reference.starts_with(slot_reference_prefix)) return std::nullopt;
  return reference.substr(slot_reference_prefix.size());
}

template <typename Def>
const Def* find_slot_def(const SlotDefs& defs, std::string_view key) {
  auto found = defs.find(std::string(key));
  return found == defs.end() ? nullptr : std::get_if<Def>(&found->second);
}

const SlotValue* find_slot_value(const SlotValues& values, std::string_view key) {
  auto found = values.find(std::string(key));
  return found == values.end() ? nullptr : &found->second;
}

// A chart value as slot checks read numbers; 0 for anything else ("1,5").
double chart_number(std::string_view text) { return parse_number_text(text).value_or(0.0); }

// The theme colour of each template colour, for `map_colors`.
auto color_resolver(const PlacementContext& context) {
  return [&colors = context.theme.colors](const ColorRef& color) { return resolve_color_reference(colors, color); };
}

TextElement build_text(const PlacementContext& context, const TemplateText& text, std::string content,
                       const SlotRecord* record) {
  const double sx = context.scale_x;
  const auto& colors = context.theme.colors;
  TextElement out;
  out.content = std::move(content);
  for (const auto& run : text.runs) {
    if (auto made = template_run_to_text_run(context, run, record)) out.runs.push_back(std::move(*made));
  }
  out.font_family = resolve_font_reference(context.theme.fonts, text.font_family);
  out.color = resolve_color_reference(colors, text.color);
  if (text.highlight) out.highlight = resolve_color_reference(colors, *text.highlight);
  out.font_size = scaled(text.font_size, sx);
  out.tracking = scaled(text.tracking, sx);
  for (const auto& paragraph : text.paragraphs) out.paragraphs.push_back(scale_paragraph(paragraph, sx));
  out.weight = text.weight;
  out.align = text.align;
  out.justify = text.justify;
  out.italic = text.italic;
  out.line_height = text.line_height;
  out.valign = text.valign;
  out.underline = text.underline;
  return out;
}

ShapeElement build_shape(const PlacementContext& context, const TemplateShape& shape) {
  const double sx = context.scale_x;
  const auto resolve = color_resolver(context);
  ShapeElement out;
  out.shape = shape.shape;
  if (shape.fill_gradient) {
    Gradient gradient = map_colors(*shape.fill_gradient, resolve);
    // Painters without gradients fall back to the fill.
    out.fill = gradient_first_color(gradient);
    out.fill_gradient = std::move(gradient);
  } else if (shape.fill) {
    out.fill = resolve(*shape.fill);
  }
  if (shape.stroke) {
    out.stroke = map_colors(*shape.stroke, resolve);
    out.stroke->width *= sx;
  }
  if (shape.stroke_dash) out.stroke_dash = std::pair{shape.stroke_dash->first * sx, shape.stroke_dash->second * sx};
  if (shape.shadow) {
    out.shadow = map_colors(*shape.shadow, resolve);
    out.shadow->blur *= sx;
    out.shadow->dx *= sx;
    out.shadow->dy *= sx;
  }
  out.corner_radius = shape.corner_radius * sx;
  out.path = shape.path;
  out.marker_start = shape.marker_start;
  out.marker_end = shape.marker_end;
  return out;
}

ImageElement build_image(const PlacementContext& context, const TemplateImage& image, std::string asset) {
  ImageElement out;
  out.asset = std::move(asset);
  if (image.filter) out.filter = map_colors(*image.filter, color_resolver(context));
  if (image.corner_radius) out.corner_radius = *image.corner_radius * context.scale_x;
  out.fit = image.fit;
  out.crop = image.crop;
  out.mask = image.mask;
  out.blend = image.blend;
  return out;
}

std::optional<ChartElement> build_chart(const PlacementContext& context, const TemplateChart& chart) {
  const auto key = slot_key_of(chart.data);
  if (!key) return std::nullopt;
  const auto* def = find_slot_def<DataSlot>(context.slot_defs, *key);
  const SlotValue* value = find_slot_value(context.slot_values, *key);
  const auto* records = value ? value->records() : nullptr;
  if (def == nullptr || records == nullptr) return std::nullopt;

  ChartElement out;
  static_cast<ChartStyle&>(out) = map_colors(chart, color_resolver(context));
  out.font_family = resolve_font_reference(context.theme.fonts, chart.font_family);
  for (const auto& record : *records) {
    auto category = record.find(def->category);
    out.categories.push_back(category == record.end() ? std::string() : category->second);
  }
  for (const auto& name : def->series) {
    Serie serie;
    serie.label = name;
    for (const auto& record : *records) {
      auto field = record.find(name);
      serie.values.push_back(field == record.end() ? 0.0 : chart_number(field->second));
    }
    out.series.push_back(std::move(serie));
  }
  return out;
}

std::optional<TableElement> build_table(const PlacementContext& context, const TemplateTable& table) {
  auto labels = resolve_table_labels(context.slot_values, context.slot_defs, table);
  if (!labels) return std::nullopt;

  std::vector<std::vector<std::string>> rows;
  if (table.data.size() >= slot_reference_prefix.size() && table.data.starts_with(slot_reference_prefix)) {
    const std::string_view key = std::string_view(table.data).substr(slot_reference_prefix.size());
    const auto* def = find_slot_def<ListSlot>(context.slot_defs, key);
    const SlotValue* value = find_slot_value(context.slot_values, key);
    const auto* records = value ? value->records() : nullptr;
    if (def == nullptr || records == nullptr) return std::nullopt;
    if (labels->empty()) *labels = table.columns;
    for (const auto& record : *records) {
      auto& row = rows.emplace_back();
      for (const auto& column : table.columns) {
        auto field = record.find(column);
        row.push_back(field == record.end() ? std::string() : field->second);
      }
    }
  } else {
    rows = table.rows;
  }
  if (table.header_rows >= 1 && !labels->empty()) rows.insert(rows.begin(), std::move(*labels));
  if (rows.empty()) return std::nullopt;

  std::size_t widest = 0;
  for (const auto& row : rows) widest = std::max(widest, row.size());
  std::vector<Column> columns = table.layout;
  while (columns.size() < std::max<std::size_t>(widest, 1)) columns.push_back(Column{1.0, TextAlign::Left});

  // A table beyond the model's cell limit is left out like any table that cannot be made.
  auto made = new_table(std::move(columns), rows);
  if (!made) return std::nullopt;
  TableElement out = std::move(*made);

  const double sx = context.scale_x;
  const auto resolve = color_resolver(context);
  static_cast<TableStyle&>(out) = map_colors(table, resolve);
  if (out.border) out.border->width *= sx;
  out.font_size = scaled(out.font_size, sx);
  out.cell_padding *= sx;
  out.text_color = table.text_color ? resolve(*table.text_color) : context.theme.colors.text;
  out.font_family = resolve_font_reference(context.theme.fonts, table.font_family);

  for (const auto& merge : table.merges) {
    if (merge.row < out.rows.size() && merge.col < out.rows[merge.row].size()) {
      auto& cell = out.rows[merge.row][merge.col];
      cell.col_span = merge.col_span;
      cell.row_span = merge.row_span;
    }
  }
  (void)normalize_table(out);  // same cell count as new_table accepted
  return out;
}

// Validation, orientation, then every element laid out.
std::expected<std::vector<Element>, TemplateError> lay_out_template(const Template& tmpl, const SlotValues& slot_values,
                                                                    const Theme& theme, double slide_width,
                                                                    double slide_height, SlideId slide_id) {
  if (auto problems = validate_template(tmpl); !problems.empty()) {
    return std::unexpected(template_error::Invalid{tmpl.id, std::move(problems)});
  }
  if (auto mismatch = template_orientation_mismatch(tmpl, slide_width, slide_height)) {
    return std::unexpected(std::move(*mismatch));
  }
  const PlacementContext context{
      slide_id, slide_width / tmpl.size.w, slide_height / tmpl.size.h, slot_values, tmpl.slots, theme};
  std::vector<Element> out;
  for (const auto& element : tmpl.elements) {
    if (const auto* zone = element.zone()) {
      layout_repeat_zone(context, *zone, out);
    } else {
      place_template_item(context, *element.item(), out);
    }
  }
  return out;
}

// Free elements keep their places; template elements take the places of their
// keys, and new ones go right after their predecessor in template order.
std::vector<Element> merge_with_slide(const std::vector<Element>& current, std::vector<Element> produced) {
  std::vector<Element> result;
  result.reserve(current.size() + produced.size());
  std::vector<std::optional<std::string>> emitted;
  auto was_emitted = [&](const std::optional<std::string>& key) {
    return std::find(emitted.begin(), emitted.end(), key) != emitted.end();
  };
  auto produced_with = [&](const std::string& key) -> Element* {
    for (auto& element : produced) {
      if (element.template_key == key) return &element;
    }
    return nullptr;
  };
  for (const auto& element : current) {
    if (!element.template_key) {
      result.push_back(element);
      continue;
    }
    if (was_emitted(element.template_key)) continue;
    if (Element* replacement = produced_with(*element.template_key)) {
      result.push_back(*replacement);
      emitted.push_back(element.template_key);
    }
  }
  // Keys are read after elements were moved into the result.
  std::vector<std::optional<std::string>> keys;
  keys.reserve(produced.size());
  for (const auto& element : produced) keys.push_back(element.template_key);
  for (std::size_t j = 0; j < produced.size(); ++j) {
    if (was_emitted(keys[j])) continue;
    std::size_t at = 0;
    for (std::size_t k = j; k-- > 0;) {
      auto found =
          std::find_if(result.begin(), result.end(), [&](const Element& e) { return e.template_key == keys[k]; });
      if (found != result.end()) {
        at = static_cast<std::size_t>(found - result.begin()) + 1;
        break;
      }
    }
    emitted.push_back(keys[j]);
    result.insert(result.begin() + static_cast<std::ptrdiff_t>(at), std::move(produced[j]));
  }
  return result;
}

std::expected<Slide, InstantiationError> instantiate(const Slide& slide, const Template& tmpl, const Theme& theme,
                                                     ElementHook* hook) {
  const TemplateBinding* binding = slide.template_binding ? slide.template_binding->binding() : nullptr;
  if (binding == nullptr) return std::unexpected(NoTemplateBinding{});
  std::vector<Element> produced =
      LUMIVALE_TRY(lay_out_template(tmpl, binding->slots, theme, slide.size.w, slide.size.h, slide.id));
  if (hook != nullptr) {
    for (auto& element : produced) hook->on_template_element(binding->pack, slide.size.w, slide.size.h, element);
  }
  apply_chart_labels(binding->chart_labels, produced, theme);
  for (auto& element : produced) {
    // A hook may have taken the key away; only keyed elements inherit an id.
    if (!element.template_key) continue;
    auto existing = std::find_if(slide.elements.begin(), slide.elements.end(),
                                 [&](const Element& e) { return e.template_key == element.template_key; });
    if (existing != slide.elements.end()) element.id = existing->id;
  }
  apply_binding_overrides(produced, binding->overrides);

  Slide rebuilt = slide;
  const std::vector<Element> current = std::move(rebuilt.elements);
  rebuilt.elements = merge_with_slide(current, std::move(produced));
  return rebuilt;
}

}  // namespace

void place_template_item(const PlacementContext& context, const TemplateItem& item, std::vector<Element>& out) {
  const double* w = item.transform.w.number();
  const double* h = item.transform.h.number();
  if (w == nullptr || h == nullptr) return;
  const Transform transform{item.transform.x * context.scale_x, item.transform.y * context.scale_y,
                            *w * context.scale_x, *h * context.scale_y, item.transform.rotation};
  build_template_element(context, item, transform, nullptr, item.key, out);
}

void layout_repeat_zone(const PlacementContext& context, const RepeatZone& zone, std::vector<Element>& out) {
  const SlotValue* value = find_slot_value(context.slot_values, zone.slot);
  const auto* records = value ? value->records() : nullptr;
  if (records == nullptr || records->empty()) return;
  const double sx = context.scale_x;
  const double sy = context.scale_y;
  const double n = static_cast<double>(records->size());
  const double zx = zone.zone.x * sx;
  const double zy = zone.zone.y * sy;
  const double zw = zone.zone.w * sx;
  const double zh = zone.zone.h * sy;
  const bool row = zone.direction == Direction::Row;
  const double gap = zone.gap * (row ? sx : sy);
  const double cell_w = row ? (zw - (n - 1) * gap) / n : zw;
  const double cell_h = row ? zh : (zh - (n - 1) * gap) / n;
  for (std::size_t i = 0; i < records->size(); ++i) {
    const double index = static_cast<double>(i);
    const double cell_x = row ? zx + index * (cell_w + gap) : zx;
    const double cell_y = row ? zy : zy + index * (cell_h + gap);
    for (const auto& element : zone.elements) {
      const TemplateItem* item = element.item();
      if (item == nullptr) continue;  // nested zones are never laid out
      const auto& t = item->transform;
      const double w = t.w.is_fill() ? cell_w - 2.0 * t.x * sx : *t.w.number() * sx;
      const double h = t.h.is_fill() ? cell_h - 2.0 * t.y * sy : *t.h.number() * sy;
      const Transform transform{cell_x + t.x * sx, cell_y + t.y * sy, w, h, t.rotation};
      build_template_element(context, *item, transform, &(*records)[i],
                             fmt::format("{}[{}].{}", zone.slot, i, item->key), out);
    }
  }
}

namespace {

void build_template_element(const PlacementContext& context, const TemplateItem& item, const Transform& transform,
                            const SlotRecord* record, std::string key, std::vector<Element>& out) {
  auto text_of = [&](const std::string& text) { return resolve_text_reference(text, context.slot_values, record); };
  const auto& colors = context.theme.colors;
  std::optional<KnownElementKind> kind = std::visit(
      Overloaded{
          [&](const TemplateText& text) -> std::optional<KnownElementKind> {
            auto content = text_of(text.content);
            if (!content) return std::nullopt;
            return build_text(context, text, std::move(*content), record);
          },
          [&](const TemplateShape& shape) -> std::optional<KnownElementKind> { return build_shape(context, shape); },
          [&](const TemplateImage& image) -> std::optional<KnownElementKind> {
            auto asset = text_of(image.asset);
            if (!asset) return std::nullopt;
            return build_image(context, image, std::move(*asset));
          },
          [&](const TemplateChart& chart) -> std::optional<KnownElementKind> {
            auto made = build_chart(context, chart);
            if (!made) return std::nullopt;
            return std::move(*made);
          },
          [&](const TemplateDecor& decor) -> std::optional<KnownElementKind> {
            return DecorElement{decor.motif, resolve_color_reference(colors, decor.color),
                                decor.stroke_width * context.scale_x, decor.density};
          },
          [&](const TemplateIcon& icon) -> std::optional<KnownElementKind> {
            auto name = text_of(icon.name);
            if (!name) return std::nullopt;
            return IconElement{std::move(*name), resolve_color_reference(colors, icon.color),
                               icon.stroke_width * context.scale_x};
          },
          [&](const TemplateTable& table) -> std::optional<KnownElementKind> {
            auto made = build_table(context, table);
            if (!made) return std::nullopt;
            return std::move(*made);
          },
      },
      item.kind);
  if (!kind) return;
  Element element;
  element.id = template_element_id(context.slide_id, key);
  element.transform = transform;
  element.opacity = item.opacity;
  element.locked = item.locked;
  element.template_key = std::move(key);
  element.kind = std::move(*kind);
  out.push_back(std::move(element));
}

std::optional<TextRun> template_run_to_text_run(const PlacementContext& context, const TemplateRun& run,
                                                const SlotRecord* record) {
  auto text = resolve_text_reference(run.text, context.slot_values, record);
  if (!text) return std::nullopt;
  TextRun out = map_colors(run, color_resolver(context));
  out.text = std::move(*text);
  out.size = scaled(out.size, context.scale_x);
  out.tracking = scaled(out.tracking, context.scale_x);
  return out;
}

std::optional<std::vector<std::string>> resolve_table_labels(const SlotValues& slot_values, const SlotDefs& slot_defs,
                                                             const TemplateTable& table) {
  if (const auto* list = table.labels.list()) return *list;
  const auto key = slot_key_of(*table.labels.text());
  if (!key) return std::nullopt;
  const auto* def = find_slot_def<TextListSlot>(slot_defs, *key);
  if (def == nullptr) return std::nullopt;
  const SlotValue* value = find_slot_value(slot_values, *key);
  if (value == nullptr) {
    if (def->required) return std::nullopt;
    return table.labels_default;
  }
  const auto* texts = value->text_list();
  if (texts == nullptr) return std::nullopt;
  const std::uint64_t count = texts->size();
  if (count < def->min || count > def->max) return std::nullopt;
  if (!table.data.empty() && count != table.columns.size()) return std::nullopt;
  return *texts;
}

}  // namespace

std::optional<template_error::OrientationMismatch> template_orientation_mismatch(const Template& tmpl,
                                                                                 double slide_width,
                                                                                 double slide_height) {
  const bool template_landscape = page_orientation(tmpl.size.w, tmpl.size.h) == PageOrientation::Landscape;
  const bool slide_landscape = page_orientation(slide_width, slide_height) == PageOrientation::Landscape;
  if (template_landscape == slide_landscape) return std::nullopt;
  return template_error::OrientationMismatch{tmpl.id, template_landscape, slide_landscape};
}

std::expected<std::vector<Element>, TemplateError> check_template_for_slide(const Template& tmpl,
                                                                            const SlotValues& slot_values,
                                                                            const Theme& theme, double slide_width,
                                                                            double slide_height, SlideId slide_id) {
  return lay_out_template(tmpl, slot_values, theme, slide_width, slide_height, slide_id);
}

std::expected<std::vector<Element>, TemplateError> instantiate_template_elements(
    const Template& tmpl, const SlotValues& slot_values, const Theme& theme, double slide_width, double slide_height,
    SlideId slide_id, ElementHook& hook, std::string_view pack) {
  auto elements = lay_out_template(tmpl, slot_values, theme, slide_width, slide_height, slide_id);
  if (elements) {
    for (auto& element : *elements) hook.on_template_element(pack, slide_width, slide_height, element);
  }
  return elements;
}

std::expected<std::vector<Element>, TemplateError> lay_out_template_with_labels(const Template& tmpl,
                                                                                const SlotValues& slot_values,
                                                                                const Theme& theme, double slide_width,
                                                                                double slide_height, SlideId slide_id,
                                                                                const ChartLabels& labels) {
  auto elements = lay_out_template(tmpl, slot_values, theme, slide_width, slide_height, slide_id);
  if (elements) apply_chart_labels(labels, *elements, theme);
  return elements;
}

void apply_chart_labels(const ChartLabels& labels, std::vector<Element>& elements, const Theme& theme) {
  if (labels.empty()) return;
  const std::vector<Color> palette = labels.theme_palette ? theme_chart_palette(theme) : std::vector<Color>{};
  for (auto& element : elements) {
    auto* chart = element.kind.as<ChartElement>();
    if (chart == nullptr) continue;
    if (!chart->label_color && labels.label_color) {
      chart->label_color = resolve_color_reference(theme.colors, *labels.label_color);
    }
    if (chart->font_family.empty()) chart->font_family = resolve_font_reference(theme.fonts, labels.font_family);
    if (chart->decimal_separator.empty()) chart->decimal_separator = labels.decimal_separator;
    if (palette.empty()) continue;
    for (std::size_t i = 0; i < chart->series.size(); ++i) {
      if (!chart->series[i].color) chart->series[i].color = palette[i % palette.size()];
    }
  }
}

std::string InstantiationError::display() const {
  if (const auto* template_error = std::get_if<TemplateError>(this)) return template_error->display();
  return "the slide has no interpretable template binding";
}

std::string InstantiationError::debug() const {
  if (const auto* template_error = std::get_if<TemplateError>(this)) {
    return "Template(" + template_error->debug() + ")";
  }
  return "NoTemplateBinding";
}

std::expected<Slide, InstantiationError> instantiate_template(const Slide& slide, const Template& tmpl,
                                                              const Theme& theme, ElementHook& hook) {
  return instantiate(slide, tmpl, theme, &hook);
}

std::expected<Slide, InstantiationError> instantiate_template_without_hook(const Slide& slide, const Template& tmpl,
                                                                           const Theme& theme) {
  return instantiate(slide, tmpl, theme, nullptr);
}

void detach_slide_template(Slide& slide) {
  slide.template_binding.reset();
  for (auto& element : slide.elements) element.template_key.reset();
}

// Out of line: comparing every alternative is a lot of code, compiled once here.
bool operator==(const InstantiationError&, const InstantiationError&) = default;

}  // namespace lumivale::core
