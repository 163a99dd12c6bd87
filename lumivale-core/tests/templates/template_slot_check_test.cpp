// Checks of a slide's slot values against its template's slot definitions,
// compared through their display texts.
#include <gtest/gtest.h>

#include "lumivale/core/model/json/template_binding_json_calls.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/templates/template_slot_check.hpp"

namespace lumivale::core {
namespace {

using Values = std::map<std::string, SlotValue>;

Template make_template(std::string_view slots, std::string_view elements = "[]") {
  auto tmpl = parse_template_json(std::string(R"({"format_version":"0.19.0","id":"t","name":"T","slots":)") +
                                  std::string(slots) + R"(,"elements":)" + std::string(elements) + "}");
  EXPECT_TRUE(tmpl) << tmpl.error().display() << "\n" << slots << "\n" << elements;
  return tmpl ? *tmpl : Template{};
}

Values make_values(std::string_view text) {
  auto values = slot_values_from_text(text);
  EXPECT_TRUE(values) << values.error().display() << "\n" << text;
  return values ? *values : Values{};
}

std::vector<std::string> displays(const std::vector<SlotProblem>& problems) {
  std::vector<std::string> out;
  for (const auto& problem : problems) out.push_back(problem.display());
  return out;
}

struct Case {
  std::string slots;
  std::string values;
  std::vector<std::string> expected;
  std::string elements = "[]";
};

void run_cases(std::span<const Case> cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(displays(check_slot_values(make_template(c.slots, c.elements), make_values(c.values))), c.expected)
        << c.slots << "\n"
        << c.values << "\n"
        << c.elements;
  }
}

std::string table_item(std::string_view key, std::string_view data, std::string_view columns, std::string_view labels) {
  return std::string(R"({"key":")") + std::string(key) +
         R"(","transform":[0,0,10,10],"kind":{"type":"table","data":")" + std::string(data) + R"(","columns":)" +
         std::string(columns) + R"(,"labels":)" + std::string(labels) + "}}";
}

std::string zone(std::string_view slot, std::string_view elements) {
  return std::string(R"({"repeat":{"slot":")") + std::string(slot) +
         R"(","zone":[0,0,100,100],"direction":"row","elements":[)" + std::string(elements) + "]}}";
}

TEST(SlotCheck, text_and_text_list_slots) {
  const Case cases[] = {
      {R"({"t":{"type":"text"}})", "{}", {}},
      {R"({"t":{"type":"text","required":true}})", "{}", {R"(required slot "t" has no value)"}},
      {R"({"t":{"type":"text","required":true}})", R"({"t":""})", {}},
      {R"({"t":{"type":"text"}})", R"({"t":["a","b"]})", {R"(slot "t" expects a text value, got a text_list)"}},
      // An empty JSON list reads as a list of records.
      {R"({"t":{"type":"text"}})", R"({"t":[]})", {R"(slot "t" expects a text value, got a list)"}},
      {R"({"t":{"type":"text"}})", R"({"t":[{"a":"b"}]})", {R"(slot "t" expects a text value, got a list)"}},
      {R"({"l":{"type":"text_list","min":1,"max":5}})", "{}", {}},
      {R"({"l":{"type":"text_list","required":true,"min":1,"max":5}})", "{}", {R"(required slot "l" has no value)"}},
      {R"({"l":{"type":"text_list","min":1,"max":5}})",
       R"({"l":[]})",
       {R"(slot "l" has 0 item(s), expected between 1 and 5)"}},
      {R"({"l":{"type":"text_list","min":1,"max":2}})",
       R"({"l":["a","b","c"]})",
       {R"(slot "l" has 3 item(s), expected between 1 and 2)"}},
      {R"({"l":{"type":"text_list","min":1,"max":2}})", R"({"l":["a","b"]})", {}},
      {R"({"l":{"type":"text_list","min":1,"max":5}})",
       R"({"l":"a"})",
       {R"(slot "l" expects a text_list value, got a text)"}},
      {R"({"l":{"type":"text_list","min":1,"max":5}})",
       R"({"l":[{"x":"y"}]})",
       {R"(slot "l" expects a text_list value, got a list)"}},
  };
  run_cases(cases);
}

