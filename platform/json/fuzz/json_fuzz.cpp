// Feeds arbitrary bytes to every reader of the JSON layer and checks what must
// hold whatever the input: no crash, no leak, no hang, and
//   - a parsed tree prints to text that parses back to an equal tree (compact and pretty);
//   - buffered content and the tree accept the same texts, with the same error;
//   - a text that parses is also a valid raw span;
//   - a record read from text writes text that reads back to an equal record,
//     and its value tree reads back too;
//   - error positions stand inside the text.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivale/json/codec.hpp"

namespace fuzz {

enum class Mode { Auto, Manual };
struct Point {
  double x = 0, y = 0;
};
struct Circle {
  double radius = 0;
};
struct Close {};
struct Shape : std::variant<Point, Circle, Close> {
  using variant::variant;
};
struct Spacing : std::variant<Close, double, Point> {
  using variant::variant;
};
struct Measure : std::variant<std::string, double, Point> {
  using variant::variant;
};
struct Reference : std::variant<Point, std::vector<std::string>, lumivale::json::Value> {
  using variant::variant;
};
struct Item {
  std::uint8_t level = 0;
  Shape shape;
};
struct Extras {
  std::string name;
  std::map<std::string, lumivale::json::OpaqueJson> extra;
};
struct Record {
  std::uint8_t small = 0;
  std::int32_t signed_value = 0;
  float single = 1;
  double wide = 0;
  std::string text;
  std::optional<std::string> maybe;
  std::vector<std::uint32_t> numbers;
  std::map<std::string, int> counts;
  Point point;
  Mode mode = Mode::Auto;
  std::optional<Shape> shape;
  std::optional<Spacing> spacing;
  std::optional<Measure> measure;
  std::optional<Reference> reference;
  lumivale::json::Value tree;
  lumivale::json::RawJson raw;
  std::vector<Item> items;
  std::optional<Extras> extras;
};

}  // namespace fuzz

namespace lumivale::json {
using namespace fuzz;
template <>
struct Codec<Mode> {
  static constexpr auto spellings = spelling_table<Mode>({{Mode::Auto, "auto"}, {Mode::Manual, "manual"}});
};
template <>
struct Codec<Point> {
  static constexpr std::string_view name = "Point";
  static constexpr auto fields = std::make_tuple(field<&Point::x>("x"), field<&Point::y>("y", dflt(0.0)));
};
template <>
struct Codec<Circle> {
  static constexpr std::string_view name = "Circle";
  static constexpr Unknown unknown = Unknown::Refuse;
  static constexpr auto fields = std::make_tuple(field<&Circle::radius>("radius"));
};
template <>
struct Codec<Shape> {
  static constexpr std::string_view name = "Shape";
  static constexpr auto tagging = internally_tagged("type");
  static constexpr auto variants =
      std::make_tuple(struct_variant<Point>("point"), struct_variant<Circle>("circle"), unit_variant<Close>("close"));
};
template <>
struct Codec<Spacing> {
  static constexpr std::string_view name = "Spacing";
  static constexpr auto tagging = externally_tagged;
  static constexpr auto variants =
      std::make_tuple(unit_variant<Close>("auto"), newtype_variant<double>("points"), struct_variant<Point>("point"));
};
template <>
struct Codec<Measure> {
  static constexpr std::string_view name = "Measure";
  static constexpr auto tagging = adjacently_tagged("kind", "value");
  static constexpr auto variants = std::make_tuple(newtype_variant<std::string>("name"),
                                                   newtype_variant<double>("size"), newtype_variant<Point>("point"));
};
template <>
struct Codec<Reference> {
  static constexpr std::string_view name = "Reference";
  static constexpr auto tagging = untagged;
  static constexpr auto variants =
      std::make_tuple(alternative<Point>(), alternative<std::vector<std::string>>(), alternative<Value>());
};
template <>
struct Codec<Item> {
  static constexpr std::string_view name = "Item";
  static constexpr auto fields =
      std::make_tuple(field<&Item::level>("level", dflt(), clamped(0, 8)), field<&Item::shape>("shape", flatten));
};
template <>
struct Codec<Extras> {
  static constexpr std::string_view name = "Extras";
  static constexpr auto fields = std::make_tuple(field<&Extras::name>("name"), field<&Extras::extra>("extra", flatten));
};
template <>
struct Codec<Record> {
  static constexpr std::string_view name = "Record";
  static constexpr auto fields = std::make_tuple(
      field<&Record::small>("small", dflt()), field<&Record::signed_value>("signed", dflt()),
      field<&Record::single>("single", dflt(1.0f), write::unless_eq(1.0f)), field<&Record::wide>("wide", dflt()),
      field<&Record::text>("text", dflt(), write::unless_empty), field<&Record::maybe>("maybe", write::when_present),
      field<&Record::numbers>("numbers", dflt()), field<&Record::counts>("counts", dflt()),
      field<&Record::point>("point", dflt()), field<&Record::mode>("mode", dflt(Mode::Auto)),
      field<&Record::shape>("shape", optional_may_end), field<&Record::spacing>("spacing", optional_may_end),
      field<&Record::measure>("measure", optional_may_end), field<&Record::reference>("reference", optional_may_end),
      field<&Record::tree>("tree", dflt()), field<&Record::raw>("raw", dflt_from([] { return RawJson(); })),
      field<&Record::items>("items", dflt(), write::unless_empty),
      field<&Record::extras>("extras", optional_may_end, write::when_present));
};
}  // namespace lumivale::json

