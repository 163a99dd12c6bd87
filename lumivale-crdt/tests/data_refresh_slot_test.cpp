// A changed text slot binding rewrites the slot and its element, and nothing
// else of the deck.
#include "lumivale/crdt/data_refresh.hpp"

#include <gtest/gtest.h>

#include "data_refresh_support.hpp"
#include "lumivale/core/bundle/deck_document.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"

namespace lumivale::crdt {
namespace {

using namespace testing;

TEST(DataRefreshTest, changed_text_slot_binding_rewrites_the_slot_and_its_element) {
  Fixture f(file_of({binding_1}));
  const auto tmpl = core::parse_template_json(
      R"({"format_version":"0.19.0","id":"cover","name":"Cover","size":{"w":1920,"h":1080},)"
      R"("slots":{"title":{"type":"text"}},"elements":[{"key":"title","transform":[100,100,1000,200],)"
      R"("kind":{"type":"text","content":"$slots.title","font_family":"Inter","font_size":40,)"
      R"("weight":"regular","color":"$colors.text","align":"left"}}]})");
  ASSERT_TRUE(tmpl.has_value());
  core::template_store_insert(f.deck.templates, "standard", *tmpl);
  core::Slide& slide = f.deck.slides[1];
  core::TemplateBinding binding{"standard", "cover"};
  binding.slots.insert_or_assign("title", core::SlotValue("Q1"));
  slide.template_binding = core::SlideTemplate(std::move(binding));
  slide = *core::instantiate_template_without_hook(slide, *tmpl, f.deck.theme);
  f.document = seed_document(f.deck);
  ASSERT_TRUE(seed_data_sources(f.document, f.assets).has_value());

  const std::string slot_binding =
      R"({"id":")" + id_text(103) + R"(","source":"s","target":{"kind":"text_slot","slide":")" + slide_b +
      R"(","slot":"title","aggregate":{"column":"v","operation":"sum","format":{"decimals":0,"decimal":"point"}}}})";
  const core::Deck before = read_document(f.document);
  ASSERT_TRUE(std::ranges::any_of(before.slides[1].elements, [](const core::Element& e) {
    return e.template_key == "title" && e.kind.as<core::TextElement>()->content == "Q1";
  }));
  Updates updates(f.document);
  EXPECT_EQ(f.accept(f.prepare({}, file_of({binding_1, slot_binding}))), true);
  EXPECT_EQ(updates.seen.size(), 1u);
  const core::Deck after = read_document(f.document);
  EXPECT_EQ(core::deck_json_text(after), core::deck_json_text(before));
  EXPECT_EQ(after.slides, before.slides);
  EXPECT_EQ(materialized(f.document), file_of({binding_1, slot_binding}));
}

}  // namespace
}  // namespace lumivale::crdt
