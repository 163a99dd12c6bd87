// The deck half of command_support.hpp.
#include "command_support.hpp"

#include <gtest/gtest.h>

#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::crdt::testing {

core::Ulid id_of(std::string_view text) { return *ulid::from_text(text); }

const core::SlideId s1{id_of("01J000000000000000000000S1")};
const core::SlideId s2{id_of("01J000000000000000000000S2")};
const core::SlideId s3{id_of("01J000000000000000000000S3")};
const core::ElementId e1{id_of("01J000000000000000000000E1")};
const core::ElementId e2{id_of("01J000000000000000000000E2")};
const core::ElementId e3{id_of("01J000000000000000000000E3")};
const core::ElementId free_chart_id{core::Ulid{0, 78}};
const std::string active_revision = "01KZ513V000DEFA7THEME00000";

std::string text_item(std::string_view key, std::string_view content, std::string_view box) {
  return std::string(R"({"key":")") + std::string(key) + R"(","transform":)" + std::string(box) +
         R"(,"kind":{"type":"text","content":")" + std::string(content) +
         R"(","font_family":"Inter","font_size":40,"weight":"regular","color":"$colors.text","align":"left"}})";
}

core::Template parse_template(const std::string& text) {
  auto parsed = core::parse_template_json(text);
  EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error().display());
  return parsed ? *parsed : core::Template{};
}

core::Template cover_template() {
  return parse_template(
      R"({"format_version":"0.19.0","id":"cover","name":"Cover","size":{"w":1920,"h":1080},"slots":{)"
      R"("title":{"type":"text","required":true},"subtitle":{"type":"text"}},"elements":[)" +
      text_item("title", "$slots.title", "[100,100,1000,200]") + "," +
      text_item("subtitle", "$slots.subtitle", "[100,400,1000,100]") + "," +
      R"({"key":"band","transform":[0,1000,1920,80],"kind":{"type":"shape","shape":"rectangle","fill":"$colors.accent"}}]})");
}

core::Template figures_template() {
  return parse_template(
      R"({"format_version":"0.19.0","id":"figures","name":"Figures","size":{"w":1920,"h":1080},"slots":{)"
      R"("title":{"type":"text"},)"
      R"("sales":{"type":"data","category":"month","series":["north"],"min":1,"max":12},)"
      R"("steps":{"type":"list","min":1,"max":5,"item":{"label":{"type":"text"}}}},"elements":[)" +
      text_item("title", "$slots.title", "[100,50,1000,100]") +
      R"(,{"key":"chart","transform":[100,200,800,400],"kind":{"type":"chart","data":"$slots.sales","kind":"bars"}})"
      R"(,{"repeat":{"slot":"steps","zone":[100,700,1500,200],"direction":"row","elements":[)" +
      text_item("label", "$item.label", "[0,0,200,50]") + "]}}]}");
}

core::Element chart_element(core::ElementId id, std::string separator) {
  core::ChartElement chart;
  chart.categories = {"a"};
  chart.series = {core::Serie{}};
  chart.decimal_separator = std::move(separator);
  core::Element element;
  element.id = id;
  element.transform = {0, 0, 400, 300, 0};
  element.kind = std::move(chart);
  return element;
}

core::Deck command_deck() {
  auto parsed = core::deck_from_text(read_core_fixture("commands_deck.json"));
  EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error().display());
  core::Deck deck = parsed ? *parsed : core::Deck{};
  core::template_store_insert(deck.templates, "standard", cover_template());
  core::template_store_insert(deck.templates, "standard", figures_template());
  core::Slide& bound = deck.slides[1];
  auto rebuilt = core::instantiate_template_without_hook(bound, cover_template(), deck.theme);
  EXPECT_TRUE(rebuilt) << (rebuilt ? "" : rebuilt.error().display());
  if (rebuilt) bound = *rebuilt;
  deck.slides[0].elements.push_back(chart_element(free_chart_id, ""));
  core::ThemeSnapshot other{"default", "r2", deck.theme};
  other.style.name = "Other";
  deck.theme_revisions.push_back(other);
  return deck;
}

}  // namespace lumivale::crdt::testing
