#include "lumivale/crdt/reader.hpp"

#include <gtest/gtest.h>

#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/core/model/json/template_json_calls.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/crdt/data_group.hpp"
#include "lumivale/crdt/element_record.hpp"
#include "lumivale/crdt/map.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/json/value.hpp"
#include "lumivale/ulid/ulid.hpp"
#include "test_support.hpp"

namespace lumivale::crdt {
namespace {

using testing::array_root;
using testing::map_root;
using testing::read;
using testing::write;

const std::string slide_a = "01HV000000000000000000000A";
const std::string slide_b = "01HV000000000000000000000B";
const std::string slide_c = "01HV000000000000000000000C";

core::Slide slide_with_id(const std::string& id) {
  core::Slide slide = core::new_slide(1920, 1080);
  slide.id = core::SlideId{*ulid::from_text(id)};
  return slide;
}

// A slide map of root "slides", written by the tree writer.
ydoc::MapRef put_slide(SharedDocument& document, const core::Slide& slide) {
  ydoc::MapRef slides = map_root(document, "slides");
  ydoc::WriteTxn txn = write(document);
  write_slide_map(txn, slides, slide);
  return *slides.get(txn, ulid::to_text(slide.id.value))->as_map();
}

TEST(ReadDeck, empty_document_reads_the_new_deck_defaults) {
  SharedDocument document;
  const core::Deck deck = read_document(document);
  EXPECT_EQ(deck.title, "");
  EXPECT_EQ(deck.format_version, "0.35.0");
  EXPECT_EQ(deck.language, "fr");
  EXPECT_TRUE(deck.language_local_only);
  EXPECT_EQ(deck.size, (core::Size{1920, 1080}));
  EXPECT_EQ(deck.theme, core::default_theme());
  EXPECT_TRUE(deck.slides.empty());
  EXPECT_TRUE(deck.templates.empty());
  ASSERT_EQ(deck.theme_revisions.size(), 1u);
  EXPECT_EQ(deck.active_theme_id, deck.theme_revisions[0].theme_id);
  EXPECT_EQ(deck.active_theme_revision_id, deck.theme_revisions[0].revision_id);
  EXPECT_EQ(deck.theme_revisions[0].revision_id, core::legacy_theme_revision_id(deck.theme));
}

TEST(ReadDeck, meta_values_of_another_form_fall_back) {
  SharedDocument document;
  {
    ydoc::MapRef meta = map_root(document, "meta");
    ydoc::WriteTxn txn = write(document);
    (void)meta.insert(txn, "title", ydoc::Any("plain, not shared"));
    (void)meta.insert(txn, "format_version", ydoc::Any("0.30.0"));
    (void)meta.insert(txn, "size", ydoc::Any("{\"w\":800.0,\"h\":600.0}"));
    (void)meta.insert(txn, "language", ydoc::Any(1.0));
  }
  const core::Deck deck = read_document(document);
  EXPECT_EQ(deck.title, "");
  EXPECT_EQ(deck.format_version, "0.30.0");
  EXPECT_EQ(deck.size, (core::Size{800, 600}));
  EXPECT_TRUE(deck.language_local_only);
}

// One id per document, however often it is read: the editor reads after every change.
TEST(ReadDeck, document_without_id_keeps_one_fallback_id) {
  SharedDocument document;
  {
    ydoc::MapRef meta = map_root(document, "meta");
    ydoc::WriteTxn txn = write(document);
    (void)meta.insert(txn, "id", ydoc::Any("not an id"));
  }
  const core::Ulid first = read_document(document).id;
  EXPECT_EQ(read_document(document).id, first);
  EXPECT_EQ(read_document(document).id, first);
  auto scratch = document.scratch_copy();
  ASSERT_TRUE(scratch.has_value());
  EXPECT_EQ(read_document(*scratch).id, first);

  // A scratch copy made before the first read still agrees with its source.
  SharedDocument empty;
  auto early = empty.scratch_copy();
  ASSERT_TRUE(early.has_value());
  EXPECT_EQ(read_document(*early).id, read_document(empty).id);
  // A usable id is taken as it is.
  {
    ydoc::MapRef meta = map_root(document, "meta");
    ydoc::WriteTxn txn = write(document);
    (void)meta.insert(txn, "id", ydoc::Any(slide_a));
  }
  EXPECT_EQ(ulid::to_text(read_document(document).id), slide_a);
}

TEST(ReadDeck, slides_follow_order_items) {
  SharedDocument document;
  for (const std::string& id : {slide_a, slide_b, slide_c}) put_slide(document, slide_with_id(id));
  {
    ydoc::ArrayRef order = array_root(document, "order");
    ydoc::WriteTxn txn = write(document);
    const ydoc::Any items[] = {ydoc::Any(slide_a), ydoc::Any(7.0), ydoc::Any(slide_b), ydoc::Any(slide_a),
                               ydoc::Any("01HV00000000000000000000ZZ")};
    (void)order.push_back(txn, items);
  }
  std::vector<std::string> ids;
  for (const core::Slide& slide : read_document(document).slides) ids.push_back(ulid::to_text(slide.id.value));
  EXPECT_EQ(ids, (std::vector<std::string>{slide_a, slide_b, slide_a}));
}

TEST(ReadSlide, required_keys_and_fallbacks) {
  struct Case {
    const char* name;
    const char* key;
    ydoc::Any value;
    bool reads;
  };
  const Case cases[] = {
      {"as written", "unrelated", ydoc::Any(1.0), true},
      {"size not JSON", "size", ydoc::Any("{w:1}"), false},
      {"background a number", "background", ydoc::Any(3.0), false},
      {"background image unreadable", "background_image", ydoc::Any("[]"), true},
      {"notes a plain text", "notes", ydoc::Any("n"), true},
  };
  for (const Case& c : cases) {
    SharedDocument document;
    ydoc::MapRef map = put_slide(document, slide_with_id(slide_a));
    {
      ydoc::WriteTxn txn = write(document);
      (void)map.insert(txn, c.key, c.value);
    }
    const auto slide = read_slide(read(document), map_root(document, "slides"), slide_a);
    EXPECT_EQ(slide.has_value(), c.reads) << c.name;
    if (slide) {
      EXPECT_EQ(slide->notes, std::nullopt) << c.name;  // an empty shared text, or another form
      EXPECT_EQ(slide->background_image, std::nullopt) << c.name;
    }
  }
  SharedDocument document;
  put_slide(document, slide_with_id(slide_a));
  ydoc::MapRef slides = map_root(document, "slides");
  EXPECT_FALSE(read_slide(read(document), slides, slide_b).has_value());
  {
    ydoc::WriteTxn txn = write(document);
    (void)slides.insert_map(txn, "01HV000000000000000000000");  // 25 characters
  }
  EXPECT_FALSE(read_slide(read(document), slides, "01HV000000000000000000000").has_value());
}

TEST(ReadSlide, opaque_template_wins_and_a_binding_needs_pack_and_id) {
  SharedDocument document;
  core::Slide slide = slide_with_id(slide_a);
  slide.template_binding = core::SlideTemplate(core::TemplateBinding{.pack = "p", .id = "t"});
  ydoc::MapRef map = put_slide(document, slide);
  ydoc::MapRef slides = map_root(document, "slides");
  {
    ydoc::WriteTxn txn = write(document);
    (void)map.insert(txn, "template_opaque", ydoc::Any("[1,{\"a\":true}]"));
  }
  auto read_back = read_slide(read(document), slides, slide_a);
  ASSERT_TRUE(read_back && read_back->template_binding);
  ASSERT_NE(read_back->template_binding->raw(), nullptr);
  EXPECT_EQ(json_text(*read_back->template_binding->raw()), "[1,{\"a\":true}]");
  {
    ydoc::WriteTxn txn = write(document);
    (void)map.remove(txn, "template_opaque");
  }
  read_back = read_slide(read(document), slides, slide_a);
  ASSERT_TRUE(read_back && read_back->template_binding && read_back->template_binding->binding());
  {
    ydoc::WriteTxn txn = write(document);
    (void)map.get(txn, "template")->as_map()->remove(txn, "id");
  }
  EXPECT_EQ(read_slide(read(document), slides, slide_a)->template_binding, std::nullopt);
}

class OverridesTest : public ::testing::Test {
 protected:
  OverridesTest() : overrides_(map_root(document_, "overrides")) {}

