// Slide templates: a named layout for one slide, drawn in a coordinate space of
// its own. A template declares typed slots that a bound slide fills (texts,
// lists of texts, lists of records, chart data) and lists template elements:
// items, each the template twin of an element kind, and repeat zones that lay
// their elements out once per record of a list slot.
//
// Texts of a template may be references, stored as written and resolved only
// when a slide is built from the template:
//   "$slots.<key>"          the value of a slot (texts, chart and table data, table labels)
//   "$item.<field>"         a field of the current record of the enclosing repeat zone
//   "$colors.<role>"        a theme colour: background, surface, text, accent, positive, negative, muted
//   "$colors.extra.<name>"  an extra colour of the theme
//   "$fonts.<role>"         a theme font family: display, body, mono
//
// Everything here is a plain value. The JSON form is json/template_json.hpp;
// `parse_template_json` reads a template file after checking its format version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/core/model/chart.hpp"
#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/style.hpp"
#include "lumivale/core/model/table.hpp"
#include "lumivale/core/model/template_binding.hpp"
#include "lumivale/core/model/text_paragraph.hpp"
#include "lumivale/core/model/values.hpp"

namespace lumivale::core {

inline constexpr std::string_view slot_reference_prefix = "$slots.";
inline constexpr std::string_view item_reference_prefix = "$item.";
inline constexpr std::string_view color_reference_prefix = "$colors.";
inline constexpr std::string_view extra_color_reference_prefix = "$colors.extra.";
inline constexpr std::string_view font_reference_prefix = "$fonts.";

// The font family of a template table that names none.
constexpr std::string_view default_template_font() { return "$fonts.body"; }

// ---- Slots ----------------------------------------------------------------------

// One text.
struct TextSlot {
  bool required = false;
  friend bool operator==(const TextSlot&, const TextSlot&) = default;
};

// A list of `min` to `max` texts.
struct TextListSlot {
  bool required = false;
  std::uint64_t min = 0;
  std::uint64_t max = 0;
  friend bool operator==(const TextListSlot&, const TextListSlot&) = default;
};

struct SlotDef;

// A list of `min` to `max` records, each with the text fields named by `item`.
struct ListSlot {
  std::uint64_t min = 0;
  std::uint64_t max = 0;
  std::map<std::string, SlotDef> item;
  // Defined once SlotDef is complete.
  friend bool operator==(const ListSlot&, const ListSlot&);
};

// `min` to `max` rows of chart data: a category field and one field per series.
struct DataSlot {
  bool required = false;
  std::string category;
  std::vector<std::string> series;
  std::uint64_t min = 0;
  std::uint64_t max = 0;
  friend bool operator==(const DataSlot&, const DataSlot&) = default;
};

// Reading takes the bounds as written; whether 1 <= min <= max holds is for
// template validation to say.
struct SlotDef : std::variant<TextSlot, TextListSlot, ListSlot, DataSlot> {
  using variant::variant;
};

inline bool operator==(const ListSlot& a, const ListSlot& b) {
  return a.min == b.min && a.max == b.max && a.item == b.item;
}

// ---- Small records of template kinds ------------------------------------------------

// The template twins of the element style records: their colours may be theme references.
using TemplateRunHighlight = BasicRunHighlight<ColorRef>;
using TemplateRun = BasicTextRun<ColorRef>;
using TemplateStroke = BasicStroke<ColorRef>;
using TemplateShadow = BasicShadow<ColorRef>;
using TemplateGradientStop = BasicGradientStop<ColorRef>;
using TemplateGradient = BasicGradient<ColorRef>;
using TemplateDuotone = BasicDuotone<ColorRef>;
using TemplateImageFilter = BasicImageFilter<ColorRef>;
using TemplateChartStyle = BasicChartStyle<ColorRef>;
using TemplateTableStyle = BasicTableStyle<ColorRef>;

// The cell at (row, col) spans `col_span` columns and `row_span` rows; stored as read.
struct TableMerge {
  std::uint64_t row = 0;
  std::uint64_t col = 0;
  std::uint64_t col_span = 1;
  std::uint64_t row_span = 1;
  friend bool operator==(const TableMerge&, const TableMerge&) = default;
};

// Header labels of a template table: the labels themselves, or one text (in
// practice a "$slots." reference to a text-list slot).
struct TableLabels : std::variant<std::vector<std::string>, std::string> {
  using variant::variant;
  const std::vector<std::string>* list() const { return std::get_if<std::vector<std::string>>(this); }
  const std::string* text() const { return std::get_if<std::string>(this); }
  // The empty list, which is what absent labels are. An empty text is a text
  // like any other and is not empty here.
  bool empty() const { return list() != nullptr && list()->empty(); }
};

// ---- Template kinds: the twins of element kinds ---------------------------------------

struct TemplateText {
  std::string content;      // may be a "$slots." or "$item." reference
  std::string font_family;  // may be a "$fonts." reference
  float font_size = 0.0f;
  FontWeight weight = FontWeight::Regular;
  ColorRef color;
  TextAlign align = TextAlign::Left;
  bool justify = false;
  bool italic = false;
  std::optional<float> tracking;
  std::optional<float> line_height;
  VAlign valign = VAlign::Top;
  std::vector<TemplateRun> runs;
  bool underline = false;
  std::optional<ColorRef> highlight;
  std::vector<TextParagraph> paragraphs;
  friend bool operator==(const TemplateText&, const TemplateText&) = default;
};

struct TemplateShape {
  ShapeKind shape;
  std::optional<ColorRef> fill;
  std::optional<std::pair<double, double>> stroke_dash;  // dash, then gap; absent: solid
  std::optional<PathData> path;
  std::optional<TemplateGradient> fill_gradient;
  std::optional<TemplateShadow> shadow;
  std::optional<TemplateStroke> stroke;
  double corner_radius = 0.0;
  std::optional<Marker> marker_start;
  std::optional<Marker> marker_end;
  friend bool operator==(const TemplateShape&, const TemplateShape&) = default;
};

struct TemplateImage {
  std::string asset;  // an asset path or a reference
  ImageFit fit = ImageFit::Fill;
  std::optional<Rect> crop;
  std::optional<double> corner_radius;
  ImageMask mask = ImageMask::None;
  std::optional<TemplateImageFilter> filter;
  BlendMode blend = BlendMode::Normal;
  friend bool operator==(const TemplateImage&, const TemplateImage&) = default;
};

// A chart whose categories and series come from the data slot named by `data`.
struct TemplateChart : TemplateChartStyle {
  std::string data;  // "$slots." followed by the key of a data slot
  friend bool operator==(const TemplateChart&, const TemplateChart&) = default;
};

struct TemplateDecor {
  DecorMotif motif = DecorMotif::Topo;
  ColorRef color;
  double stroke_width = 1.5;
  std::uint32_t density = 12;
  friend bool operator==(const TemplateDecor&, const TemplateDecor&) = default;
};

struct TemplateIcon {
  std::string name;  // a built-in icon name or a reference
  ColorRef color;
  double stroke_width = 2.0;
  friend bool operator==(const TemplateIcon&, const TemplateIcon&) = default;
};

// A table whose body comes from a list slot (`data`, one row per record,
// `columns` naming the record field of each column) or from its own `rows`.
struct TemplateTable : TemplateTableStyle {
  std::vector<TableMerge> merges;
  std::string data;  // empty, or "$slots." followed by the key of a list slot
  std::vector<std::string> columns;
  TableLabels labels;
  std::vector<std::string> labels_default;  // when `labels` name an optional slot without a value
  std::vector<std::vector<std::string>> rows;
  std::vector<Column> layout;
  std::optional<ColorRef> text_color;  // absent: the theme's text colour
  std::string font_family{default_template_font()};
  friend bool operator==(const TemplateTable&, const TemplateTable&) = default;
};

// What a template item is; tag order text, shape, image, chart, decor, icon, table.
struct TemplateKind : std::variant<TemplateText, TemplateShape, TemplateImage, TemplateChart, TemplateDecor,
                                   TemplateIcon, TemplateTable> {
  using variant::variant;
  friend bool operator==(const TemplateKind&, const TemplateKind&);
};

// ---- Template elements ----------------------------------------------------------------

struct FillDimension {
  friend bool operator==(const FillDimension&, const FillDimension&) = default;
};

// A width or height in template units, or "fill": inside a repeat zone, the
// cell's extent less the item's offset on both sides. A top-level item that
// fills produces nothing.
struct TemplateDimension : std::variant<double, FillDimension> {
  using variant::variant;
  static TemplateDimension fill() { return FillDimension{}; }
  bool is_fill() const { return std::holds_alternative<FillDimension>(*this); }
  const double* number() const { return std::get_if<double>(this); }
};

// Inside a repeat zone, x and y are offsets from the cell's top-left corner.
struct TemplateTransform {
  double x = 0.0;
  double y = 0.0;
  TemplateDimension w;
  TemplateDimension h;
  double rotation = 0.0;
  friend bool operator==(const TemplateTransform&, const TemplateTransform&) = default;
};

struct TemplateItem {
  std::string key;  // the `template_key` of the element it makes
  TemplateTransform transform;
  float opacity = 1.0f;
  bool locked = false;
  TemplateKind kind;
  friend bool operator==(const TemplateItem&, const TemplateItem&);
};

struct Zone {
  double x = 0.0;
  double y = 0.0;
  double w = 0.0;
  double h = 0.0;
  friend bool operator==(const Zone&, const Zone&) = default;
};

enum class Direction {
  Row,     // cells side by side, left to right
  Column,  // cells one under the other, top to bottom
};

struct TemplateElement;

// Lays `elements` out once per record of the list slot `slot` (a key, without
// "$slots."), in cells that share `zone`.
struct RepeatZone {
  std::string slot;
  Zone zone;
  Direction direction = Direction::Row;
  double gap = 0.0;
  std::vector<TemplateElement> elements;
  friend bool operator==(const RepeatZone&, const RepeatZone&);
};

struct TemplateElement : std::variant<TemplateItem, RepeatZone> {
  using variant::variant;
  friend bool operator==(const TemplateElement&, const TemplateElement&);
  const TemplateItem* item() const { return std::get_if<TemplateItem>(this); }
  TemplateItem* item() { return std::get_if<TemplateItem>(this); }
  const RepeatZone* zone() const { return std::get_if<RepeatZone>(this); }
  RepeatZone* zone() { return std::get_if<RepeatZone>(this); }
};

struct Template {
  std::string format_version;  // "MAJOR.MINOR.PATCH", written back as read
  std::string id;              // unique within its pack
  std::string name;
  std::optional<std::string> description;
  Size size = default_slide_size;  // the space of every template coordinate
  std::map<std::string, SlotDef> slots;
  std::vector<TemplateElement> elements;  // back to front
  friend bool operator==(const Template&, const Template&);
};

// ---- Reading template files ----------------------------------------------------------

struct TemplateParseError {
  enum class Kind {
    UnsupportedTemplateVersion,  // `text` is the version found: it does not begin with "0."
    MalformedTemplate,           // `text` is the JSON or template reader's message, or "missing format_version"
  };
  Kind kind = Kind::MalformedTemplate;
  std::string text;

