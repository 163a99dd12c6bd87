// Protections, recipe variables and the outline header read from their stored
// texts, and the "protected_blocks" member of a manifest written pretty.
#include <gtest/gtest.h>

#include "forms_test_support.hpp"

#include <functional>
#include <string>
#include <vector>

#include "lumivale/core/model/json/outline_json.hpp"
#include "lumivale/core/model/json/recipe_json.hpp"

namespace lumivale::core {
namespace {

using forms_testing::reprint;
using forms_testing::run_cases;
using forms_testing::shown;
using Case = forms_testing::TextCase;

std::string protections(std::string_view text) { return shown(parse_document_protections_text(text)); }
std::string header(std::string_view text) { return shown(parse_outline_header_text(text)); }

const std::string kId = "01ARZ3NDEKTSV4RRFFQ69G5FAV";
const std::string kOther = "01BX5ZZKBKACTAV9WEVGEMMVRZ";
const std::string q = "\"";

TEST(ProtectionForms, root_record) {
  const std::string doc = R"("document": ")" + kId + q;
  run_cases({
      {protections, R"({"schema_version": 1, )" + doc + R"(, "blocks": [], "note": {"x": [1]}})",
       R"({"schema_version":1,"document":")" + kId + R"(","blocks":[]})"},
      {protections,
       R"({"blocks": [{"key": "legal", "label": "Legal", "targets": [{"kind": "element", "slide": ")" + kId +
           R"(", "element": ")" + kOther + R"("}]}], "schema_version": 2, )" + doc + "}\n",
       R"({"schema_version":2,"document":")" + kId + R"(","blocks":[{"key":"legal","label":"Legal","targets":[)" +
           R"({"kind":"element","slide":")" + kId + R"(","element":")" + kOther + R"("}]}]})"},
      {protections, "[1, \"" + kId + "\", []]", R"({"schema_version":1,"document":")" + kId + R"(","blocks":[]})"},
      {protections, "{" + doc + R"(, "blocks": []})", "error: missing field `schema_version` at line 1 column 56"},
      {protections, R"({"schema_version": 1})", "error: missing field `document` at line 1 column 21"},
      {protections, R"({"schema_version": 1, "document": ")" + kId.substr(1) + R"(", "blocks": []})",
       "error: invalid length at line 1 column 61"},
      {protections, R"({"schema_version": 1, "document": "U)" + kId.substr(1) + R"(", "blocks": []})",
       "error: invalid character at line 1 column 62"},
      {protections, R"({"schema_version": -1})",
       "error: invalid value: integer `-1`, expected u32 at line 1 column 21"},
      {protections, R"({"schema_version": 4294967296})",
       "error: invalid value: integer `4294967296`, expected u32 at line 1 column 29"},
      {protections, "[1, \"" + kId + "\"]",
       "error: invalid length 2, expected struct DocumentProtections with 3 elements at line 1 column 33"},
      {protections, R"({"schema_version": 1, )" + doc + R"(, "blocks": []} x)",
       "error: trailing characters at line 1 column 79"},
      {protections, R"({"schema_version": 1, )" + doc + R"(, "blocks": [{"key": "a", "targets": []}]})",
       "error: missing field `label` at line 1 column 102"},
  });
}