  void put(const std::string& key, ydoc::Any value) {
    ydoc::WriteTxn txn = write(document_);
    (void)overrides_.insert(txn, key, std::move(value));
  }
  void put_wrapped(const std::string& key, const std::string& group, const std::string& generation,
                   const std::string& value) {
    ydoc::WriteTxn txn = write(document_);
    ydoc::MapRef wrapped = *overrides_.insert_map(txn, key);
    (void)wrapped.insert(txn, "group", ydoc::Any(group));
    (void)wrapped.insert(txn, "generation", ydoc::Any(generation));
    (void)wrapped.insert(txn, "value", ydoc::Any(value));
  }
  std::vector<std::string> read_back() {
    std::vector<std::string> out;
    for (const core::Override& entry : read_overrides(read(document_), overrides_)) {
      if (const auto* prop = std::get_if<core::PropOverride>(&entry)) {
        out.push_back(prop->key + "/" + prop->prop + "=" + json_text(prop->value));
      } else {
        out.push_back("delete " + std::get<core::DeleteOverride>(entry).key);
      }
    }
    return out;
  }

  SharedDocument document_;
  ydoc::MapRef overrides_;
};

TEST_F(OverridesTest, malformed_entries_are_left_out) {
  put("title", ydoc::Any(true));
  put(std::string("title\0font_size", 15), ydoc::Any("42"));
  put("chart", ydoc::Any(false));
  put(std::string("chart\0x", 7), ydoc::Any("{bad"));
  EXPECT_EQ(read_back(), (std::vector<std::string>{"delete title", "title/font_size=42"}));
}

TEST_F(OverridesTest, sorted_by_key_then_deletion_then_property) {
  put(std::string("title\0font_size", 15), ydoc::Any("42"));
  put(std::string("body\0color", 10), ydoc::Any("\"red\""));
  put("title", ydoc::Any(true));
  put(std::string("body\0align", 10), ydoc::Any("\"left\""));
  EXPECT_EQ(read_back(), (std::vector<std::string>{"body/align=\"left\"", "body/color=\"red\"", "delete title",
                                                   "title/font_size=42"}));
}

TEST_F(OverridesTest, data_groups_keep_only_their_current_entries) {
  const std::string group = std::string(data_group_key_prefix) + "rows";
  put(group, ydoc::Any(json_text(Group{"g2", DataGroup{{"chart"}, "$slots.rows["}})));
  put(std::string("chart\0title", 11), ydoc::Any("\"plain\""));  // claimed, not wrapped: stale
  put_wrapped(std::string("$slots.rows[0]\0text", 19), group, "g2", "\"current\"");
  put_wrapped(std::string("$slots.rows[1]\0text", 19), group, "g1", "\"older\"");
  put("free", ydoc::Any(true));
  EXPECT_EQ(read_back(), (std::vector<std::string>{"$slots.rows[0]/text=\"current\"", "delete free"}));
}

TEST_F(OverridesTest, the_group_whose_key_sorts_first_decides) {
  const std::string first = std::string(data_group_key_prefix) + "a";
  const std::string second = std::string(data_group_key_prefix) + "b";
  put(second, ydoc::Any(json_text(Group{"gb", DataGroup{{"chart"}, std::nullopt}})));
  put(first, ydoc::Any(json_text(Group{"ga", DataGroup{{}, "ch"}})));
  put_wrapped(std::string("chart\0x", 7), second, "gb", "1");
  put_wrapped(std::string("chart\0y", 7), first, "ga", "2");
  EXPECT_EQ(read_back(), (std::vector<std::string>{"chart/y=2"}));
}

TEST(ReadElements, an_element_that_does_not_read_is_left_out) {
  SharedDocument document;
  core::Slide slide = slide_with_id(slide_a);
  for (std::uint64_t n = 1; n <= 3; ++n) {
    core::Element element;
    element.id = core::ElementId{core::Ulid{0, n}};
    element.kind = core::IconElement{.name = "star", .color = {}, .stroke_width = 2.0};
    slide.elements.push_back(element);
  }
  ydoc::MapRef map = put_slide(document, slide);
  {
    ydoc::WriteTxn txn = write(document);
    ydoc::ArrayRef elements = *map.get(txn, "elements")->as_array();
    (void)elements.get(txn, 0)->as_map()->get(txn, "transform")->as_map()->insert(txn, "x", ydoc::Any(std::int64_t{5}));
    ydoc::MapRef third = *elements.get(txn, 2)->as_map();
    (void)third.get(txn, "transform")->as_map()->remove(txn, "rotation");
    (void)third.insert(txn, "rotation", ydoc::Any(0.0));
  }
  auto read_back = read_slide(read(document), map_root(document, "slides"), slide_a);
  ASSERT_TRUE(read_back);
  ASSERT_EQ(read_back->elements.size(), 1u);
  EXPECT_EQ(read_back->elements[0].id.value.low, 2u);
}

TEST(ReadElements, chart_separator_records) {
  SharedDocument document;
  ydoc::MapRef element = map_root(document, "element");
  core::ChartElement chart;
  chart.decimal_separator = ",";
  {
    ydoc::WriteTxn txn = write(document);
    (void)element.insert(txn, "id", ydoc::Any(slide_a));
    ydoc::MapRef transform = *element.insert_map(txn, "transform");
    for (const char* key : {"x", "y", "w", "h", "rotation"}) (void)transform.insert(txn, key, ydoc::Any(0.0));
    (void)element.insert(txn, "opacity", ydoc::Any(1.0));
    (void)element.insert(txn, "locked", ydoc::Any(false));
    (void)element.insert(txn, "kind", ydoc::Any(json_text(core::ElementKind(chart))));
    (void)element.insert(txn, "language_separator", ydoc::Any(json_text(ChartSeparator{"", "."})));
  }
  const auto separator = [&] {
    ydoc::ReadTxn txn = read(document);
    return read_element_record(txn, element)->kind.as<core::ChartElement>()->decimal_separator;
  };
  EXPECT_EQ(separator(), ".");  // the language record names the base record (no revision)
  {
    ydoc::WriteTxn txn = write(document);
    (void)element.insert(txn, "chart_separator", ydoc::Any("{not json"));
  }
  EXPECT_EQ(separator(), ".");  // an unreadable record counts as none
  {
    ydoc::WriteTxn txn = write(document);
    (void)element.insert(txn, "chart_separator", ydoc::Any(json_text(ChartSeparator{"R1", ";"})));
  }
  EXPECT_EQ(separator(), ";");  // the language record was written against another base
  {
    ydoc::WriteTxn txn = write(document);
    (void)element.insert(txn, "template_key", ydoc::Any("chart"));
  }
  EXPECT_EQ(separator(), ",");  // a template chart keeps its kind's separator
}

TEST(ReadElements, data_cache_generations) {
  SharedDocument document;
  ydoc::MapRef element = map_root(document, "element");
  ydoc::MapRef meta = map_root(document, "meta");
  const auto current = [&] { return data_cache_is_current(read(document), element); };
  EXPECT_TRUE(current());
  {
    ydoc::WriteTxn txn = write(document);
    (void)element.insert(txn, "data_cache_generation_key", ydoc::Any("slot"));
    (void)element.insert(txn, "data_cache_generation", ydoc::Any("legacy"));
  }
  EXPECT_TRUE(current());
  {
    ydoc::WriteTxn txn = write(document);
    (void)meta.insert(txn, "slot", ydoc::Any("G1"));
  }
  EXPECT_FALSE(current());
  {
    ydoc::WriteTxn txn = write(document);
    (void)element.insert(txn, "data_cache_generation", ydoc::Any("G1"));
  }
  EXPECT_TRUE(current());
}

core::Template small_template(const std::string& id) {
  auto tmpl = core::template_from_text(R"({"format_version":"0.19.0","id":")" + id + R"(","name":"N","elements":[]})");
  EXPECT_TRUE(tmpl.has_value());
  return *tmpl;
}

// One bad entry from a peer costs only that template: an empty store would
// erase every template for every peer at the next write of the set.
TEST(ReadTemplates, pairs_that_do_not_read_are_left_out_one_by_one) {
  SharedDocument document;
  ydoc::MapRef templates = map_root(document, "templates");
  const std::string good = core::template_to_text(small_template("a"));
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"all good", "[[\"p\"," + good + "],[\"q\"," + good + "]]", {"p/a", "q/a"}},
      {"a template without name",
       "[[\"p\"," + good + R"(],["p",{"format_version":"0.19.0","id":"b","elements":[]}]])",
       {"p/a"}},
      {"a null coordinate",
       "[[\"p\"," + good + R"(],["q",{"format_version":"0.19.0","id":"c","name":"N",)" +
           R"("size":{"w":null,"h":1.0},"elements":[]}]])",
       {"p/a"}},
      {"a pair of three", "[[\"p\"," + good + ",1],[\"q\"," + good + "]]", {"q/a"}},
      {"not JSON", "[[\"p\"," + good + "]", {}},
      {"not an array", "{}", {}},
  };
  for (const Case& c : cases) {
    {
      ydoc::WriteTxn txn = write(document);
      (void)templates.insert(txn, "value", ydoc::Any(c.text));
    }
    std::vector<std::string> ids;
    const core::TemplateStore store = read_document_templates(read(document));
    for (const auto& [pack, entries] : store.packs()) {
      for (const auto& entry : entries) ids.push_back(pack + "/" + entry.first);
    }
    EXPECT_EQ(ids, c.ids) << c.name;
  }
}

}  // namespace
}  // namespace lumivale::crdt
