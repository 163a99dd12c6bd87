// What two peers that edit at once end with.
#include "lumivale/crdt/adapter.hpp"

#include <gtest/gtest.h>

#include "command_support.hpp"
#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/core/model/json/template_binding_json.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"

namespace lumivale::crdt {
namespace {

using namespace testing;
namespace cmd = core::cmd;

TEST(CommandMends, concurrent_notes_and_titles_merge_character_wise) {
  core::Deck start = small_deck(1);
  start.slides[0].notes = "Hello world";
  SharedDocument first = seed_document(start);
  SharedDocument second;
  sync(first, second);
  apply(first, cmd::SetNotes{s1, "Hello brave world"});
  apply(second, cmd::SetNotes{s1, "Hello world!"});
  apply(first, cmd::SetTitle{"Small deck"});
  apply(second, cmd::SetTitle{"Smaller"});
  sync(first, second);
  sync(second, first);
  const core::Deck a = read_document(first);
  EXPECT_EQ(a.slides[0].notes, "Hello brave world!");
  // Both typed at one place: which comes first follows the client ids.
  EXPECT_TRUE(a.title == "Smaller deck" || a.title == "Small decker") << a.title;
  EXPECT_EQ(core::deck_to_text(a), core::deck_to_text(read_document(second)));
}

TEST(CommandConvergence, concurrent_inserts_and_slot_refreshes_agree) {
  core::Deck start = command_deck();
  core::TemplateBinding figures{"standard", "figures"};
  figures.slots.insert_or_assign("steps", *json::from_text<core::SlotValue>(R"([{"label":"one"}])"));
  {
    core::Deck expected = start;
    auto applied = core::apply_command_plain(expected, cmd::ApplyTemplate{s3, figures});
    ASSERT_TRUE(applied) << applied.error().display();
  }
  SharedDocument first = seed_document(start);
  apply(first, cmd::ApplyTemplate{s3, figures});
  SharedDocument second;
  sync(first, second);

  apply(first, cmd::InsertElement{s1, 1, text_element(core::Ulid{0, 31}, "a")});
  apply(second, cmd::InsertElement{s1, 1, text_element(core::Ulid{0, 32}, "b")});
  apply(first, cmd::SetSlotValue{s3, "steps", *json::from_text<core::SlotValue>(R"([{"label":"x"},{"label":"y"}])")});
  apply(second, cmd::SetSlotValue{s3, "steps", *json::from_text<core::SlotValue>(R"([{"label":"z"}])")});
  sync(first, second);
  sync(second, first);
  const core::Deck a = read_document(first);
  EXPECT_EQ(core::deck_to_text(a), core::deck_to_text(read_document(second)));
  const std::vector<std::uint64_t> order = stacking(first);
  ASSERT_EQ(order.size(), 6u);
  EXPECT_EQ(std::set<std::uint64_t>(order.begin() + 1, order.begin() + 3), (std::set<std::uint64_t>{31, 32}));
  // One refresh wins everywhere: the labels of only one of them are shown.
  std::vector<std::string> labels;
  for (const core::Element& e : a.slides[2].elements) {
    if (e.template_key && e.template_key->starts_with("steps["))
      labels.push_back(e.kind.as<core::TextElement>()->content);
  }
  EXPECT_TRUE(labels == (std::vector<std::string>{"x", "y"}) || labels == (std::vector<std::string>{"z"}))
      << core::slide_to_text(a.slides[2]);
}

}  // namespace
}  // namespace lumivale::crdt
