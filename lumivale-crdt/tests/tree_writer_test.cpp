#include "lumivale/crdt/tree_writer.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/core/model/json/template_json_calls.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/crdt/data_group.hpp"
#include "lumivale/crdt/element_record.hpp"
#include "lumivale/crdt/map.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/crdt/values.hpp"
#include "lumivale/ulid/ulid.hpp"
#include "test_support.hpp"

namespace lumivale::crdt {
namespace {

using testing::read;
using testing::write;

// Keys of a map and the forms of their values: "title:text", "id:string",
// "transform:map", "opacity:number".
std::vector<std::string> layout(const ydoc::ReadTxn& txn, const ydoc::MapRef& map) {
  std::vector<std::string> out;
  for (const auto& [key, value] : map.entries(txn)) {
    std::string form = value.as_text()     ? "text"
                       : value.as_map()    ? "map"
                       : value.as_array()  ? "array"
                       : value.as_string() ? "string"
                       : value.as_number() ? "number"
                       : value.as_bool()   ? "bool"
                                           : "other";
    out.push_back(key + ":" + form);
  }
  std::sort(out.begin(), out.end());
  return out;
}

ydoc::MapRef slide_map(const ydoc::ReadTxn& txn, const core::Slide& slide) {
  return *txn.find_map("slides")->get(txn, ulid::to_text(slide.id.value))->as_map();
}

ydoc::MapRef element_map(const ydoc::ReadTxn& txn, const core::Slide& slide, std::size_t index) {
  return *slide_map(txn, slide).get(txn, "elements")->as_array()->get(txn, index)->as_map();
}

core::Element element_of(core::ElementKind kind) {
  core::Element element;
  element.id = core::new_element_id();
  element.transform = {1.0, 2.0, 3.0, 4.0, 0.0};
  element.kind = std::move(kind);
  return element;
}

TEST(TreeWriter, meta_and_slide_layout) {
  core::Deck deck = core::new_deck("");
  deck.language_local_only = true;
  core::Slide& slide = deck.slides[0];
  slide.notes.reset();
  core::Element rotated = element_of(core::IconElement{.name = "star", .color = {}, .stroke_width = 2.0});
  rotated.transform.rotation = 30.0;
  slide.elements.push_back(rotated);
  core::Element bleeding = rotated;
  bleeding.id = core::new_element_id();
  bleeding.bleed = true;
  bleeding.template_key = "logo";
  slide.elements.push_back(bleeding);
  SharedDocument document = seed_document(deck);

  ydoc::ReadTxn txn = read(document);
  ydoc::MapRef meta = *txn.find_map("meta");
  EXPECT_EQ(layout(txn, meta),
            (std::vector<std::string>{"active_theme_id:string", "active_theme_revision_id:string",
                                      "format_version:string", "id:string", "size:string", "title:text"}));
  EXPECT_EQ(meta.get(txn, "title")->as_text()->to_string(txn), "");
  EXPECT_EQ(text_of_value(txn.find_map("templates")->get(txn, "value")), "[]");
  EXPECT_EQ(layout(txn, slide_map(txn, slide)),
            (std::vector<std::string>{"background:string", "elements:array", "notes:text", "size:string"}));
  EXPECT_EQ(text_of_value(slide_map(txn, slide).get(txn, "background")),
            R"({"color":{"r":245,"g":242,"b":234,"a":255}})");
  EXPECT_EQ(layout(txn, element_map(txn, slide, 0)),
            (std::vector<std::string>{"id:string", "kind:string", "locked:bool", "opacity:number", "transform:map"}));
  EXPECT_EQ(layout(txn, element_map(txn, slide, 1)),
            (std::vector<std::string>{"bleed:bool", "id:string", "kind:string", "locked:bool", "opacity:number",
                                      "template_key:string", "transform:map"}));
  EXPECT_EQ(number_of_value(element_map(txn, slide, 0).get(txn, "transform")->as_map()->get(txn, "rotation")), 30.0);

  const core::Deck back = read_deck(txn, document.fallback_deck_id());
  EXPECT_TRUE(back.language_local_only);
  ASSERT_EQ(back.slides.size(), 1u);
  EXPECT_EQ(back.slides[0], slide);
}

TEST(TreeWriter, templates_of_slides) {
  core::Deck deck = core::new_deck("T");
  deck.slides.clear();
  struct Case {
    const char* name;
    std::optional<core::SlideTemplate> slide_template;
    std::vector<std::string> keys;
    std::optional<std::string> chart_labels;
  };
  core::TemplateBinding palette{.pack = "p", .id = "t"};
  palette.chart_labels.theme_palette = true;
  const Case cases[] = {
      {"no template", std::nullopt, {}, std::nullopt},
      {"opaque", core::SlideTemplate(json::Value(2.0)), {"template_opaque:string"}, std::nullopt},
      {"empty labels",
       core::SlideTemplate(core::TemplateBinding{.pack = "p", .id = "t"}),
       {"template:map"},
       std::nullopt},
      {"theme palette alone", core::SlideTemplate(palette), {"template:map"}, R"({"theme_palette":true})"},
  };
  for (const Case& c : cases) {
    core::Slide slide = core::new_slide(100, 100);
    slide.template_binding = c.slide_template;
    deck.slides.push_back(slide);
  }
  SharedDocument document = seed_document(deck);
  ydoc::ReadTxn txn = read(document);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::vector<std::string> keys = layout(txn, slide_map(txn, deck.slides[i]));
    std::erase_if(keys, [](const std::string& key) { return !key.starts_with("template"); });
    EXPECT_EQ(keys, cases[i].keys) << cases[i].name;
    std::optional<ydoc::Value> binding = slide_map(txn, deck.slides[i]).get(txn, "template");
    if (binding) {
      EXPECT_EQ(text_of_value(binding->as_map()->get(txn, "chart_labels")), cases[i].chart_labels) << cases[i].name;
    }
  }
}

TEST(TreeWriter, kinds_and_their_companion_keys) {
  core::TextElement text;
  text.content = "Hello";
  core::ChartElement chart;
  chart.decimal_separator = ".";
  core::Deck deck = core::new_deck("T");
  deck.slides[0].elements = {element_of(text), element_of(chart)};
  SharedDocument document = seed_document(deck);
  const core::Slide& slide = deck.slides[0];
  const auto has_key = [&](std::size_t index, const std::string& key) {
    ydoc::ReadTxn txn = read(document);
    const std::vector<std::string> keys = layout(txn, element_map(txn, slide, index));
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  {
    ydoc::ReadTxn txn = read(document);
    ydoc::MapRef map = element_map(txn, slide, 0);
    EXPECT_EQ(map.get(txn, "content")->as_text()->to_string(txn), "Hello");
    auto stored = read_json_field<core::ElementKind>(map.get(txn, "kind"));
    ASSERT_TRUE(stored && stored->as<core::TextElement>());
    EXPECT_EQ(stored->as<core::TextElement>()->content, "");
    EXPECT_FALSE(element_map(txn, slide, 1).contains(txn, "chart_separator"));  // a new chart
  }
  {
    // Text to shape drops "content".
    ydoc::WriteTxn txn = write(document);
    write_element_kind(txn, element_map(txn, slide, 0), core::ShapeElement{});
  }
  EXPECT_FALSE(has_key(0, "content:text"));

  const auto separator_records = [&] {
    ydoc::ReadTxn txn = read(document);
    ydoc::MapRef map = element_map(txn, slide, 1);
    return std::pair{read_json_field<ChartSeparator>(map.get(txn, "chart_separator")),
                     read_json_field<ChartSeparator>(map.get(txn, "language_separator"))};
  };
  {
    ydoc::WriteTxn txn = write(document);
    write_language_separator(txn, element_map(txn, slide, 0), ",");  // not a chart: nothing
    write_language_separator(txn, element_map(txn, slide, 1), ",");
  }
  EXPECT_FALSE(has_key(0, "language_separator:string"));
  EXPECT_EQ(separator_records().second, (ChartSeparator{"", ","}));
  {
    // The separator in effect stays: no record is touched, the chart keeps its own.
    core::ChartElement same = chart;
    same.decimal_separator = ",";
    ydoc::WriteTxn txn = write(document);
    write_element_kind(txn, element_map(txn, slide, 1), same);
  }
  EXPECT_EQ(separator_records().first, std::nullopt);
  EXPECT_EQ(separator_records().second, (ChartSeparator{"", ","}));
  {
    core::ChartElement other = chart;
    other.decimal_separator = ";";
    ydoc::WriteTxn txn = write(document);
    write_element_kind(txn, element_map(txn, slide, 1), other);
  }
  const auto [base, language] = separator_records();
  ASSERT_TRUE(base);
  EXPECT_EQ(base->separator, ";");
  EXPECT_TRUE(parse_ulid_text(base->revision).has_value());
  EXPECT_EQ(language, std::nullopt);
  {
    // A chart rewritten into another kind loses both records.
    ydoc::WriteTxn txn = write(document);
    write_element_kind(txn, element_map(txn, slide, 1), core::ShapeElement{});
  }
  EXPECT_EQ(separator_records(), (std::pair<std::optional<ChartSeparator>, std::optional<ChartSeparator>>{}));
}

TEST(Roots, creating_a_root_writes_nothing) {
  SharedDocument document;
  int updates = 0;
  auto subscription = document.doc().observe_update_v1([&](auto, const ydoc::Origin&) { ++updates; });
  ASSERT_TRUE(subscription.has_value());
  auto first = root_map(document, "meta");
  auto again = root_map(document, "meta");
  ASSERT_TRUE(first && again);
  EXPECT_TRUE(*first == *again);
  ASSERT_TRUE(root_array(document, "order").has_value());
  EXPECT_EQ(updates, 0);
  EXPECT_FALSE(root_array(document, "meta").has_value());  // another kind
  EXPECT_TRUE(document_roots(document).has_value());
}

TEST(SharedText, only_the_changed_stretch_is_written) {
  struct Case {
    const char* before;
    const char* after;
    std::size_t start, removed;
    const char* inserted;
  };
  const Case cases[] = {
      {"Quarterly review", "Quarterly reviews", 16, 0, "s"},
      {"Quarterly review", "Annual review", 0, 9, "Annual"},
      {"same", "same", 4, 0, ""},
      {"a😀b", "a😁b", 1, 2, "😁"},  // one code point, two UTF-16 units
      {"😀😀", "😀", 2, 2, ""},
      {"", "new", 0, 0, "new"},
  };
  for (const Case& c : cases) {
    const SharedTextEdit edit = shared_text_edit(c.before, c.after);
    EXPECT_EQ(edit.start, c.start) << c.before << " -> " << c.after;
    EXPECT_EQ(edit.removed, c.removed) << c.before << " -> " << c.after;
    EXPECT_EQ(edit.inserted, c.inserted) << c.before << " -> " << c.after;
  }

  SharedDocument document;
  ydoc::MapRef map = testing::map_root(document, "m");
  const auto content = [&] { return text_content_of_value(read(document), map.get(read(document), "t")); };
  {
    ydoc::WriteTxn txn = write(document);
    (void)map.insert(txn, "t", ydoc::Any("plain"));
    set_shared_text(txn, map, "t", "");
  }
  EXPECT_EQ(content(), "");  // a plain text became a shared text
  std::optional<ydoc::TextRef> kept = map.get(read(document), "t")->as_text();
  for (const char* text : {"a😀b", "a😁bc", "", "xyz"}) {
    {
      ydoc::WriteTxn txn = write(document);
      set_shared_text(txn, map, "t", text);
    }
    EXPECT_EQ(content(), text);
    EXPECT_TRUE(*map.get(read(document), "t")->as_text() == *kept);
  }
}

// Two people retitle the deck at once: each change is kept.
TEST(SharedText, concurrent_title_edits_both_survive) {
  core::Deck deck = core::new_deck("Quarterly review");
  SharedDocument first = seed_document(deck);
  SharedDocument second;
  testing::sync(first, second);
  const auto retitle = [](SharedDocument& document, const char* title) {
    ydoc::MapRef meta = testing::map_root(document, "meta");
    ydoc::WriteTxn txn = write(document);
    set_shared_text(txn, meta, "title", title);
  };
  retitle(first, "Quarterly reviews");
  retitle(second, "Annual review");
  testing::sync(first, second);
  testing::sync(second, first);
  EXPECT_EQ(read_document(first).title, "Annual reviews");
  EXPECT_EQ(read_document(second).title, "Annual reviews");
}

TEST(TreeWriter, template_set_and_revisions_are_replaced_whole) {
  core::Deck deck = core::new_deck("T");
  SharedDocument document = seed_document(deck);
  auto tmpl = core::template_from_text(R"({"format_version":"0.19.0","id":"b","name":"N","elements":[]})");
  ASSERT_TRUE(tmpl.has_value());
  core::template_store_insert(deck.templates, "z", *tmpl);
  core::template_store_insert(deck.templates, "a", *tmpl);
  deck.theme_revisions.clear();
  write_templates(document, deck);
  store_theme_revisions(document, deck);
  ydoc::ReadTxn txn = read(document);
  EXPECT_EQ(text_of_value(txn.find_map("templates")->get(txn, "value")),
            "[[\"a\"," + core::template_to_text(*tmpl) + "],[\"z\"," + core::template_to_text(*tmpl) + "]]");
  EXPECT_EQ(text_of_value(txn.find_map("theme_revisions")->get(txn, "value")), "[]");
}

// The reader gives overrides in its own order: by key, a deletion first.
void sort_overrides(core::Deck& deck) {
  for (core::Slide& slide : deck.slides) {
    core::TemplateBinding* binding = slide.template_binding ? slide.template_binding->binding() : nullptr;
    if (binding == nullptr) continue;
    std::stable_sort(binding->overrides.begin(), binding->overrides.end(),
                     [](const auto& a, const auto& b) { return override_entry_key(a) < override_entry_key(b); });
  }
}

std::vector<std::string> template_texts(const core::TemplateStore& store) {
  std::vector<std::string> out;
  for (const auto& [pack, entries] : store.packs()) {
    for (const auto& [id, tmpl] : entries) out.push_back(pack + "/" + id + " " + core::template_to_text(*tmpl));
  }
  return out;
}

TEST(TreeWriter, fixture_decks_read_back_whole) {
  auto showcase = core::template_from_text(testing::read_core_fixture("template_showcase.json"));
  ASSERT_TRUE(showcase.has_value()) << showcase.error().display();
  for (const char* name : {"deck.json", "commands_deck.json"}) {
    auto deck = core::deck_from_text(testing::read_core_fixture(name));
    ASSERT_TRUE(deck.has_value()) << name << ": " << deck.error().display();
    core::template_store_insert(deck->templates, "custom", *showcase);
    core::template_store_insert(deck->templates, "acme", *showcase);
    SharedDocument document = seed_document(*deck);
    const core::Deck back = read_document(document);
    sort_overrides(*deck);
    EXPECT_EQ(core::deck_to_text(back), core::deck_to_text(*deck)) << name;
    EXPECT_EQ(template_texts(back.templates), template_texts(deck->templates)) << name;
    EXPECT_FALSE(back.language_local_only) << name;
  }
}

}  // namespace
}  // namespace lumivale::crdt
