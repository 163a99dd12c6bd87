#include "lumivale/crdt/map.hpp"

#include "lumivale/base/utf8.hpp"
#include "lumivale/core/model/json/deck_json.hpp"
#include "lumivale/core/model/json/element_json.hpp"
#include "lumivale/core/model/json/template_binding_json.hpp"
#include "lumivale/core/model/json/template_json.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/model/text_style.hpp"
#include "lumivale/crdt/records_json.hpp"

namespace lumivale::crdt {

std::string json_text(const core::Size& size) { return json::to_text(size); }
std::string json_text(const core::Theme& theme) { return json::to_text(theme); }
std::string json_text(const std::vector<core::ThemeSnapshot>& revisions) { return json::to_text(revisions); }
std::string json_text(const core::Background& background) { return json::to_text(background); }
std::string json_text(const core::BackgroundImage& image) { return json::to_text(image); }
std::string json_text(const core::ChartLabels& labels) { return json::to_text(labels); }
std::string json_text(const json::Value& raw) { return json::to_text(raw); }
std::string json_text(const core::ElementKind& kind) { return json::to_text(kind); }
std::string json_text(const core::TextElement& text) { return json::to_text(text); }
std::string json_text(const core::PathData& path) { return json::to_text(path); }
std::string json_text(const std::optional<core::PathData>& path) { return json::to_text(path); }
std::string json_text(const core::Ulid& group) { return json::to_text(group); }
std::string json_text(const std::optional<core::Ulid>& group) { return json::to_text(group); }
std::string json_text(const ChartSeparator& separator) { return json::to_text(separator); }
std::string json_text(const Group& group) { return json::to_text(group); }
std::string json_text(const DataGroup& scope) { return json::to_text(scope); }
std::string json_text(const ElementOrderKey& key) { return json::to_text(key); }

std::string json_text(const core::TemplateStore& store) {
  // Each entry is the pair [pack, template]; the store's maps keep byte order.
  json::TextWriter writer;
  writer.begin_array();
  for (const auto& [pack, templates] : store.packs()) {
    for (const auto& entry : templates) {
      writer.begin_array();
      writer.string(pack);
      json::write_text(writer, *entry.second);
      writer.end_array();
    }
  }
  writer.end_array();
  return std::move(writer).take();
}

namespace {

std::size_t utf16_units(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < text.size();) {
    const base::Utf8Char c = base::decode_utf8(text, at);
    units += c.code_point >= 0x10000 ? 2 : 1;
    at += c.length;
  }
  return units;
}

}  // namespace

SharedTextEdit shared_text_edit(std::string_view old_text, std::string_view new_text) {
  const core::TextChange change = core::text_edit_between(old_text, new_text);
  return SharedTextEdit{utf16_units(old_text.substr(0, change.start)),
                        utf16_units(old_text.substr(change.start, change.old_end - change.start)),
                        std::string(change.inserted)};
}

void replace_text_content(ydoc::WriteTxn& txn, const ydoc::TextRef& shared, std::string_view text) {
  const std::string old_text = shared.to_string(txn);
  const std::size_t length = shared.len(txn);
  if (length != utf16_units(old_text)) {
    // Embedded objects count in the length but not in the string: offsets
    // taken from the string would be wrong, so the content is written whole.
    if (length > 0) (void)shared.remove_range(txn, 0, length);
    if (!text.empty()) (void)shared.insert(txn, 0, text);
    return;
  }
  const SharedTextEdit edit = shared_text_edit(old_text, text);
  if (edit.removed > 0) (void)shared.remove_range(txn, edit.start, edit.removed);
  if (!edit.inserted.empty()) (void)shared.insert(txn, edit.start, edit.inserted);
}

void set_shared_text(ydoc::WriteTxn& txn, const ydoc::MapRef& map, std::string_view key, std::string_view text) {
  std::optional<ydoc::Value> current = map.get(txn, key);
  std::optional<ydoc::TextRef> shared = current ? current->as_text() : std::nullopt;
  if (!shared) {
    (void)map.insert_text(txn, key, text);
    return;
  }
  replace_text_content(txn, *shared, text);
}

void write_slot_value(ydoc::WriteTxn& txn, const ydoc::MapRef& slots, std::string_view key,
                      const core::SlotValue& value) {
  if (const std::string* text = value.text()) {
    set_shared_text(txn, slots, key, *text);
    return;
  }
  (void)slots.insert(txn, key, ydoc::Any(json::to_text(value)));
}

}  // namespace lumivale::crdt
