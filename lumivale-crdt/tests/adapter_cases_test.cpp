// Single cases of command application: where new elements land in stacking
// order, values a case writes or keeps, and what two peers that edit at once
// end with.
#include "lumivale/crdt/adapter.hpp"

#include <gtest/gtest.h>

#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/core/model/json/template_binding_json.hpp"
#include "lumivale/crdt/data_group.hpp"
#include "lumivale/crdt/element_order.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/crdt/values.hpp"
#include "command_support.hpp"

namespace lumivale::crdt {
namespace {

using namespace testing;
namespace cmd = core::cmd;

core::Element text_element(core::Ulid id, std::string content) {
  core::TextElement text;
  text.content = std::move(content);
  core::Element element;
  element.id = core::ElementId{id};
  element.transform = {10, 20, 300, 40, 0};
  element.kind = std::move(text);
  return element;
}

// A deck of one slide holding elements with ids {0, 1}, {0, 2}, ...
core::Deck small_deck(int elements) {
  core::Deck deck = core::new_deck("Small");
  deck.slides[0].id = s1;
  for (int i = 1; i <= elements; ++i) {
    deck.slides[0].elements.push_back(text_element(core::Ulid{0, static_cast<std::uint64_t>(i)}, "e"));
  }
  return deck;
}

void apply(SharedDocument& document, const core::Command& command) {
  ASSERT_TRUE(apply_command_to_document_plain(document, command).has_value());
}

ydoc::ArrayRef elements_of(const ydoc::ReadTxn& txn, const core::SlideId& slide) {
  return *slide_elements_array(txn, *txn.find_map("slides"), ulid::to_text(slide.value));
}

std::vector<std::uint64_t> stacking(SharedDocument& document, const core::SlideId& slide = s1) {
  std::vector<std::uint64_t> ids;
  for (const core::Slide& read_back : read_document(document).slides) {
    if (read_back.id != slide) continue;
    for (const core::Element& element : read_back.elements) ids.push_back(element.id.value.low);
  }
  return ids;
}

TEST(CommandCases, InsertedElementsTakeKeysAroundTheirNeighbours) {
  const struct {
    std::optional<std::uint64_t> index;
    std::vector<std::uint32_t> key_start;
    std::vector<std::uint64_t> order;
  } cases[] = {
      {std::nullopt, {2147483648u}, {1, 2, 9}},
      {7, {2147483648u}, {1, 2, 9}},
      {0, {0, 2147483647u}, {9, 1, 2}},
      {1, {1, 2147483647u}, {1, 9, 2}},
  };
  for (const auto& c : cases) {
    SharedDocument document = seed_document(small_deck(2));
    apply(document, cmd::InsertElement{s1, c.index, text_element(core::Ulid{0, 9}, "new")});
    EXPECT_EQ(stacking(document), c.order);
    ydoc::ReadTxn txn = read(document);
    const ydoc::ArrayRef array = elements_of(txn, s1);
    ASSERT_EQ(array.len(txn), 3u);
    const ydoc::MapRef last = *array.get(txn, 2)->as_map();
    EXPECT_EQ(read_text_field(txn, last, "id"), ulid::to_text(core::Ulid{0, 9}));
    const std::optional<ElementOrderKey> key = read_order_key(txn, last, "element_order_base");
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(ElementOrderKey(key->begin(), key->begin() + static_cast<std::ptrdiff_t>(c.key_start.size())),
              c.key_start);
  }
}

TEST(CommandCases, MovesAndSlideOrder) {
  SharedDocument document = seed_document(command_deck());
  {
    ydoc::WriteTxn txn = write(document);
    ydoc::MapRef element = *find_element_map(txn, elements_of(txn, s1), ulid::to_text(e1.value));
    (void)element.get(txn, "transform")->as_map()->remove(txn, "x");
  }
  apply(document, cmd::MoveElement{s1, e1, 7.5, 1.0});
  {
    ydoc::ReadTxn txn = read(document);
    ydoc::MapRef element = *find_element_map(txn, elements_of(txn, s1), ulid::to_text(e1.value));
    EXPECT_EQ(number_of_value(element.get(txn, "transform")->as_map()->get(txn, "x")), 7.5);
  }
  apply(document, cmd::MoveSlide{s1, 99});
  const core::Deck deck = read_document(document);
  ASSERT_EQ(deck.slides.size(), 3u);
  EXPECT_EQ(deck.slides[2].id, s1);
}

TEST(CommandCases, TemplateWritesKeepWhatTheyDoNotOwn) {
  SharedDocument document = seed_document(command_deck());
  const std::string slide_id = ulid::to_text(s2.value);
  // A stored data group, and overrides of two keys.
  {
    ydoc::WriteTxn txn = write(document);
    ydoc::MapRef overrides = *slide_overrides_map(txn, *txn.find_map("slides"), slide_id);
    (void)overrides.insert(txn, std::string(data_group_key_prefix) + "sales",
                           ydoc::Any(std::string(R"({"generation":"g","scope":{"direct":["chart"],"prefix":null}})")));
  }
  apply(document, cmd::SetOverrides{s2, {core::DeleteOverride{"band"}, core::new_prop_override("band", "opacity", json::Value(0.5)),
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
    (void)slide_slots_map(txn, *txn.find_map("slides"), slide_id)->insert(txn, "subtitle", ydoc::Any(std::string("\"x\"")));
  }
  apply(document, cmd::SetOverrides{s2, {core::DeleteOverride{"band"}, core::new_prop_override("band", "opacity", json::Value(0.5))}});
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

TEST(CommandCases, LanguageAndThemeRefusals) {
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

TEST(CommandCases, CommaToNoSeparatorOnFollowingLabels) {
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

// Equal keys [1] on two maps (each peer seeded its own element): an insert
// between them still lands at its index, and z-order moves still work.
TEST(CommandMends, EqualNeighbourKeysAreToldApart) {
  SharedDocument first = seed_document(small_deck(0));
  SharedDocument second;
  sync(first, second);
  apply(first, cmd::InsertElement{s1, 0, text_element(core::Ulid{0, 1}, "a")});
  apply(second, cmd::InsertElement{s1, 0, text_element(core::Ulid{0, 2}, "b")});
  // Both elements came with the one-digit base key a peer seeds.
  for (SharedDocument* peer : {&first, &second}) {
    ydoc::WriteTxn txn = write(*peer);
    ydoc::MapRef only = *elements_of(txn, s1).get(txn, 0)->as_map();
    write_order_base(txn, only, ElementOrderKey{1});
  }
  sync(first, second);
  sync(second, first);
  ASSERT_EQ(stacking(first), (std::vector<std::uint64_t>{1, 2}));
  apply(first, cmd::InsertElement{s1, 1, text_element(core::Ulid{0, 3}, "c")});
  EXPECT_EQ(stacking(first), (std::vector<std::uint64_t>{1, 3, 2}));
  apply(first, cmd::SetZIndex{s1, core::ElementId{core::Ulid{0, 1}}, 1});
  EXPECT_EQ(stacking(first), (std::vector<std::uint64_t>{3, 1, 2}));
}

TEST(CommandMends, ConcurrentNotesAndTitlesMergeCharacterWise) {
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

TEST(CommandConvergence, ConcurrentInsertsAndSlotRefreshesAgree) {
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
    if (e.template_key && e.template_key->starts_with("steps[")) labels.push_back(e.kind.as<core::TextElement>()->content);
  }
  EXPECT_TRUE(labels == (std::vector<std::string>{"x", "y"}) || labels == (std::vector<std::string>{"z"}))
      << core::slide_to_text(a.slides[2]);
}

}  // namespace
}  // namespace lumivale::crdt