namespace {

namespace json = lumivale::json;

void check(bool condition) {
  if (!condition) __builtin_trap();
}

void check_position(const json::Error& error, std::string_view text) {
  if (!error.has_position()) return;
  check(error.line >= 1 && error.line <= text.size() + 1);
  check(error.column <= text.size());
}

// Whatever reads, from any source, is written so that it reads back.
void check_writes_back(const fuzz::Record& record) {
  // The text printing reads back to the same record.
  std::string written = json::to_text(record);
  auto again = json::from_text<fuzz::Record>(written);
  check(again.has_value());
  check(json::to_text(*again) == written);
  auto pretty = json::from_text<fuzz::Record>(json::to_text(record, json::Layout::Pretty));
  check(pretty.has_value());
  check(json::to_text(*pretty) == written);
  // So does the value printing, through both tree sources.
  json::Value tree = json::to_value(record);
  auto from_tree = json::from_value<fuzz::Record>(tree);
  check(from_tree.has_value());
  check(json::to_value(*from_tree) == tree);
  auto from_content = json::from_content<fuzz::Record>(json::to_content(tree));
  check(from_content.has_value());
  check(json::to_value(*from_content) == tree);
}

void check_record(std::string_view text) {
  auto record = json::from_text<fuzz::Record>(text);
  if (!record) {
    check_position(record.error(), text);
    return;
  }
  check_writes_back(*record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  auto value = json::parse(text);
  json::TextReader content_reader(text);
  auto content = content_reader.content();
  if (content) {
    if (auto end = content_reader.finish(); !end) content = std::unexpected(std::move(end).error());
  }
  // The tree and the buffered content accept the same texts.
  check(value.has_value() == content.has_value());
  if (!value) {
    check(value.error() == content.error());
    check_position(value.error(), text);
  } else {
    std::string compact = json::print(*value);
    auto reparsed = json::parse(compact);
    check(reparsed.has_value() && *reparsed == *value);
    check(json::print(*reparsed) == compact);
    auto pretty = json::parse(json::print(*value, json::Layout::Pretty));
    check(pretty.has_value() && *pretty == *value);
    check(json::to_value(*content) == *value);
    check(json::to_value(json::to_content(*value)) == *value);
    // A text that parses is one raw span, as written.
    auto raw = json::RawJson::from_text(text);
    check(raw.has_value());
    auto opaque = json::OpaqueJson::from_text(text);
    if (opaque) check(opaque->value() == *value);
    // Records read from the tree and the content must not misbehave either.
    if (auto record = json::from_value<fuzz::Record>(*value)) check_writes_back(*record);
    if (auto record = json::from_content<fuzz::Record>(*content)) check_writes_back(*record);
    (void)json::from_value<fuzz::Reference>(*value);
  }
  check_record(text);
  (void)json::from_text<fuzz::Shape>(text);
  (void)json::from_text<fuzz::Measure>(text);
  (void)json::from_text<json::RawJsonMap>(text);
  return 0;
}