TEST(ProtectionForms, targets_read_whole_then_by_kind) {
  auto target = reprint<ProtectedTarget>;
  const std::string slide = R"("slide": ")" + kId + q;
  const std::string as_template = R"({"kind":"template","slide":")" + kId + R"(","key":"title"})";
  run_cases({
      {target, R"({"kind": "template", )" + slide + R"(, "key": "title"})", as_template},
      {target, R"({"kind": "template", )" + slide + R"(, "key": "title", "element": null})", as_template},
      {target, R"({"key": "title", "element": ")" + kOther + R"(", "kind": "template", )" + slide + "}", as_template},
      {target, R"({"kind": "template", "slide": ")" + kId + R"(", "key": "title", "extra": [[{}]]})", as_template},
      {target, R"({"kind": "template", "slide": ")" + kId + R"(", "key": "title", "element": "x"})",
       "error: invalid length at line 1 column 90"},
      {target, R"({"kind": "element", )" + slide + R"(, "element": ")" + kOther + R"(", "key": "title"})",
       R"({"kind":"element","slide":")" + kId + R"(","element":")" + kOther + R"("})"},
      {target, "[\"template\", \"" + kId + "\", \"title\", null]", as_template},
      {target, "[\"template\", \"" + kId + "\", \"title\"]",
       "error: invalid length 3, expected struct Wire with 4 elements at line 1 column 51"},
      // The slide identifier in either case.
      {target, R"({"kind": "template", "slide": "01arz3ndektsv4rrffq69g5fav", "key": "title"})", as_template},
      {target, R"({"kind": "element", )" + slide + R"(, "key": "title"})",
       "error: missing field `element` at line 1 column 74"},
      {target, R"({"kind": "element", )" + slide + R"(, "element": null})",
       "error: missing field `element` at line 1 column 75"},
      {target, R"({"kind": "template", )" + slide + R"(, "element": ")" + kOther + R"("})",
       "error: missing field `key` at line 1 column 100"},
      {target, R"({"kind": "Element", )" + slide + R"(, "element": ")" + kOther + R"("})",
       "error: unknown variant `Element`, expected `template` or `element` at line 1 column 99"},
      {target, R"({"slide": ")" + kId + R"("})", "error: missing field `kind` at line 1 column 39"},
      {target, R"({"kind": "template", "kind": "element"})", "error: duplicate field `kind` at line 1 column 27"},
      {target, R"({"kind": "template", "key": null, "key": "title"})",
       "error: duplicate field `key` at line 1 column 39"},
      // The key's type is refused before the kind is considered.
      {target, R"({"kind": "template", )" + slide + R"(, "key": 5})",
       "error: invalid type: integer `5`, expected a string at line 1 column 68"},
      {target, R"({"kind": "nothing", )" + slide + R"(, "key": 5})",
       "error: invalid type: integer `5`, expected a string at line 1 column 67"},
      {target, R"({"kind": "template", "slide": 7, "key": "title"})",
       "error: invalid type: integer `7`, expected a string at line 1 column 31"},
  });
}

TEST(RecipeForms, variables_and_slot_targets) {
  auto variable = reprint<RecipeVariable>;
  auto slot_target = reprint<RecipeSlotTarget>;
  const std::string title_target = R"({"slide":")" + kId + R"(","slot":"title"})";
  run_cases({
      {variable, R"({"key": "name", "label": "Client", "targets": []})",
       R"({"key":"name","label":"Client","targets":[]})"},
      {variable, R"({"key": "name", "targets": []})", "error: missing field `label` at line 1 column 30"},
      {variable, R"({"key": "Legal", "label": "Legal", "targets": [], "key": "Legal"})",
       "error: duplicate field `key` at line 1 column 55"},
      {variable, R"({"key": "name", "label": "Client", "targets": [{"slot": "title", "slide": ")" + kId + R"("}]})",
       R"({"key":"name","label":"Client","targets":[)" + title_target + "]}"},
      {variable, R"({"key": "name", "label": "Client", "targets": {}})",
       "error: invalid type: map, expected a sequence at line 1 column 46"},
      {slot_target, R"({"slot": "title", "slide": ")" + kId + R"("})", title_target},
      {slot_target, R"({"slide": "01arz3ndektsv4rrffq69g5fav", "slot": "title"})", title_target},
      {slot_target, R"({"slide": ")" + kId.substr(1) + R"(", "slot": "title"})",
       "error: invalid length at line 1 column 37"},
      {slot_target, R"({"slide": "01ARZ3NDEKTSV4RRFFQ69G5FAU", "slot": "title"})",
       "error: invalid character at line 1 column 38"},
      {slot_target, R"({"slide": "81ARZ3NDEKTSV4RRFFQ69G5FAV", "slot": "title"})",
       "error: invalid character at line 1 column 38"},
      {slot_target, "[\"" + kId + "\", \"title\"]", title_target},
      // The slot text is decoded as the identifier.
      {slot_target, "[\"title\", \"" + kId + "\"]", "error: invalid length at line 1 column 8"},
      {slot_target, R"({"slide": ")" + kId + R"("})", "error: missing field `slot` at line 1 column 39"},
  });
}

