// Writing single model values into the maps of the shared document. Most
// values are kept as JSON text: the compact JSON form that lumivale-core's
// codecs write for deck.json and template files, stored as a plain text. The
// texts people edit together are shared texts; a slot value is kept in
// whichever of the two fits it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/template_binding.hpp"
#include "lumivale/crdt/records.hpp"
#include "lumivale/ydoc/doc.hpp"

namespace lumivale::crdt {

// The compact JSON text of a model value. An absent optional gives "null";
// an order key gives "[d1,d2,...]"; the template store gives its entries as
// [[pack, template], ...], packs and ids in byte order.
std::string json_text(const core::Size& size);
std::string json_text(const core::Theme& theme);
std::string json_text(const std::vector<core::ThemeSnapshot>& revisions);
std::string json_text(const core::TemplateStore& store);
std::string json_text(const core::Background& background);
std::string json_text(const core::BackgroundImage& image);
std::string json_text(const core::ChartLabels& labels);
std::string json_text(const json::Value& raw);
std::string json_text(const core::ElementKind& kind);
std::string json_text(const core::TextElement& text);
std::string json_text(const core::PathData& path);
std::string json_text(const std::optional<core::PathData>& path);
// A group id: its ULID text as a JSON string.
std::string json_text(const core::Ulid& group);
std::string json_text(const std::optional<core::Ulid>& group);
std::string json_text(const ChartSeparator& separator);
std::string json_text(const Group& group);
std::string json_text(const DataGroup& scope);
std::string json_text(const ElementOrderKey& key);

// Where `old_text` and `new_text` differ, in UTF-16 code units of the old
// text: the common prefix and then the common suffix are kept, both whole
// characters, so that no cut falls inside a surrogate pair.
struct SharedTextEdit {
  std::size_t start = 0;    // UTF-16 units kept in front
  std::size_t removed = 0;  // UTF-16 units of the old text replaced
  std::string inserted;     // UTF-8
};
SharedTextEdit shared_text_edit(std::string_view old_text, std::string_view new_text);

// Makes the shared text read `text`, writing only the changed stretch.
void replace_text_content(ydoc::WriteTxn& txn, const ydoc::TextRef& shared, std::string_view text);

// Makes `key` hold a shared text reading `text`. A shared text already there
// is kept and only the changed stretch is written into it, so that a peer's
// concurrent edit of another stretch survives; any other value is replaced
// by a new shared text.
void set_shared_text(ydoc::WriteTxn& txn, const ydoc::MapRef& map, std::string_view key, std::string_view text);

// A text slot value as a shared text, lists as JSON text.
void write_slot_value(ydoc::WriteTxn& txn, const ydoc::MapRef& slots, std::string_view key,
                      const core::SlotValue& value);

}  // namespace lumivale::crdt
