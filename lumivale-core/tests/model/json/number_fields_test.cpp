// Number fields of every record family, read from JSON text, a value tree and
// buffered content. 32-bit floats: a number beyond the f32 range is refused the
// same way from all three, never kept as an infinity (which could only be
// written as null); the largest f32 and numbers that round to zero read and
// print back. Two-number pairs (points, dash patterns) read as arrays of two.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/json/model_readers.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/json/value.hpp"
#include "number_fields_support.hpp"

namespace lumivale::core {
namespace {

using testing::From;
using testing::Outcome;
using testing::read_as;

using Reader = Outcome (*)(From, std::string_view);

// One 32-bit field: `@` stands for the number, `~` for the id and transform of
// an element. Read from text, the error is placed right after the number, or at
// `^` for fields that a record reads from buffered members (tagged kinds,
// template elements): where that read ends.
struct Field32 {
  std::string_view name;
  Reader read;
  std::string_view host;
};

constexpr std::string_view kId = R"("id":"01HZX3M5K8Q2W7R9T4V6B1N0CD","transform":{"x":0,"y":0,"w":10,"h":10})";

std::string fill(std::string_view host, std::string_view number) {
  std::string out;
  for (char c : host) {
    if (c == '@') {
      out += number;
    } else if (c == '^') {
      continue;
    } else if (c == '~') {
      out += kId;
    } else {
      out += c;
    }
  }
  return out;
}

// The column reported for the refused number, as the host places it.
std::size_t error_column(std::string_view host, std::string_view number) {
  std::string_view marked = host.find('^') != std::string_view::npos ? "^" : "@";
  std::string before = fill(host.substr(0, host.find(marked)), number);
  return before.size() + (marked == "@" ? number.size() : 0);
}

const Field32 kFields[] = {
    // Style records.
    {"gradient stop offset", read_as<GradientStop>, R"({"offset":@,"color":[1,2,3,4]})"},
    {"gradient stops", read_as<Gradient>,
     R"({"kind":{"type":"linear","angle":0},"stops":[{"offset":0,"color":[1,2,3,4]},{"offset":@,"color":[1,2,3,4]}]})"},
    {"run size", read_as<TextRun>, R"({"text":"a","size":@})"},
    {"run tracking", read_as<TextRun>, R"({"text":"a","tracking":@,"underline":true})"},
    {"background image opacity", read_as<BackgroundImage>, R"({"asset":"a","opacity":@})"},
    {"background image opacity, array form", read_as<BackgroundImage>, R"(["a","cover",@,null])"},
    // Elements, their kinds read from buffered members.
    {"element opacity", read_as<Element>, R"({~,"opacity":@,"kind":{"type":"icon","name":"i","color":[1,2,3,4]}})"},
    {"text font size", read_as<TextElement>,
     R"({"content":"a","font_family":"f","font_size":@,"weight":"bold","color":[1,2,3,4],"align":"left"})"},
    {"text tracking", read_as<TextElement>,
     R"({"content":"a","font_family":"f","font_size":1,"weight":"bold","color":[1,2,3,4],"align":"left","tracking":@})"},
    {"text line height", read_as<TextElement>,
     R"({"content":"a","font_family":"f","font_size":1,"weight":"bold","color":[1,2,3,4],"align":"left","line_height":@})"},
    {"text kind in an element", read_as<Element>,
     R"({~,"kind":{"type":"text","content":"a","font_family":"f","font_size":@,"weight":"bold","color":[1,2,3,4],"align":"left"}^})"},
    {"run in an element", read_as<Element>,
     R"({~,"kind":{"type":"text","content":"a","font_family":"f","font_size":1,"weight":"bold","color":[1,2,3,4],"align":"left","runs":[{"text":"a","size":@}]}^})"},
    {"gradient in a shape element", read_as<Element>,
     R"({~,"kind":{"type":"shape","shape":"rect","fill_gradient":{"kind":{"type":"linear","angle":0},"stops":[{"offset":@,"color":[1,2,3,4]}]}}^})"},
    // Charts.
    {"chart area opacity", read_as<ChartElement>, R"({"kind":"lines","series":[],"area_opacity":@})"},
    {"chart label size", read_as<ChartElement>, R"({"kind":"bars","series":[],"label_size":@})"},
    {"serie opacity", read_as<ChartElement>, R"({"kind":"bars","series":[{"label":"s","values":[1],"opacity":@}]})"},
    {"chart in an element", read_as<Element>,
     R"({~,"kind":{"type":"chart","kind":"pie","series":[],"label_size":@}^})"},
    // Tables.
    {"table font size", read_as<TableElement>, R"({"rows":[[{"text":"a"}]],"font_size":@})"},
    {"table in an element", read_as<Element>, R"({~,"kind":{"type":"table","rows":[],"font_size":@}^})"},
    // Templates: items and their kinds are read from their whole value.
    {"template item opacity", read_as<Template>,
     R"({"format_version":"0.16.0","id":"t","name":"T","elements":[{"key":"k","transform":{"x":0,"y":0,"w":1,"h":1},"opacity":@,"kind":{"type":"icon","name":"i","color":"$colors.text"}}^]})"},
    {"template text font size", read_as<TemplateText>,
     R"({"content":"x","font_family":"f","font_size":@,"weight":"bold","color":"$colors.text","align":"left"})"},
    {"template text tracking", read_as<TemplateText>,
     R"({"content":"x","font_family":"f","font_size":1,"weight":"bold","color":"$colors.text","align":"left","tracking":@})"},
    {"template text line height", read_as<TemplateText>,
     R"({"content":"x","font_family":"f","font_size":1,"weight":"bold","color":"$colors.text","align":"left","line_height":@})"},
    {"template run size", read_as<TemplateRun>, R"({"text":"a","size":@})"},
    {"template gradient stop", read_as<TemplateGradient>,
     R"({"kind":{"type":"linear","angle":0},"stops":[{"offset":@,"color":"$colors.accent"}]})"},
    {"template chart", read_as<TemplateChart>, R"({"data":"$slots.d","kind":"bars","area_opacity":@})"},
    {"template table", read_as<TemplateTable>, R"({"font_size":@})"},
    {"template zone item", read_as<Template>,
     R"({"format_version":"0.16.0","id":"t","name":"T","elements":[{"repeat":{"slot":"s","zone":{"x":0,"y":0,"w":1,"h":1},"direction":"row","elements":[{"key":"k","transform":{"x":0,"y":0,"w":1,"h":1},"kind":{"type":"table","font_size":@}}]}}^]})"},
};

std::size_t nulls(std::string_view printed) {
  std::size_t count = 0;
  for (std::size_t at = printed.find("null"); at != std::string_view::npos; at = printed.find("null", at + 1)) ++count;
  return count;
}

const char* source_name(From from) {
  constexpr const char* names[] = {"text", "value tree", "content"};
  return names[static_cast<int>(from)];
}

TEST(F32Fields, beyond_the_range_refused_from_every_source) {
  for (const Field32& f : kFields) {
    for (std::string_view number : {"1e39", "-1e39", "3.5e38"}) {
      const std::string input = fill(f.host, number);
      const std::string message = "invalid value: floating point `" + std::string(number) + "`, expected f32";
      for (From from : {From::Text, From::Value, From::Content}) {
        std::string expected = message;
        if (from == From::Text) expected += " at line 1 column " + std::to_string(error_column(f.host, number));
        EXPECT_EQ(f.read(from, input).error, expected) << f.name << " from " << source_name(from) << ": " << input;
      }
    }
  }
}

TEST(F32Fields, largest_and_vanishing_numbers_read_and_print_back) {
  struct Number {
    std::string_view input;
    std::string_view same_as;  // reads as this does
  };
  const Number numbers[] = {{"3.4028234e38", "3.4028235e38"},
                            {"-3.4028235e38", "-3.4028234663852886e38"},
                            {"1e-50", "0"},
                            {"-1e-50", "-0.0"}};
  for (const Field32& f : kFields) {
    for (const Number& n : numbers) {
      const std::string input = fill(f.host, n.input);
      for (From from : {From::Text, From::Value, From::Content}) {
        const Outcome read = f.read(from, input);
        const Outcome same = f.read(from, fill(f.host, n.same_as));
        ASSERT_EQ(read.error, "") << f.name << " from " << source_name(from) << ": " << input;
        EXPECT_EQ(read.text, same.text) << f.name << ": " << input;
        EXPECT_EQ(read.value, same.value) << f.name << ": " << input;
        // What is written reads back as it was, and the field is not written as null.
        const Outcome plain = f.read(from, fill(f.host, "2"));
        EXPECT_EQ(nulls(read.text), nulls(plain.text)) << read.text;
        EXPECT_EQ(nulls(read.value), nulls(plain.value)) << read.value;
        EXPECT_EQ(f.read(from, read.text).text, read.text) << read.text;
        EXPECT_EQ(f.read(From::Value, read.value).value, read.value) << read.value;
      }
    }
  }
}

// A line spacing that does not read is dropped, never refused: the paragraph
// reads without one.
TEST(F32Fields, line_spacing_beyond_the_range_gives_none) {
  const Field32 spacings[] = {
      {"points", read_as<TextParagraph>, R"({"line_spacing":{"points":@}})"},
      {"proportion", read_as<TextParagraph>,
       R"({"list":{"kind":"bullet","glyph":"-"},"line_spacing":{"proportion":@}})"},
  };
  for (const Field32& f : spacings) {
    const std::string without = f.read(From::Text, fill(f.host, "null")).text;
    EXPECT_EQ(without.find("line_spacing"), std::string::npos) << without;
    for (std::string_view number : {"1e39", "-1e39", "3.5e38"}) {
      for (From from : {From::Text, From::Value, From::Content}) {
        const Outcome read = f.read(from, fill(f.host, number));
        EXPECT_EQ(read.error, "") << f.name << " " << number;
        EXPECT_EQ(read.text, without) << f.name << " " << number << " from " << source_name(from);
      }
    }
    // The largest f32 is clamped like any large spacing.
    EXPECT_NE(f.read(From::Value, fill(f.host, "3.4028234e38")).text.find("line_spacing"), std::string::npos);
  }
}

// Read from text the error ends with its position; a tree or content gives the
// same text without it, unless the row says otherwise.
TEST(NumberPairs, two_numbers_or_an_array_of_length_2) {
  struct Case {
    Reader read;
    std::string input;
    std::string text;
    std::string value = "";
    std::string content = "";
  };
  const Case cases[] = {
      {read_as<Serie>, R"({"label":"s","points":[[1,2],[3]]})",
       "invalid length 1, expected an array of length 2 at line 1 column 32"},
      {read_as<Serie>, R"({"label":"s","points":[{"x":1,"y":2}]})",
       "invalid type: map, expected an array of length 2 at line 1 column 23"},
      {read_as<Serie>, R"({"label":"s","points":[[1,"2"]]})",
       R"(invalid type: string "2", expected f64 at line 1 column 29)"},
      {read_as<Serie>, R"({"label":"s","points":[7]})",
       "invalid type: integer `7`, expected an array of length 2 at line 1 column 24"},
      {read_as<ShapeElement>, R"({"shape":"line","stroke_dash":[4]})",
       "invalid length 1, expected an array of length 2 at line 1 column 33"},
      {read_as<ShapeElement>, R"({"shape":"line","stroke_dash":[4,2,1]})", "trailing characters at line 1 column 36",
       "invalid length 3, expected fewer elements in array", "invalid length 3, expected 2 elements in sequence"},
      {read_as<ShapeElement>, R"({"shape":"line","stroke_dash":"4 2"})",
       R"(invalid type: string "4 2", expected an array of length 2 at line 1 column 35)"},
      {read_as<TemplateShape>, R"({"shape":"line","stroke_dash":[]})",
       "invalid length 0, expected an array of length 2 at line 1 column 32"},
      // Inside an element the kind is read from its buffered members.
      {read_as<Element>, R"({~,"kind":{"type":"shape","shape":"line","stroke_dash":[4]}})",
       "invalid length 1, expected an array of length 2 at line 1 column 131"},
      {read_as<Element>, R"({~,"kind":{"type":"shape","shape":"line","stroke_dash":[4,2,1]}})",
       "invalid length 3, expected 2 elements in sequence at line 1 column 135"},
  };
  for (const Case& c : cases) {
    const std::string input = fill(c.input, "");
    const std::string untold = c.text.substr(0, c.text.rfind(" at line "));
    EXPECT_EQ(c.read(From::Text, input).error, c.text) << input;
    EXPECT_EQ(c.read(From::Value, input).error, c.value.empty() ? untold : c.value) << input;
    EXPECT_EQ(c.read(From::Content, input).error, c.content.empty() ? untold : c.content) << input;
  }
  // A shape's dash pattern as an override gives it.
  EXPECT_EQ(stroke_dash_from_json_value(*json::parse("[4,2,1]")).error().display(),
            "invalid length 3, expected fewer elements in array");
  EXPECT_EQ(stroke_dash_from_json_value(*json::parse("[4]")).error().display(),
            "invalid length 1, expected an array of length 2");
}

}  // namespace
}  // namespace lumivale::core
