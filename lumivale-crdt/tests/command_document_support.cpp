// The document half of command_support.hpp: the small decks and stacking of
// the single command cases, the update log and the roots' dump.
#include "command_support.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <span>

#include <gtest/gtest.h>

#include "lumivale/crdt/adapter.hpp"
#include "lumivale/crdt/reader.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::crdt::testing {

core::Element text_element(core::ElementId id, std::string content) {
  core::TextElement text;
  text.content = std::move(content);
  core::Element element;
  element.id = id;
  element.transform = {10, 20, 300, 40, 0};
  element.kind = std::move(text);
  return element;
}

core::Element text_element(core::Ulid id, std::string content) {
  return text_element(core::ElementId{id}, std::move(content));
}

core::Slide new_slide(core::SlideId id) {
  core::Slide slide = core::new_deck("").slides[0];
  slide.id = id;
  slide.elements = {text_element(core::ElementId{core::Ulid{0, 900}}, "fresh")};
  return slide;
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
    : subscription_(
          *document.doc().observe_update_v1([this](std::span<const std::uint8_t> update, const ydoc::Origin& origin) {
            updates.emplace_back(update.begin(), update.end());
            origins.push_back(origin.text() ? *origin.text() : std::string("<none>"));
          })) {}

std::string quote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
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
