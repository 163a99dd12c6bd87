// Small records, enums and unions used only by the tests, each exercising one
// feature of the codec machinery, and the helper that reads one text through
// each of the three sources.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivale/base/try.hpp"
#include "lumivale/json/codec.hpp"

namespace test_records {

using lumivale::json::OpaqueJson;
using lumivale::json::OpenEnum;
using lumivale::json::RawJson;
using lumivale::json::Value;

struct Pair {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
};
struct StrictPair {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
};
struct Empty {};
struct StrictEmpty {};
/// `c` has a default and stands between two required fields.
struct Defaulted {
  std::uint32_t a = 0;
  std::uint32_t c = 0;
  std::uint32_t b = 0;
};
struct Size {
  double w = 0;
  double h = 0;
};
struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Color&, const Color&) = default;
};
enum class Fit { Fill, Cover, Contain };
struct BackgroundImage {
  std::string asset;
  Fit fit = Fit::Cover;
  float opacity = 1.0f;
  std::optional<Color> overlay;
};
struct DataGroup {
  std::set<std::string> direct;
  std::optional<std::string> prefix;
};
struct Group {
  std::string generation;
  DataGroup scope;
};
/// Every presence kind.
struct Presences {
  std::string required;
  std::optional<std::string> optional;
  std::optional<std::string> may_end;
  std::uint32_t defaulted = 0;
  std::uint32_t from_function = 0;
  std::uint32_t skipped = 42;
  std::uint32_t array_default = 0;  // required in the object form, may end the array form
};
/// Every write rule.
struct Written {
  std::optional<int> always;
  std::optional<int> present;
  std::optional<int> null_absent;
  std::vector<int> list;
  bool flag = false;
  double scale = 1.0;
  int hidden = 0;
};
/// Every scalar type and adapter.
struct Scalars {
  bool flag = false;
  std::int8_t i8 = 0;
  std::uint16_t u16 = 0;
  std::int64_t i64 = 0;
  std::size_t index = 0;
  float f32 = 0;
  double f64 = 0;
  double clamped = 0;
  std::uint8_t level = 0;
  std::string text;
};
struct Adapted {
  std::optional<std::vector<int>> lenient;
  Value tree;
  std::string raw;
  std::uint32_t checked = 0;
};
/// Fields behind functions instead of members.
class Private {
 public:
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  int count() const { return count_; }
  void set_count(int count) { count_ = count; }

 private:
  std::string name_;
  int count_ = 0;
};
struct Shapes {
  std::vector<std::array<double, 2>> points;
  std::pair<std::string, int> named{};
  std::map<std::string, int> counts;
};

// ---- Unions ----

struct Linear {
  double angle = 0;
};
struct Radial {
  double cx = 0, cy = 0, radius = 0;
};
/// Internally tagged, struct variants.
struct GradientKind : std::variant<Linear, Radial> {
  using variant::variant;
};
struct MoveTo {
  double x = 0, y = 0;
};
struct Close {};
/// Internally tagged with a variant without fields.
struct PathCommand : std::variant<MoveTo, Close> {
  using variant::variant;
};
/// A record holding a tagged union: read through an outer union, its content is buffered.
struct Fill {
  GradientKind kind;
};
struct ShapeElement {
  Fill fill;
};
struct TextElement {
  std::string text;
};
/// Internally tagged, newtype variants holding whole records.
struct ElementKind : std::variant<TextElement, ShapeElement> {
  using variant::variant;
};
struct Points {
  double value = 0;
};
struct Proportion {
  double value = 0;
};
struct Auto {};
/// Externally tagged: unit, newtype and struct variants.
struct LineSpacing : std::variant<Auto, double, Proportion> {
  using variant::variant;
};
/// Adjacently tagged.
struct ConflictValue : std::variant<Color, std::string, double> {
  using variant::variant;
};
struct Omit {};
/// Untagged.
struct SlotValue
    : std::variant<std::string, std::vector<std::map<std::string, std::string>>, std::vector<std::string>> {
  using variant::variant;
};
/// Adjacently tagged, refusing other keys, with a unit variant.
struct RecipeInput : std::variant<SlotValue, Omit> {
  using variant::variant;
};
/// Untagged with a last alternative that keeps anything.
struct ColorRef : std::variant<Color, std::string, Value> {
  using variant::variant;
};
/// Untagged, the first alternative keeping a tree whole (like a template
/// override), the second without it; both refuse other keys.
struct Keep {
  std::string key;
  Value value;
};
struct Drop {
  std::string key;
};
struct Change : std::variant<Keep, Drop> {
  using variant::variant;
};
/// Untagged: a record holding such unions, or else the tree itself.
struct Binding {
  std::string id;
  std::vector<Change> changes;
};
struct Bound : std::variant<Binding, Value> {
  using variant::variant;
};
struct Bullet {
  std::string glyph;
};
struct NumberMarker {
  std::string scheme;
  std::uint32_t start = 1;
};
struct ListMarker : std::variant<Bullet, NumberMarker> {
  using variant::variant;
};
/// A flattened tag: `level` beside the marker's own entries.
struct TextList {
  std::uint8_t level = 0;
  ListMarker marker;
};
enum class Status { Missing, Provided };
/// Undeclared members kept, with their text, in a flattened map.
struct Evidence {
  Status status = Status::Missing;
  std::string description;
  std::map<std::string, OpaqueJson> extra;
};
enum class Kind { Presentation, Website };
struct Job {
  Kind kind = Kind::Presentation;
  OpenEnum<Fit> shape;
};

