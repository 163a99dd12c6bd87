#include "command_support.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <span>

#include <gtest/gtest.h>

#include "lumivale/core/model/json/deck_json_calls.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/crdt/adapter.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::crdt::testing {

core::Ulid id_of(std::string_view text) { return *ulid::from_text(text); }

const core::SlideId s1{id_of("01J000000000000000000000S1")};
const core::SlideId s2{id_of("01J000000000000000000000S2")};
const core::SlideId s3{id_of("01J000000000000000000000S3")};
const core::ElementId e1{id_of("01J000000000000000000000E1")};
const core::ElementId e2{id_of("01J000000000000000000000E2")};
const core::ElementId e3{id_of("01J000000000000000000000E3")};
const core::ElementId free_chart_id{core::Ulid{0, 78}};
const std::string active_revision = "01KZ513V000DEFA7THEME00000";

std::string text_item(std::string_view key, std::string_view content, std::string_view box) {
  return std::string(R"({"key":")") + std::string(key) + R"(","transform":)" + std::string(box) +
         R"(,"kind":{"type":"text","content":")" + std::string(content) +
         R"(","font_family":"Inter","font_size":40,"weight":"regular","color":"$colors.text","align":"left"}})";
}

core::Template parse_template(const std::string& text) {
  auto parsed = core::parse_template_json(text);
  EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error().display());
  return parsed ? *parsed : core::Template{};
}

core::Template cover_template() {
  return parse_template(
      R"({"format_version":"0.19.0","id":"cover","name":"Cover","size":{"w":1920,"h":1080},"slots":{)"
      R"("title":{"type":"text","required":true},"subtitle":{"type":"text"}},"elements":[)" +
      text_item("title", "$slots.title", "[100,100,1000,200]") + "," +
      text_item("subtitle", "$slots.subtitle", "[100,400,1000,100]") + "," +
      R"({"key":"band","transform":[0,1000,1920,80],"kind":{"type":"shape","shape":"rectangle","fill":"$colors.accent"}}]})");
}

core::Template figures_template() {
  return parse_template(
      R"({"format_version":"0.19.0","id":"figures","name":"Figures","size":{"w":1920,"h":1080},"slots":{)"
      R"("title":{"type":"text"},)"
      R"("sales":{"type":"data","category":"month","series":["north"],"min":1,"max":12},)"
      R"("steps":{"type":"list","min":1,"max":5,"item":{"label":{"type":"text"}}}},"elements":[)" +
      text_item("title", "$slots.title", "[100,50,1000,100]") +
      R"(,{"key":"chart","transform":[100,200,800,400],"kind":{"type":"chart","data":"$slots.sales","kind":"bars"}})"
      R"(,{"repeat":{"slot":"steps","zone":[100,700,1500,200],"direction":"row","elements":[)" +
      text_item("label", "$item.label", "[0,0,200,50]") + "]}}]}");
}

core::Element chart_element(core::ElementId id, std::string separator) {
  core::ChartElement chart;
  chart.categories = {"a"};
  chart.series = {core::Serie{}};
  chart.decimal_separator = std::move(separator);
  core::Element element;
  element.id = id;
  element.transform = {0, 0, 400, 300, 0};
  element.kind = std::move(chart);
  return element;
}

core::Deck command_deck() {
  auto parsed = core::deck_from_text(read_core_fixture("commands_deck.json"));
  EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error().display());
  core::Deck deck = parsed ? *parsed : core::Deck{};
  core::template_store_insert(deck.templates, "standard", cover_template());
  core::template_store_insert(deck.templates, "standard", figures_template());
  core::Slide& bound = deck.slides[1];
  auto rebuilt = core::instantiate_template_without_hook(bound, cover_template(), deck.theme);
  EXPECT_TRUE(rebuilt) << (rebuilt ? "" : rebuilt.error().display());
  if (rebuilt) bound = *rebuilt;
  deck.slides[0].elements.push_back(chart_element(free_chart_id, ""));
  core::ThemeSnapshot other{"default", "r2", deck.theme};
  other.style.name = "Other";
  deck.theme_revisions.push_back(other);
  return deck;
}


core::Element text_element(core::Ulid id, std::string content) {
  core::TextElement text;
  text.content = std::move(content);
  core::Element element;
  element.id = core::ElementId{id};
  element.transform = {10, 20, 300, 40, 0};
  element.kind = std::move(text);
  return element;
}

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

std::vector<std::uint64_t> stacking(SharedDocument& document, const core::SlideId& slide) {
  std::vector<std::uint64_t> ids;
  for (const core::Slide& read_back : read_document(document).slides) {
    if (read_back.id != slide) continue;
    for (const core::Element& element : read_back.elements) ids.push_back(element.id.value.low);
  }
  return ids;
}

UpdateLog::UpdateLog(SharedDocument& document)
    : subscription_(*document.doc().observe_update_v1([this](std::span<const std::uint8_t> update,
                                                             const ydoc::Origin& origin) {
        updates.emplace_back(update.begin(), update.end());
        origins.push_back(origin.text() ? *origin.text() : std::string("<none>"));
      })) {}

std::string quote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
          out += buffer;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string dump_map(const ydoc::ReadTxn& txn, const ydoc::MapRef& map) {
  auto entries = map.entries(txn);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out = "{";
  for (const auto& [key, value] : entries) {
    if (out.size() > 1) out += ",";
    out += quote(key) + ":" + dump_value(txn, value);
  }
  return out + "}";
}

std::string dump_array(const ydoc::ReadTxn& txn, const ydoc::ArrayRef& array) {
  std::string out = "[";
  for (const ydoc::Value& value : array.to_vector(txn)) {
    if (out.size() > 1) out += ",";
    out += dump_value(txn, value);
  }
  return out + "]";
}

std::string dump_value(const ydoc::ReadTxn& txn, const ydoc::Value& value) {
  if (auto map = value.as_map()) return dump_map(txn, *map);
  if (auto array = value.as_array()) return dump_array(txn, *array);
  if (auto text = value.as_text()) return "text:" + quote(text->to_string(txn));
  if (const std::string* s = value.as_string()) return quote(*s);
  if (auto number = value.as_number()) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "num:%016llx",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(*number)));
    return buffer;
  }
  if (auto flag = value.as_bool()) return *flag ? "true" : "false";
  if (value.is_null()) return "null";
  return "other";
}

std::string dump_document(SharedDocument& document) {
  ydoc::ReadTxn txn = read(document);
  std::string out;
  for (std::string_view name : {"meta", "theme", "theme_revisions", "templates", "slides"}) {
    std::optional<ydoc::MapRef> map = txn.find_map(name);
    out += std::string(name) + " " + (map ? dump_map(txn, *map) : std::string("{}")) + "\n";
  }
  std::optional<ydoc::ArrayRef> order = txn.find_array("order");
  out += "order " + (order ? dump_array(txn, *order) : std::string("[]")) + "\n";
  return out;
}

}  // namespace lumivale::crdt::testing
