// The element list writer and the data-cache marks: only what differs is
// written, maps of other generations and unreadable maps are left alone, and
// a slot refresh hides the elements of every older refresh.
#include "lumivale/crdt/element_list.hpp"

#include <gtest/gtest.h>

#include "command_support.hpp"
#include "lumivale/crdt/adapter.hpp"
#include "lumivale/crdt/data_cache.hpp"
#include "lumivale/crdt/data_group.hpp"
#include "lumivale/crdt/element_order.hpp"
#include "lumivale/crdt/element_record.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/crdt/values.hpp"

namespace lumivale::crdt {
namespace {

using namespace testing;

core::Element text_element(std::uint64_t id, std::string content, std::optional<std::string> key = std::nullopt) {
  core::TextElement text;
  text.content = std::move(content);
  core::Element element;
  element.id = core::ElementId{core::Ulid{0, id}};
  element.transform = {10, 20, 300, 40, 0};
  element.kind = std::move(text);
  element.template_key = std::move(key);
  return element;
}

// A document whose root "meta" exists and one "elements" array holding `maps`,
// seeded with their order keys.
struct ArrayFixture {
  explicit ArrayFixture(const std::vector<core::Element>& maps) {
    ydoc::MapRef meta = map_root(document, "meta");
    ydoc::ArrayRef root = array_root(document, "elements");
    ydoc::WriteTxn txn = write(document);
    (void)meta.insert(txn, "title", ydoc::Any(std::string("t")));
    for (std::size_t i = 0; i < maps.size(); ++i) write_element_map(txn, root, static_cast<std::uint32_t>(i), maps[i]);
    std::vector<ydoc::Value> items = root.to_vector(txn);
    for (std::size_t i = 0; i < items.size(); ++i) {
      write_order_base(txn, *items[i].as_map(), ElementOrderKey{static_cast<std::uint32_t>(i + 1)});
    }
    array = root;
  }
  ydoc::MapRef map(std::size_t index) {
    ydoc::ReadTxn txn = read(document);
    return *array.get(txn, index)->as_map();
  }
  // The keys one `write_slide_elements` call writes, as "index:key" of the maps after it.
  std::size_t updates_of(const std::vector<core::Element>& list) {
    UpdateLog log(document);
    {
      ydoc::WriteTxn txn = write(document);
      write_slide_elements(txn, array, list);
    }
    return log.updates.size();
  }
  std::vector<std::string> read_ids() {
    ydoc::ReadTxn txn = read(document);
    std::vector<std::string> ids;
    for (const OrderedElementEntry& entry : ordered_element_entries(txn, array)) {
      ids.push_back(std::to_string(entry.element.id.value.low));
    }
    return ids;
  }
  SharedDocument document;
  ydoc::ArrayRef array = array_root(document, "elements");
};

TEST(ElementListWriter, matches_maps_by_key_and_count) {
  ArrayFixture one({text_element(1, "a")});
  one.updates_of({text_element(1, "a"), text_element(1, "b")});
  EXPECT_EQ(one.read_ids(), (std::vector<std::string>{"1", "1"}));
  EXPECT_EQ(read(one.document).state_vector().size(), 1u);

  ArrayFixture three({text_element(1, "a"), text_element(1, "b"), text_element(1, "c")});
  three.updates_of({text_element(1, "z")});
  ydoc::ReadTxn txn = read(three.document);
  ASSERT_EQ(three.array.len(txn), 1u);
  EXPECT_EQ(read_element_record(txn, *three.array.get(txn, 0)->as_map())->kind.as<core::TextElement>()->content, "z");
}

TEST(ElementListWriter, leaves_stale_and_unreadable_maps_alone) {
  ArrayFixture fixture({text_element(1, "a"), text_element(2, "b"), text_element(3, "c")});
  {
    ydoc::WriteTxn txn = write(fixture.document);
    ydoc::MapRef stale = *fixture.array.get(txn, 0)->as_map();
    (void)stale.insert(txn, "data_cache_generation_key", ydoc::Any(std::string("k")));
    (void)stale.insert(txn, "data_cache_generation", ydoc::Any(std::string("old")));
    (void)txn.find_map("meta")->insert(txn, "k", ydoc::Any(std::string("new")));
    ydoc::MapRef unreadable = *fixture.array.get(txn, 1)->as_map();
    (void)unreadable.get(txn, "transform")->as_map()->insert(txn, "x", ydoc::Any(std::int64_t{7}));
  }
  EXPECT_EQ(fixture.updates_of({text_element(3, "c")}), 0u);
  EXPECT_EQ(fixture.updates_of({}), 1u);  // only the readable, current map goes
  ydoc::ReadTxn txn = read(fixture.document);
  EXPECT_EQ(fixture.array.len(txn), 2u);
}

TEST(ElementListWriter, writes_only_the_keys_that_differ) {
  core::Element base = text_element(1, "hello");
  base.group = core::Ulid{0, 50};
  base.clip = core::PathData{{core::MoveTo{0, 0}, core::LineTo{1, 1}}};
  base.bleed = true;
  base.opacity = 0.3f;
  core::Element ungrouped = base;
  ungrouped.group.reset();
  ungrouped.clip.reset();
  ungrouped.bleed = false;
  core::Element retyped = base;
  retyped.kind.as<core::TextElement>()->content = "hello you";
  core::Element resized = base;
  resized.kind.as<core::TextElement>()->font_size = 99.0f;

  const struct {
    const char* name;
    core::Element element;
    std::vector<std::string> present;  // of group, clip, bleed
  } cases[] = {
      {"unchanged", base, {"bleed", "clip", "group"}},
      {"ungrouped", ungrouped, {}},
      {"content", retyped, {"bleed", "clip", "group"}},
      {"font size", resized, {"bleed", "clip", "group"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ArrayFixture fixture({base});
    {
      // The opacity a peer stored as the double nearest 0.3.
      ydoc::WriteTxn txn = write(fixture.document);
      (void)fixture.array.get(txn, 0)->as_map()->insert(txn, "opacity", ydoc::Any(0.3));
    }
    ydoc::TextRef content = *fixture.map(0).get(read(fixture.document), "content")->as_text();
    const std::string kind_before = *text_of_value(fixture.map(0).get(read(fixture.document), "kind"));
    const std::size_t updates = fixture.updates_of({c.element});
    EXPECT_EQ(updates, std::string(c.name) == "unchanged" ? 0u : 1u);
    ydoc::ReadTxn txn = read(fixture.document);
    ydoc::MapRef map = *fixture.array.get(txn, 0)->as_map();
    std::vector<std::string> present;
    for (const char* key : {"bleed", "clip", "group"}) {
      if (map.contains(txn, key)) present.push_back(key);
    }
    EXPECT_EQ(present, c.present);
    // The shared text is edited in place, never replaced.
    EXPECT_EQ(*map.get(txn, "content")->as_text(), content);
    EXPECT_EQ(number_of_value(map.get(txn, "opacity")), 0.3);
    const bool kind_changed = *text_of_value(map.get(txn, "kind")) != kind_before;
    EXPECT_EQ(kind_changed, std::string(c.name) == "font size");
    EXPECT_EQ(*read_element_record(txn, map), c.element);
  }
}

core::Template data_template() {
  return parse_template(
      R"({"format_version":"0.19.0","id":"d","name":"D","size":{"w":1920,"h":1080},"slots":{)"
      R"("sales":{"type":"data","category":"m","series":["n"],"min":1,"max":9},)"
      R"("steps":{"type":"list","min":1,"max":5,"item":{"label":{"type":"text"}}},"note":{"type":"text"}},"elements":[)"
      R"({"key":"chart","transform":[0,0,10,10],"kind":{"type":"chart","data":"$slots.sales","kind":"bars"}},)"
      R"({"repeat":{"slot":"steps","zone":[0,0,100,100],"direction":"row","elements":[)" +
      text_item("label", "$item.label", "[0,0,10,10]") + "]}}," + text_item("note", "$slots.note", "[0,0,10,10]") +
      "]}");
}

TEST(DataCache, slot_scopes) {
  const core::Template tmpl = data_template();
  EXPECT_EQ(data_slot_scope(tmpl, "sales"), (DataGroup{{"chart"}, std::nullopt}));
  EXPECT_EQ(data_slot_scope(tmpl, "steps"), (DataGroup{{}, "steps["}));
  EXPECT_EQ(data_slot_scope(tmpl, "note"), std::nullopt);

  ArrayFixture fixture({text_element(1, "a", "note")});
  const ydoc::Bytes before = read(fixture.document).encode_state_as_update_v1();
  ydoc::WriteTxn txn = write(fixture.document);
  EXPECT_EQ(refresh_slot_data_cache(txn, fixture.array, "S", "note", tmpl, {text_element(1, "b", "note")}),
            std::nullopt);
  txn.commit();
  EXPECT_EQ(read(fixture.document).encode_state_as_update_v1(), before);
}

// An unmarked covered map U, then a marked one M: M goes, U is marked legacy
// (and hidden), the new elements land where the list puts them.
TEST(DataCache, refresh_hides_every_older_generation) {
  ArrayFixture fixture({text_element(1, "free"), text_element(2, "u", "steps[0].label"),
                        text_element(3, "m", "steps[1].label"), text_element(4, "after")});
  const std::string meta_key = data_cache_key("S", "steps");
  {
    ydoc::WriteTxn txn = write(fixture.document);
    ydoc::MapRef marked = *fixture.array.get(txn, 2)->as_map();
    (void)marked.insert(txn, "data_cache_generation_key", ydoc::Any(meta_key));
    (void)marked.insert(txn, "data_cache_generation", ydoc::Any(std::string("legacy")));
  }
  const std::vector<core::Element> list = {text_element(1, "free"), text_element(5, "x", "steps[0].label"),
                                           text_element(6, "y", "steps[1].label"), text_element(4, "after")};
  ydoc::WriteTxn txn = write(fixture.document);
  auto refreshed = refresh_slot_data_cache(txn, fixture.array, "S", "steps", data_template(), list);
  ASSERT_TRUE(refreshed.has_value());
  EXPECT_EQ(refreshed->scope, (DataGroup{{}, "steps["}));
  EXPECT_EQ(read_text_field(txn, *txn.find_map("meta"), meta_key), refreshed->generation);
  std::vector<std::string> items;
  for (const ydoc::Value& item : fixture.array.to_vector(txn)) {
    const ydoc::MapRef map = *item.as_map();
    items.push_back(std::to_string(read_element_record(txn, map)->id.value.low) +
                    (data_cache_is_current(txn, map) ? "" : " hidden"));
  }
  EXPECT_EQ(items, (std::vector<std::string>{"1", "2 hidden", "5", "6", "4"}));
  txn.commit();
  EXPECT_EQ(fixture.read_ids(), (std::vector<std::string>{"1", "5", "6", "4"}));
}

TEST(DataCache, groups_own_the_overrides_they_cover) {
  SharedDocument document;
  ydoc::MapRef overrides = map_root(document, "overrides");
  const core::Override chart_color = core::new_prop_override("chart", "color", json::Value("red"));
  const core::Override note_gone = core::DeleteOverride{"note"};
  {
    ydoc::WriteTxn txn = write(document);
    write_override(txn, overrides, chart_color);
    write_override(txn, overrides, note_gone);
    write_override(txn, overrides, core::DeleteOverride{"chart"});
    (void)overrides.insert(txn, std::string(data_group_key_prefix) + "other", ydoc::Any(std::string("{}")));
  }
  EXPECT_EQ(text_of_value(overrides.get(read(document), std::string("chart\0color", 11))), "\"red\"");
  {
    ydoc::WriteTxn txn = write(document);
    write_data_group(txn, overrides, "sales", DataGroup{{"chart"}, std::nullopt}, "G1", {chart_color, note_gone});
  }
  ydoc::ReadTxn txn = read(document);
  std::vector<std::string> keys = overrides.keys(txn);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{std::string(data_group_key_prefix) + "other",
                                            std::string(data_group_key_prefix) + "sales",
                                            std::string("chart\0color", 11), "note"}));
  const ydoc::MapRef nested = *overrides.get(txn, std::string("chart\0color", 11))->as_map();
  EXPECT_EQ(read_text_field(txn, nested, "generation"), "G1");
  EXPECT_EQ(read_text_field(txn, nested, "group"), std::string(data_group_key_prefix) + "sales");
  EXPECT_EQ(read_overrides(txn, overrides), (std::vector<core::Override>{chart_color, note_gone}));
}

TEST(DataCache, unbind_and_follow_marks) {
  ArrayFixture fixture({text_element(1, "t", "title"), text_element(2, "s", "steps[0].label"), text_element(3, "f")});
  {
    ydoc::WriteTxn txn = write(fixture.document);
    ydoc::MapRef stale = *fixture.array.get(txn, 1)->as_map();
    (void)stale.insert(txn, "data_cache_generation_key", ydoc::Any(std::string("k")));
    (void)stale.insert(txn, "data_cache_generation", ydoc::Any(std::string("old")));
    (void)txn.find_map("meta")->insert(txn, "k", ydoc::Any(std::string("new")));
    sync_follows_chart_labels(txn, fixture.array, {"title"});
  }
  EXPECT_EQ(bool_of_value(fixture.map(0).get(read(fixture.document), "follows_chart_labels")), true);
  EXPECT_EQ(fixture.updates_of({text_element(1, "t", "title"), text_element(3, "f")}), 0u);
  {
    ydoc::WriteTxn txn = write(fixture.document);
    unbind_slide_elements(txn, fixture.array);
  }
  ydoc::ReadTxn txn = read(fixture.document);
  ASSERT_EQ(fixture.array.len(txn), 2u);
  for (const ydoc::Value& item : fixture.array.to_vector(txn)) {
    for (const char* key : {"template_key", "follows_chart_labels", "data_cache_generation"}) {
      EXPECT_FALSE(item.as_map()->contains(txn, key)) << key;
    }
  }
}

}  // namespace
}  // namespace lumivale::crdt