/// A codec of its own: "#rrggbb".
struct HexColor {
  std::uint32_t rgb = 0;
};
/// A field codec for `with<>`: a percentage held as a fraction.
struct Percent {
  static lumivale::json::Result<void> read(lumivale::json::Source& source, double& out) {
    auto number = LUMIVALE_TRY(lumivale::json::read<double>(source));
    out = number / 100;
    return {};
  }
  static void write_text(lumivale::json::TextWriter& writer, double value) { writer.f64(value * 100); }
  static Value to_value(double value) { return Value(value * 100); }
};
struct Styled {
  HexColor color;
  double alpha = 1;
};

}  // namespace test_records

namespace lumivale::json {

using namespace test_records;

template <>
struct Codec<Pair> {
  static constexpr std::string_view name = "Pair";
  static constexpr auto fields = std::make_tuple(field<&Pair::a>("a"), field<&Pair::b>("b"));
};
template <>
struct Codec<StrictPair> {
  static constexpr std::string_view name = "StrictPair";
  static constexpr Unknown unknown = Unknown::Refuse;
  static constexpr auto fields = std::make_tuple(field<&StrictPair::a>("a"), field<&StrictPair::b>("b"));
};
template <>
struct Codec<Empty> {
  static constexpr std::string_view name = "Empty";
  static constexpr auto fields = std::make_tuple();
};
template <>
struct Codec<StrictEmpty> {
  static constexpr std::string_view name = "StrictEmpty";
  static constexpr Unknown unknown = Unknown::Refuse;
  static constexpr auto fields = std::make_tuple();
};
template <>
struct Codec<Defaulted> {
  static constexpr std::string_view name = "Defaulted";
  static constexpr auto fields =
      std::make_tuple(field<&Defaulted::a>("a"), field<&Defaulted::c>("c", dflt(7u)), field<&Defaulted::b>("b"));
};
template <>
struct Codec<Size> {
  static constexpr std::string_view name = "Size";
  static constexpr auto fields = std::make_tuple(field<&Size::w>("w"), field<&Size::h>("h"));
};
template <>
struct Codec<Color> {
  static constexpr std::string_view name = "Color";
  static constexpr auto fields =
      std::make_tuple(field<&Color::r>("r"), field<&Color::g>("g"), field<&Color::b>("b"), field<&Color::a>("a"));
};
template <>
struct Codec<Fit> {
  static constexpr auto spellings =
      spelling_table<Fit>({{Fit::Fill, "fill"}, {Fit::Cover, "cover"}, {Fit::Contain, "contain"}});
};
template <>
struct Codec<BackgroundImage> {
  static constexpr std::string_view name = "BackgroundImage";
  static constexpr auto fields =
      std::make_tuple(field<&BackgroundImage::asset>("asset"), field<&BackgroundImage::fit>("fit", dflt(Fit::Cover)),
                      field<&BackgroundImage::opacity>("opacity", dflt(1.0f), write::unless_eq(1.0f)),
                      field<&BackgroundImage::overlay>("overlay", optional_may_end, write::when_present));
};
template <>
struct Codec<DataGroup> {
  static constexpr std::string_view name = "DataGroup";
  static constexpr auto fields =
      std::make_tuple(field<&DataGroup::direct>("direct"), field<&DataGroup::prefix>("prefix"));
};
template <>
struct Codec<Group> {
  static constexpr std::string_view name = "Group";
  static constexpr auto fields =
      std::make_tuple(field<&Group::generation>("generation"), field<&Group::scope>("scope"));
};
template <>
struct Codec<Presences> {
  static constexpr std::string_view name = "Presences";
  static constexpr auto fields = std::make_tuple(
      field<&Presences::required>("required"), field<&Presences::optional>("optional", optional),
      field<&Presences::may_end>("may_end", optional_may_end), field<&Presences::defaulted>("defaulted", dflt(5u)),
      field<&Presences::from_function>("from_function", dflt_from([] { return 9u; })),
      field<&Presences::skipped>("skipped", skipped),
      field<&Presences::array_default>("array_default", required, array_form(dflt(3u))));
};
template <>
struct Codec<Written> {
  static constexpr std::string_view name = "Written";
  static constexpr auto fields =
      std::make_tuple(field<&Written::always>("always"), field<&Written::present>("present", write::when_present),
                      field<&Written::null_absent>("null_absent", write::null_when_absent),
                      field<&Written::list>("list", dflt(), write::unless_empty),
                      field<&Written::flag>("flag", dflt(), write::when_true),
                      field<&Written::scale>("scale", dflt(1.0), write::unless_eq(1.0)),
                      field<&Written::hidden>("hidden", dflt(), write::never));
};
template <>
struct Codec<Scalars> {
  static constexpr std::string_view name = "Scalars";
  static constexpr auto fields = std::make_tuple(
      field<&Scalars::flag>("flag", dflt()), field<&Scalars::i8>("i8", dflt()), field<&Scalars::u16>("u16", dflt()),
      field<&Scalars::i64>("i64", dflt()), field<&Scalars::index>("index", dflt(), as_usize),
      field<&Scalars::f32>("f32", dflt()), field<&Scalars::f64>("f64", dflt()),
      field<&Scalars::clamped>("clamped", dflt(), clamped(0.25, 4.0)),
      field<&Scalars::level>("level", dflt(), clamped(0, 8)), field<&Scalars::text>("text", dflt()));
};
template <>
struct Codec<Adapted> {
  static constexpr std::string_view name = "Adapted";
  static constexpr auto fields = std::make_tuple(
      field<&Adapted::lenient>("lenient", lenient), field<&Adapted::tree>("tree", dflt()),
      field<&Adapted::raw>("raw", dflt(), raw),
      field<&Adapted::checked>("checked", dflt(), checked([](const std::uint32_t& v) -> std::optional<std::string> {
                                 if (v % 2 == 0) return std::nullopt;
                                 return "checked must be even";
                               })));
};
template <>
struct Codec<Private> {
  static constexpr std::string_view name = "Private";
  static constexpr auto fields = std::make_tuple(
      field("name", accessor([](const Private& p) { return p.name(); },
                             [](Private& p, std::string v) { p.set_name(std::move(v)); })),
      field("count", accessor([](const Private& p) { return p.count(); }, [](Private& p, int v) { p.set_count(v); }),
            dflt()));
};
template <>
struct Codec<Shapes> {
  static constexpr std::string_view name = "Shapes";
  static constexpr auto fields =
      std::make_tuple(field<&Shapes::points>("points", dflt()), field<&Shapes::named>("named", dflt()),
                      field<&Shapes::counts>("counts", dflt()));
};

template <>
struct Codec<Linear> {
  static constexpr std::string_view name = "Linear";
  static constexpr auto fields = std::make_tuple(field<&Linear::angle>("angle"));
};
template <>
struct Codec<Radial> {
  static constexpr std::string_view name = "Radial";
  static constexpr auto fields =
      std::make_tuple(field<&Radial::cx>("cx"), field<&Radial::cy>("cy"), field<&Radial::radius>("radius"));
};
template <>
struct Codec<GradientKind> {
  static constexpr std::string_view name = "GradientKind";
  static constexpr auto tagging = internally_tagged("type");
  static constexpr auto variants = std::make_tuple(struct_variant<Linear>("linear"), struct_variant<Radial>("radial"));
};
template <>
struct Codec<MoveTo> {
  static constexpr std::string_view name = "MoveTo";
  static constexpr auto fields = std::make_tuple(field<&MoveTo::x>("x"), field<&MoveTo::y>("y"));
};
template <>
struct Codec<PathCommand> {
  static constexpr std::string_view name = "PathCommand";
  static constexpr auto tagging = internally_tagged("op");
  static constexpr auto variants =
      std::make_tuple(struct_variant<MoveTo>("move_to"), unit_variant<Close>("close", "Close"));
};
template <>
struct Codec<Fill> {
  static constexpr std::string_view name = "Fill";
  static constexpr auto fields = std::make_tuple(field<&Fill::kind>("kind"));
};
template <>
struct Codec<ShapeElement> {
  static constexpr std::string_view name = "ShapeElement";
  static constexpr auto fields = std::make_tuple(field<&ShapeElement::fill>("fill"));
};
template <>
struct Codec<TextElement> {
  static constexpr std::string_view name = "TextElement";
  static constexpr auto fields = std::make_tuple(field<&TextElement::text>("text"));
};
template <>
struct Codec<ElementKind> {
  static constexpr std::string_view name = "KnownElementKind";
  static constexpr auto tagging = internally_tagged("type");
  static constexpr auto variants =
      std::make_tuple(newtype_variant<TextElement>("text"), newtype_variant<ShapeElement>("shape"));
};
template <>
struct Codec<Proportion> {
  static constexpr std::string_view name = "Proportion";
  static constexpr auto fields = std::make_tuple(field<&Proportion::value>("value"));
};
template <>
struct Codec<LineSpacing> {
  static constexpr std::string_view name = "LineSpacing";
  static constexpr auto tagging = externally_tagged;
  static constexpr auto variants =
      std::make_tuple(unit_variant<Auto>("auto"), newtype_variant<double>("points", "Points"),
                      struct_variant<Proportion>("proportion"));
};
template <>
struct Codec<ConflictValue> {
  static constexpr std::string_view name = "EvidenceConflictValue";
  static constexpr auto tagging = adjacently_tagged("type", "value");
  static constexpr auto variants =
      std::make_tuple(newtype_variant<Color>("color"), newtype_variant<std::string>("font_family", "FontFamily"),
                      newtype_variant<double>("metric", "Metric"));
};
template <>
struct Codec<SlotValue> {
  static constexpr std::string_view name = "SlotValue";
  static constexpr auto tagging = untagged;
  static constexpr auto variants =
      std::make_tuple(alternative<std::string>(), alternative<std::vector<std::map<std::string, std::string>>>(),
                      alternative<std::vector<std::string>>());
};
template <>
struct Codec<RecipeInput> {
  static constexpr std::string_view name = "RecipeInput";
  static constexpr auto tagging = adjacently_tagged("action", "value", Unknown::Refuse);
  static constexpr auto variants =
      std::make_tuple(newtype_variant<SlotValue>("set", "Set"), unit_variant<Omit>("omit", "Omit"));
};
template <>
struct Codec<ColorRef> {
  static constexpr std::string_view name = "ColorRef";
  static constexpr auto tagging = untagged;
  static constexpr auto variants =
      std::make_tuple(alternative<Color>(), alternative<std::string>(), alternative<Value>());
};
template <>
struct Codec<Keep> {
  static constexpr std::string_view name = "Keep";
  static constexpr Unknown unknown = Unknown::Refuse;
  static constexpr auto fields = std::make_tuple(field<&Keep::key>("key"), field<&Keep::value>("value"));
};
template <>
struct Codec<Drop> {
  static constexpr std::string_view name = "Drop";
  static constexpr Unknown unknown = Unknown::Refuse;
  static constexpr auto fields = std::make_tuple(field<&Drop::key>("key"));
};
template <>
struct Codec<Change> {
  static constexpr std::string_view name = "Change";
  static constexpr auto tagging = untagged;
  static constexpr auto variants = std::make_tuple(alternative<Keep>(), alternative<Drop>());
};
template <>
struct Codec<Binding> {
  static constexpr std::string_view name = "Binding";
  static constexpr auto fields =
      std::make_tuple(field<&Binding::id>("id"), field<&Binding::changes>("changes", dflt()));
};
template <>
struct Codec<Bound> {
  static constexpr std::string_view name = "Bound";
  static constexpr auto tagging = untagged;
  static constexpr auto variants = std::make_tuple(alternative<Binding>(), alternative<Value>());
};
template <>
struct Codec<Bullet> {
  static constexpr std::string_view name = "Bullet";
  static constexpr auto fields = std::make_tuple(field<&Bullet::glyph>("glyph"));
};
template <>
struct Codec<NumberMarker> {
  static constexpr std::string_view name = "Number";
  static constexpr auto fields =
      std::make_tuple(field<&NumberMarker::scheme>("scheme"), field<&NumberMarker::start>("start", dflt(1u)));
};
template <>
struct Codec<ListMarker> {
  static constexpr std::string_view name = "ListMarker";
  static constexpr auto tagging = internally_tagged("kind");
  static constexpr auto variants =
      std::make_tuple(struct_variant<Bullet>("bullet"), struct_variant<NumberMarker>("number"));
};
template <>
struct Codec<TextList> {
  static constexpr std::string_view name = "TextList";
  static constexpr auto fields = std::make_tuple(field<&TextList::level>("level", dflt(), clamped(0, 8)),
                                                 field<&TextList::marker>("marker", flatten));
};
template <>
struct Codec<Status> {
  static constexpr auto spellings =
      spelling_table<Status>({{Status::Missing, "missing"}, {Status::Provided, "provided"}});
};
template <>
struct Codec<Evidence> {
  static constexpr std::string_view name = "Fields";
  static constexpr auto fields =
      std::make_tuple(field<&Evidence::status>("status"), field<&Evidence::description>("description"),
                      field<&Evidence::extra>("extra", flatten));
};
template <>
struct Codec<Kind> {
  static constexpr auto spellings =
      spelling_table<Kind>({{Kind::Presentation, "presentation"}, {Kind::Website, "website"}});
};
template <>
struct Codec<Job> {
  static constexpr std::string_view name = "Job";
  static constexpr auto fields = std::make_tuple(
      field<&Job::kind>("kind"), field<&Job::shape>("shape", dflt_from([] { return OpenEnum<Fit>(Fit::Fill); })));
};

template <>
struct Codec<HexColor> {
  static Result<void> read(Source& source, HexColor& out) {
    auto text = LUMIVALE_TRY(json::read<std::string>(source));
    unsigned rgb = 0;
    if (text.size() != 7 || text[0] != '#' || std::sscanf(text.c_str() + 1, "%6x", &rgb) != 1) {
      return std::unexpected(source.fix(msg::custom("invalid colour `" + text + "`")));
    }
    out.rgb = rgb;
    return {};
  }
  static std::string text_of(const HexColor& value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06x", static_cast<unsigned>(value.rgb));
    return buffer;
  }
  static void write_text(TextWriter& writer, const HexColor& value) { writer.string(text_of(value)); }
  static Value to_value(const HexColor& value) { return Value(text_of(value)); }
};
template <>
struct Codec<Styled> {
  static constexpr std::string_view name = "Styled";
  static constexpr auto fields =
      std::make_tuple(field<&Styled::color>("color"), field<&Styled::alpha>("alpha", dflt(1.0), with<Percent>));
};

}  // namespace lumivale::json

