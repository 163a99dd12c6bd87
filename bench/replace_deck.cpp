#include <cstddef>
#include <string>
#include <utility>

#include "deck_500.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"

namespace lumivale::bench_decks {

core::Deck replace_deck() {
  core::Deck deck = bench_deck();
  auto title = core::parse_template_json(
      R"({"format_version":"0.19.0","id":"titled","name":"Titled","size":{"w":1920,"h":1080},)"
      R"("slots":{"title":{"type":"text"}},"elements":[{"key":"title","transform":[100,40,1200,100],)"
      R"("kind":{"type":"text","content":"$slots.title","font_family":"Inter","font_size":40,)"
      R"("weight":"regular","color":"$colors.text","align":"left"}}]})");
  if (!title) return deck;
  core::template_store_insert(deck.templates, "bench", *title);
  for (std::size_t s = 0; s < deck.slides.size(); ++s) {
    core::Slide& slide = deck.slides[s];
    const std::string word = "Milestone " + std::to_string(s);
    if (s % 2 == 1) {
      slide.elements[0].kind.as<core::TextElement>()->content = word;
      continue;
    }
    core::TemplateBinding binding{.pack = "bench", .id = "titled"};
    binding.slots["title"] = core::SlotValue(word);
    slide.template_binding = core::SlideTemplate(std::move(binding));
    if (auto made = core::instantiate_template_without_hook(slide, *title, deck.theme)) slide = std::move(*made);
  }
  return deck;
}

}  // namespace lumivale::bench_decks