TEST(SlotCheck, list_slots) {
  const std::string points =
      R"({"points":{"type":"list","min":1,"max":3,"item":{"a":{"type":"text","required":true},"b":{"type":"text"},"c":{"type":"text","required":true}}}})";
  const Case cases[] = {
      // A list slot has no required flag: a missing value is always reported.
      {R"({"p":{"type":"list","min":0,"max":3,"item":{}}})", "{}", {R"(required slot "p" has no value)"}},
      {points, R"({"points":"x"})", {R"(slot "points" expects a list value, got a text)"}},
      {points, R"({"points":["x"]})", {R"(slot "points" expects a list value, got a text_list)"}},
      {points, R"({"points":[]})", {R"(slot "points" has 0 item(s), expected between 1 and 3)"}},
      {points, R"({"points":[{"a":"1","c":"3"},{"a":"1","b":"2","c":"3"}]})", {}},
      // Missing required fields first, in field order, then unknown fields; indexes from 0.
      {points,
       R"({"points":[{"z":"9","b":"2","y":"8"},{"a":"1","c":"3"}]})",
       {R"(item 0 of slot "points": required field "a" is missing)",
        R"(item 0 of slot "points": required field "c" is missing)",
        R"(item 0 of slot "points": field "y" is not in the item schema (value kept, unused))",
        R"(item 0 of slot "points": field "z" is not in the item schema (value kept, unused))"}},
      {points,
       R"({"points":[{"a":"1","c":"3"},{"a":"1","c":"3"},{"a":"1","c":"3"},{"c":"3"}]})",
       {R"(slot "points" has 4 item(s), expected between 1 and 3)",
        R"(item 3 of slot "points": required field "a" is missing)"}},
  };
  run_cases(cases);
}

TEST(SlotCheck, data_slots) {
  const std::string sales =
      R"({"sales":{"type":"data","required":true,"category":"month","series":["north","south"],"min":1,"max":2}})";
  const std::string optional_sales = R"({"sales":{"type":"data","category":"month","series":["v"],"min":1,"max":9}})";
  auto row = [](std::string_view cell) { return R"({"sales":[{"month":"Jan","v":")" + std::string(cell) + R"("}]})"; };
  const std::string not_a_number = R"(row 0 of data slot "sales": cell "v" is not a number (read as 0))";
  const Case cases[] = {
      {sales, "{}", {R"(required slot "sales" has no value)"}},
      {optional_sales, "{}", {}},
      {sales, R"({"sales":"x"})", {R"(slot "sales" expects a data value, got a text)"}},
      {sales, R"({"sales":["x"]})", {R"(slot "sales" expects a data value, got a text_list)"}},
      {sales, R"({"sales":[]})", {R"(slot "sales" has 0 item(s), expected between 1 and 2)"}},
      {optional_sales, row(" 12.5 "), {}},
      {optional_sales, row("-1e3"), {}},
      {optional_sales, row("inf"), {}},
      {optional_sales, row("12,5"), {not_a_number}},
      {optional_sales, row(""), {not_a_number}},
      {optional_sales, row("n/a"), {not_a_number}},
      // Per row: the category, each series in declared order (non-numeric or
      // missing), then fields that are neither, in key order.
      {sales,
       R"({"sales":[{"south":"x","zz":"1","aa":"2"},{"month":"Feb","north":"1","south":"2"}]})",
       {R"(item 0 of slot "sales": required field "month" is missing)",
        R"(item 0 of slot "sales": required field "north" is missing)",
        R"(row 0 of data slot "sales": cell "south" is not a number (read as 0))",
        R"(item 0 of slot "sales": field "aa" is not in the item schema (value kept, unused))",
        R"(item 0 of slot "sales": field "zz" is not in the item schema (value kept, unused))"}},
      {sales,
       R"({"sales":[{"month":"a","north":"1","south":"2"},{"month":"b","north":"1","south":"2"},{"month":"c","north":"x","south":"2"}]})",
       {R"(slot "sales" has 3 item(s), expected between 1 and 2)",
        R"(row 2 of data slot "sales": cell "north" is not a number (read as 0))"}},
  };
  run_cases(cases);
}

TEST(SlotCheck, undeclared_values_come_after_every_slot_problem) {
  const Case cases[] = {
      {R"({"b":{"type":"text","required":true},"d":{"type":"text"}})",
       R"({"a":"x","c":["y"],"d":[]})",
       {R"(required slot "b" has no value)", R"(slot "d" expects a text value, got a list)",
        R"(slot "a" is not defined by the template (value kept, unused))",
        R"(slot "c" is not defined by the template (value kept, unused))"}},
  };
  run_cases(cases);
}

