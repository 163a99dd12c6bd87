#include "bound_support.hpp"

#include <utility>

#include "lumivale/core/templates/template_instantiate.hpp"

namespace lumivale::editor::testing {

core::Template inspect_template() {
  auto parsed = core::parse_template_json(
      R"({"format_version":"0.19.0","id":"inspect","name":"Inspect","size":{"w":1920,"h":1080},"slots":{)"
      R"("title":{"type":"text"},)"
      R"("sales":{"type":"data","category":"month","series":["north","south","east"],"min":1,"max":12},)"
      R"("rows":{"type":"list","min":1,"max":5,"item":{"name":{"type":"text"},"value":{"type":"text"}}}},)"
      R"("elements":[)" +
      template_text_json("hero_title", "$slots.title", "[100,50,1000,100]") + "," +
      template_text_json("brand-logo", "Brand", "[1500,950,300,60]") + "," +
      R"({"key":"panel","transform":[100,200,400,300],"kind":{"type":"shape","shape":"rectangle","fill":"$colors.accent","stroke":{"color":"$colors.text","width":2}}},)"
      R"({"key":"figure","transform":[600,200,800,400],"kind":{"type":"chart","data":"$slots.sales","kind":"bars"}},)"
      R"({"key":"grid","transform":[100,650,800,200],"kind":{"type":"table","data":"$slots.rows","columns":["name","value"]}},)"
      R"({"key":"logo","transform":[1500,50,200,100],"kind":{"type":"image","asset":"assets/logo.png"}}]})");
  EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error().display());
  return parsed ? *parsed : core::Template{};
}

core::Deck inspect_deck(std::vector<core::Override> overrides) {
  core::Deck deck = deck_of({});
  core::template_store_insert(deck.templates, "standard", inspect_template());
  core::Slide slide = free_slide(1);
  core::TemplateBinding binding{.pack = "standard", .id = "inspect"};
  binding.slots["title"] = core::SlotValue(std::string("Hello"));
  binding.slots["sales"] =
      core::SlotValue(std::vector<core::SlotRecord>{{{"month", "Jan"}, {"north", "1"}, {"south", "2"}, {"east", "3"}},
                                                    {{"month", "Feb"}, {"north", "4"}, {"south", "5"}, {"east", "6"}}});
  binding.slots["rows"] = core::SlotValue(std::vector<core::SlotRecord>{{{"name", "a"}, {"value", "1"}}});
  binding.overrides = std::move(overrides);
  slide.template_binding = core::SlideTemplate(std::move(binding));
  auto made = core::instantiate_template_without_hook(slide, inspect_template(), deck.theme);
  EXPECT_TRUE(made) << (made ? "" : made.error().display());
  if (made) slide = std::move(*made);
  slide.elements.push_back(icon(90));
  deck.slides.push_back(std::move(slide));
  return deck;
}

EditorState inspect_editor(std::string_view key, std::vector<core::Override> overrides) {
  EditorState state = open_editor(inspect_deck(std::move(overrides)), {});
  if (const core::Element* element = keyed(state.deck.slides[0], key)) state.selected_ids = {element->id};
  return state;
}

const std::vector<core::Override>& overrides_of(const EditorState& state) {
  return state.deck.slides[state.current_slide].template_binding->binding()->overrides;
}

}  // namespace lumivale::editor::testing