namespace test_records {

/// Where a test reads its input from.
enum class From { Text, Value, GivenUp, Content };

inline const char* from_name(From from) {
  switch (from) {
    case From::Text:
      return "text";
    case From::Value:
      return "value";
    case From::GivenUp:
      return "tree given up";
    case From::Content:
      return "content";
  }
  return "?";
}

/// Reads `text` as T through one source: the text itself, the value tree parsed
/// from it (repeated keys collapse; given up, what is kept moves out of it), or
/// the content buffered from it (repeated keys kept, document order). Gives "= "
/// and the compact text of the result, or the error's display text.
template <class T>
std::string outcome(From from, std::string_view text) {
  using namespace lumivale::json;
  Result<T> result;
  switch (from) {
    case From::Text:
      result = from_text<T>(text);
      break;
    case From::Value: {
      auto tree = parse(text);
      if (!tree) return tree.error().display();
      result = from_value<T>(*tree);
      break;
    }
    case From::GivenUp: {
      auto tree = parse(text);
      if (!tree) return tree.error().display();
      result = from_value<T>(std::move(*tree));
      break;
    }
    case From::Content: {
      TextReader reader(text);
      auto content = reader.content();
      if (content) {
        if (auto end = reader.finish(); !end) return end.error().display();
      } else {
        return content.error().display();
      }
      result = from_content<T>(*content);
      break;
    }
  }
  if (!result) return result.error().display();
  return "= " + to_text(*result);
}

}  // namespace test_records