  std::string display() const;
  std::string debug() const;
  friend bool operator==(const TemplateParseError&, const TemplateParseError&) = default;
};

// Reads the bytes of a template file: one JSON value, whose "format_version"
// must be a string beginning with "0.", read as a `Template`. Repeated keys
// keep their last value.
[[nodiscard]] std::expected<Template, TemplateParseError> parse_template_json(std::string_view bytes);

// ---- Walks and edits -----------------------------------------------------------------

// Same style, texts aside. Colours compare as written (a literal never equals a
// reference); NaN sizes compare unequal.
bool same_template_run_style(const TemplateRun& a, const TemplateRun& b);

// Replaces bytes start..end of `old_text`, the joined texts of `runs`, with
// `inserted`, keeping each run's style, then drops empty runs and joins
// neighbours of the same style; runs that set no style at all become an empty
// list. An empty list stays empty. Arguments that do not fit the runs (another
// old text, start after end, an offset beyond the text or inside a character)
// leave the runs unchanged.
void runs_replace_range(std::vector<TemplateRun>& runs, std::string_view old_text, std::size_t start, std::size_t end,
                        std::string_view inserted);

// Sets every template text content, and every run text, that equals
// `reference` exactly to `replacement`, in repeat zones too.
void replace_template_reference(std::vector<TemplateElement>& elements, std::string_view reference,
                                std::string_view replacement);

// (item key, value) of each colour and font family an element states itself
// instead of through a theme reference: a literal colour as its compact JSON
// text, a family as written. Repeat zones give their items' pairs.
using LiteralStyle = std::pair<std::string, std::string>;
void collect_literal_styles(const TemplateElement& element, std::vector<LiteralStyle>& out);

// Adds the non-empty font families that template texts and tables name
// literally (no "$fonts." prefix), in repeat zones too; charts are left out.
void collect_template_font_families(std::span<const TemplateElement> elements, std::set<std::string>& families);

}  // namespace lumivale::core
