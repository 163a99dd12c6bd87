#include "linked_support.hpp"

#include <utility>

#include "lumivale/core/templates/template_instantiate.hpp"

namespace lumivale::editor::testing {

core::Template story_template() {
  auto parsed = core::parse_template_json(
      R"({"format_version":"0.19.0","id":"story","name":"Story","size":{"w":1920,"h":1080},"slots":{)"
      R"("title":{"type":"text"},"lead":{"type":"text"},"icon":{"type":"text"},"photo":{"type":"text"},)"
      R"("cards":{"type":"list","min":1,"max":5,"item":{"title":{"type":"text"}}},)"
      R"("rows":{"type":"list","min":1,"max":5,"item":{"name":{"type":"text"},"value":{"type":"text"}}}},)"
      R"("elements":[)" +
      template_text_json("title", "$slots.title", "[100,50,1000,100]") + "," +
      template_text_json("echo", "$slots.title", "[100,950,1000,60]") + "," +
      template_text_json("lead", "$slots.lead", "[100,170,1000,80]",
                         R"json(,"runs":[{"text":"$slots.lead"},{"text":" (read on)","weight":"bold"}])json") +
      "," + template_text_json("note", "Fixed note", "[100,260,1000,60]") + "," +
      // Reads like a card's key, but the zone has no such item: edits of it cannot be placed.
      template_text_json("cards[0].caption", "Caption", "[100,620,400,40]") + "," +
      R"({"key":"icon","transform":[1500,50,100,100],"kind":{"type":"icon","name":"$slots.icon","color":"$colors.accent"}},)"
      R"({"key":"photo","transform":[1300,300,400,300],"kind":{"type":"image","asset":"$slots.photo"}},)"
      R"({"repeat":{"slot":"cards","zone":[100,400,1000,200],"direction":"row","elements":[)" +
      template_text_json("title", "$item.title", "[0,0,200,50]") +
      R"(]}},)"
      R"({"key":"grid","transform":[100,700,800,200],"kind":{"type":"table","data":"$slots.rows","columns":["name","value"]}}]})");
  EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error().display());
  return parsed ? *parsed : core::Template{};
}

core::SlotValues story_slots() {
  core::SlotValues slots;
  slots["title"] = core::SlotValue(std::string("Hello"));
  slots["lead"] = core::SlotValue(std::string("Lead"));
  slots["icon"] = core::SlotValue(std::string("star"));
  slots["photo"] = core::SlotValue(std::string("assets/a.png"));
  slots["cards"] = core::SlotValue(std::vector<core::SlotRecord>{{{"title", "One"}}, {{"title", "Two"}}});
  slots["rows"] = core::SlotValue(std::vector<core::SlotRecord>{{{"name", "a"}, {"value", "1"}}});
  return slots;
}

core::Deck story_deck(std::vector<core::Override> overrides, core::SlotValues slots) {
  core::Deck deck = deck_of({});
  core::template_store_insert(deck.templates, "standard", story_template());
  core::Slide slide = free_slide(1);
  core::TemplateBinding binding{.pack = "standard", .id = "story"};
  binding.slots = std::move(slots);
  binding.overrides = std::move(overrides);
  slide.template_binding = core::SlideTemplate(std::move(binding));
  auto made = core::instantiate_template_without_hook(slide, story_template(), deck.theme);
  EXPECT_TRUE(made) << (made ? "" : made.error().display());
  if (made) slide = std::move(*made);
  slide.elements.push_back(icon(90));
  deck.slides.push_back(std::move(slide));
  return deck;
}

}  // namespace lumivale::editor::testing