TEST(OutlineForms, header_before_the_outline) {
  run_cases({
      {header,
       R"({"slides": [{"id": 1, "deep": )" + std::string(300, '[') + std::string(300, ']') +
           R"(}], "schema_version": 1, "objective": {"text": null}})",
       R"({"schema_version":1})"},
      {header, R"({"schema_version": 4294967295, "slides": "anything"})", R"({"schema_version":4294967295})"},
      {header, R"({"slides": []})", "error: missing field `schema_version` at line 1 column 14"},
      {header, R"({"schema_version": "1"})", R"(error: invalid type: string "1", expected u32 at line 1 column 22)"},
      {header, R"({"schema_version": 1.0})",
       "error: invalid type: floating point `1.0`, expected u32 at line 1 column 22"},
      {header, R"({"schema_version": 1e0})",
       "error: invalid type: floating point `1.0`, expected u32 at line 1 column 22"},
      {header, R"({"schema_version": -1})", "error: invalid value: integer `-1`, expected u32 at line 1 column 21"},
      {header, R"({"schema_version": 4294967296})",
       "error: invalid value: integer `4294967296`, expected u32 at line 1 column 29"},
      {header, R"({"schema_version": 1, "schema_version": 1})",
       "error: duplicate field `schema_version` at line 1 column 38"},
      {header, "[1]", R"({"schema_version":1})"},
      {header, "[1, 2]", "error: trailing characters at line 1 column 5"},
      {header, "[]", "error: invalid length 0, expected struct Header with 1 element at line 1 column 2"},
      {header, "\xEF\xBB\xBF{\"schema_version\": 1}", "error: expected value at line 1 column 1"},
      // A skipped member is still checked as JSON; there a comma before "]" awaits a value.
      {header, R"({"schema_version": 1, "slides": [1,]})", "error: expected value at line 1 column 36"},
  });
}

TEST(RecipeWriters, protected_blocks_member_of_a_pretty_manifest) {
  const SlideId slide{*ulid::from_text(kId)};
  const ElementId element{*ulid::from_text(kOther)};
  const std::vector<ProtectedBlock> blocks{
      {"legal", "Legal \"notice\"", {ProtectedTarget::Element{slide, element}}},
      {"cover", "Cover", {ProtectedTarget::Template{slide, "title"}, ProtectedTarget::Element{slide, element}}},
  };
  auto manifest = [](std::span<const ProtectedBlock> list) {
    json::TextWriter writer(json::Layout::Pretty);
    writer.begin_object();
    writer.key("name");
    writer.string("M");
    json_write_pretty_field_protected_blocks(writer, "protected_blocks", list);
    writer.end_object();
    return std::move(writer).take();
  };
  EXPECT_EQ(manifest({}), "{\n  \"name\": \"M\",\n  \"protected_blocks\": []\n}");
  EXPECT_EQ(manifest(std::span(blocks).first(1)),
            "{\n"
            "  \"name\": \"M\",\n"
            "  \"protected_blocks\": [\n"
            "    {\n"
            "      \"key\": \"legal\",\n"
            "      \"label\": \"Legal \\\"notice\\\"\",\n"
            "      \"targets\": [\n"
            "        {\n"
            "          \"kind\": \"element\",\n"
            "          \"slide\": \"" +
                kId +
                "\",\n"
                "          \"element\": \"" +
                kOther +
                "\"\n"
                "        }\n"
                "      ]\n"
                "    }\n"
                "  ]\n"
                "}");
  EXPECT_EQ(manifest(std::span(blocks).last(1)),
            "{\n"
            "  \"name\": \"M\",\n"
            "  \"protected_blocks\": [\n"
            "    {\n"
            "      \"key\": \"cover\",\n"
            "      \"label\": \"Cover\",\n"
            "      \"targets\": [\n"
            "        {\n"
            "          \"kind\": \"template\",\n"
            "          \"slide\": \"" +
                kId +
                "\",\n"
                "          \"key\": \"title\"\n"
                "        },\n"
                "        {\n"
                "          \"kind\": \"element\",\n"
                "          \"slide\": \"" +
                kId +
                "\",\n"
                "          \"element\": \"" +
                kOther +
                "\"\n"
                "        }\n"
                "      ]\n"
                "    }\n"
                "  ]\n"
                "}");
  // What is written reads back as the same blocks.
  auto read = json::from_text<json::RawJsonMap>(manifest(blocks));
  ASSERT_TRUE(read);
  EXPECT_EQ(json::from_text<std::vector<ProtectedBlock>>(read->at("protected_blocks").text()), blocks);
}

}  // namespace
}  // namespace lumivale::core