TEST(SlotCheck, table_labels) {
  const std::string heads =
      R"({"heads":{"type":"text_list","min":1,"max":5},"rows":{"type":"list","min":1,"max":9,"item":{}}})";
  const std::string required_heads =
      R"({"heads":{"type":"text_list","required":true,"min":1,"max":5},"rows":{"type":"list","min":1,"max":9,"item":{}}})";
  const std::string data_table = "[" + table_item("tab", "$slots.rows", R"(["a","b","c"])", R"("$slots.heads")") + "]";
  const std::string literal_table = "[" + table_item("tab", "", R"(["a","b","c"])", R"("$slots.heads")") + "]";
  const std::string rows = R"("rows":[{}])";
  const Case cases[] = {
      {heads, "{" + rows + R"(,"heads":["1","2","3"]})", {}, data_table},
      // A data table wants one label per column.
      {heads,
       "{" + rows + R"(,"heads":["1","2","3","4"]})",
       {R"(slot "heads" has 4 item(s), expected between 3 and 3)"},
       data_table},
      // Outside the slot's own bounds: only the ordinary count, not repeated.
      {heads,
       "{" + rows + R"(,"heads":["1","2","3","4","5","6"]})",
       {R"(slot "heads" has 6 item(s), expected between 1 and 5)"},
       data_table},
      {required_heads, "{" + rows + "}", {R"(required slot "heads" has no value)"}, data_table},
      // A table with rows of its own shows whatever labels it gets.
      {heads, "{" + rows + R"(,"heads":["1","2","3","4"]})", {}, literal_table},
      // Inside zones at any depth; the first table naming the slot decides.
      {heads,
       "{" + rows + R"(,"heads":["1","2"]})",
       {R"(slot "heads" has 2 item(s), expected between 3 and 3)"},
       "[" + zone("rows", zone("rows", table_item("x", "$slots.rows", R"(["a","b","c"])", R"("$slots.heads")"))) + "," +
           table_item("y", "$slots.rows", R"(["a","b"])", R"("$slots.heads")") + "]"},
      // Labels naming a slot of another kind, or no slot at all, are not examined here.
      {R"({"heads":{"type":"text"},"rows":{"type":"list","min":1,"max":9,"item":{}}})",
       "{" + rows + R"(,"heads":"x"})",
       {},
       "[" + table_item("tab", "$slots.rows", R"(["a"])", R"("$slots.heads")") + "]"},
      {heads,
       "{" + rows + R"(,"heads":["1","2"]})",
       {},
       "[" + table_item("tab", "$slots.rows", R"(["a"])", R"(["$slots.heads"])") + "," +
           table_item("u", "$slots.rows", R"(["a"])", R"("$item.heads")") + "]"},
  };
  run_cases(cases);
}

TEST(SlotCheck, label_slot_collection) {
  const auto tmpl =
      make_template("{}", "[" + table_item("a", "", R"(["x"])", R"("$slots.")") + "," +
                              zone("s", table_item("b", "$slots.rows", R"(["x","y"])", R"("$slots.heads")")) + "," +
                              table_item("c", "", R"(["x","y","z"])", R"("$slots.heads")") + "," +
                              table_item("d", "", R"([])", R"("$slots")") + "]");
  std::map<std::string, LabelSlotUse> uses{{"kept", {true, 7}}};
  collect_label_slots(tmpl.elements, uses);
  const std::map<std::string, LabelSlotUse> expected{{"", {false, 1}}, {"heads", {true, 2}}, {"kept", {true, 7}}};
  EXPECT_EQ(uses, expected);
}

TEST(SlotCheck, every_case_displays_and_debugs) {
  using namespace slot_problem;
  const std::pair<SlotProblem, std::string> cases[] = {
      {MissingRequired{"s"}, R"(MissingRequired("s"))"},
      {WrongKind{"s", "text", "list"}, R"(WrongKind("s", "text", "list"))"},
      {ItemCount{4, 3, 3, "s"}, R"(ItemCount(4, 3, 3, "s"))"},
      {MissingItemField{0, "s", "f"}, R"(MissingItemField(0, "s", "f"))"},
      {UndefinedSlot{"s\""}, R"(UndefinedSlot("s\""))"},
      {ExtraItemField{1, "s", "f"}, R"(ExtraItemField(1, "s", "f"))"},
      {NonNumericCell{2, "s", "c"}, R"(NonNumericCell(2, "s", "c"))"},
  };
  for (const auto& [problem, debug] : cases) EXPECT_EQ(problem.debug(), debug);
  EXPECT_EQ(SlotProblem(ItemCount{4, 3, 3, "s"}), SlotProblem(ItemCount{4, 3, 3, "s"}));
  EXPECT_NE(SlotProblem(ItemCount{4, 3, 3, "s"}), SlotProblem(ItemCount{4, 1, 5, "s"}));
  EXPECT_NE(SlotProblem(ExtraItemField{1, "s", "f"}), SlotProblem(MissingItemField{1, "s", "f"}));
}

}  // namespace
}  // namespace lumivale::core
