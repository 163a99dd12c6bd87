// Single cases of command application on template slides and the deck's
// language: values a case writes or keeps, and what it refuses.
#include "lumivale/crdt/adapter.hpp"

#include <gtest/gtest.h>

#include "command_support.hpp"
#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/crdt/data_group.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/crdt/values.hpp"

namespace lumivale::crdt {
namespace {

using namespace testing;
namespace cmd = core::cmd;

TEST(CommandCases, template_writes_keep_what_they_do_not_own) {
  SharedDocument document = seed_document(command_deck());
  const std::string slide_id = ulid::to_text(s2.value);
  // A stored data group, and overrides of two keys.
  {
    ydoc::WriteTxn txn = write(document);
    ydoc::MapRef overrides = *slide_overrides_map(txn, *txn.find_map("slides"), slide_id);
    (void)overrides.insert(txn, std::string(data_group_key_prefix) + "sales",
                           ydoc::Any(std::string(R"({"generation":"g","scope":{"direct":["chart"],"prefix":null}})")));
  }
  apply(document,
        cmd::SetOverrides{s2,
                          {core::DeleteOverride{"band"}, core::new_prop_override("band", "opacity", json::Value(0.5)),
                           core::new_prop_override("title", "locked", json::Value(true))}});
  const core::ElementId title = [&] {
    const core::Deck deck = read_document(document);
    for (const core::Element& e : deck.slides[1].elements) {
      if (e.template_key == "title") return e.id;
    }
    return core::ElementId{};
  }();
  ASSERT_NE(title, core::ElementId{});
  apply(document, cmd::ClearOverrides{s2, title});  // the title's overrides
  {
    ydoc::ReadTxn txn = read(document);
    ydoc::MapRef overrides = *slide_overrides_map(txn, *txn.find_map("slides"), slide_id);
    std::vector<std::string> keys = overrides.keys(txn);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{std::string(data_group_key_prefix) + "sales", "band",
                                              std::string("band\0opacity", 12)}));
  }
  // The stored list again writes no override yet regenerates the slide.
  {
    ydoc::WriteTxn txn = write(document);
    (void)slide_slots_map(txn, *txn.find_map("slides"), slide_id)
        ->insert(txn, "subtitle", ydoc::Any(std::string("\"x\"")));
  }
  apply(document,
        cmd::SetOverrides{
            s2, {core::DeleteOverride{"band"}, core::new_prop_override("band", "opacity", json::Value(0.5))}});
  core::Deck deck = read_document(document);
  bool subtitle = false;
  for (const core::Element& e : deck.slides[1].elements) subtitle = subtitle || e.template_key == "subtitle";
  EXPECT_TRUE(subtitle);

  // A null slot value is stored as null, and the slide is rebuilt without it.
  apply(document, cmd::SetSlotValue{s2, "subtitle", std::nullopt});
  {
    ydoc::ReadTxn txn = read(document);
    EXPECT_TRUE(slide_slots_map(txn, *txn.find_map("slides"), slide_id)->get(txn, "subtitle")->is_null());
  }
  deck = read_document(document);
  for (const core::Element& e : deck.slides[1].elements) EXPECT_NE(e.template_key, "subtitle");

  // Detaching keeps "template_opaque" and drops maps of an older data generation.
  {
    ydoc::WriteTxn txn = write(document);
    ydoc::MapRef slide = *slide_map(txn, *txn.find_map("slides"), slide_id);
    (void)slide.insert(txn, "template_opaque", ydoc::Any(std::string("{\"kept\":true}")));
    ydoc::ArrayRef array = elements_of(txn, s2);
    write_element_map(txn, array, 0, text_element(core::Ulid{0, 40}, "stale"));
    ydoc::MapRef stale = *array.get(txn, 0)->as_map();
    (void)stale.insert(txn, "data_cache_generation_key", ydoc::Any(std::string("k")));
    (void)stale.insert(txn, "data_cache_generation", ydoc::Any(std::string("old")));
    (void)txn.find_map("meta")->insert(txn, "k", ydoc::Any(std::string("new")));
  }
  apply(document, cmd::DetachTemplate{s2});
  ydoc::ReadTxn txn = read(document);
  ydoc::MapRef slide = *slide_map(txn, *txn.find_map("slides"), slide_id);
  EXPECT_EQ(text_of_value(slide.get(txn, "template_opaque")), "{\"kept\":true}");
  EXPECT_FALSE(slide.contains(txn, "template"));
  for (const ydoc::Value& item : elements_of(txn, s2).to_vector(txn)) {
    EXPECT_NE(read_text_field(txn, *item.as_map(), "id"), ulid::to_text(core::Ulid{0, 40}));
    EXPECT_FALSE(item.as_map()->contains(txn, "template_key"));
  }
}

TEST(CommandCases, language_and_theme_refusals) {
  core::Deck start = small_deck(1);
  start.language = "fr";
  start.slides[0].elements.push_back(chart_element(free_chart_id, ","));
  SharedDocument document = seed_document(start);
  {
    UpdateLog log(document);
    apply(document, cmd::SetLanguage{"not a tag!"});
    apply(document, cmd::RemoveThemeRevision{*start.active_theme_id, *start.active_theme_revision_id});
    EXPECT_TRUE(log.updates.empty());
  }
  apply(document, cmd::SetLanguage{"en"});
  const core::Deck deck = read_document(document);
  EXPECT_EQ(deck.language, "en");
  EXPECT_EQ(deck.slides[0].elements[1].kind.as<core::ChartElement>()->decimal_separator, "");
}

TEST(CommandCases, comma_to_no_separator_on_following_labels) {
  for (const bool styled : {false, true}) {
    core::Deck start = command_deck();
    start.language = "fr";
    core::TemplateBinding& binding = *start.slides[1].template_binding->binding();
    binding.chart_labels.decimal_separator = ",";
    if (styled) binding.chart_labels.font_family = "Inter";
    core::Deck expected = start;
    ASSERT_TRUE(core::apply_command_plain(expected, cmd::SetLanguage{"en"}));
    SharedDocument document = seed_document(start);
    apply(document, cmd::SetLanguage{"en"});
    const core::Deck deck = read_document(document);
    EXPECT_EQ(deck.slides[1].template_binding->binding()->chart_labels.decimal_separator, styled ? "" : ".");
    EXPECT_EQ(core::deck_to_text(deck), core::deck_to_text(expected));
  }
}

}  // namespace
}  // namespace lumivale::crdt
