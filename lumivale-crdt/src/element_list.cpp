#include "lumivale/crdt/element_list.hpp"

#include <deque>
#include <map>

#include "lumivale/crdt/element_order.hpp"
#include "lumivale/crdt/element_record.hpp"
#include "lumivale/crdt/map.hpp"
#include "lumivale/crdt/tree_writer.hpp"

namespace lumivale::crdt {

namespace keys = element_keys;

namespace {

// NaN on either side counts as a change.
bool differs(double a, double b) { return !(a == b); }

void write_changed_transform(ydoc::WriteTxn& txn, const ydoc::MapRef& map, const core::Transform& stored,
                             const core::Transform& wanted) {
  const std::pair<std::string_view, double core::Transform::*> fields[] = {{"x", &core::Transform::x},
                                                                           {"y", &core::Transform::y},
                                                                           {"w", &core::Transform::w},
                                                                           {"h", &core::Transform::h},
                                                                           {"rotation", &core::Transform::rotation}};
  std::optional<ydoc::MapRef> transform;
  for (const auto& [name, member] : fields) {
    if (!differs(stored.*member, wanted.*member)) continue;
    if (!transform) {
      std::optional<ydoc::Value> value = map.get(txn, keys::transform);
      transform = value ? value->as_map() : std::nullopt;
      if (!transform) return;
    }
    (void)transform->insert(txn, name, ydoc::Any(wanted.*member));
  }
}

void write_optional_json(ydoc::WriteTxn& txn, const ydoc::MapRef& map, std::string_view key,
                         const std::string& stored_text, const std::string& wanted_text, bool wanted_present) {
  if (stored_text == wanted_text) return;
  if (wanted_present) {
    (void)map.insert(txn, key, ydoc::Any(wanted_text));
  } else {
    (void)map.remove(txn, key);
  }
}

// A text kind's JSON without its content, which lives in the shared text.
std::string text_kind_without_content(core::TextElement text) {
  text.content.clear();
  return json_text(core::ElementKind(std::move(text)));
}

void write_changed_fields(ydoc::WriteTxn& txn, const ydoc::MapRef& map, const core::Element& stored,
                          const core::Element& wanted) {
  write_changed_transform(txn, map, stored.transform, wanted.transform);
  const float stored_opacity = stored.opacity;
  const float wanted_opacity = wanted.opacity;
  if (!(stored_opacity == wanted_opacity)) {
    (void)map.insert(txn, keys::opacity, ydoc::Any(static_cast<double>(wanted_opacity)));
  }
  if (stored.locked != wanted.locked) (void)map.insert(txn, keys::locked, ydoc::Any(wanted.locked));
  // "template_key" is part of the match: stored and wanted agree on it.
  write_optional_json(txn, map, keys::group, json_text(stored.group), json_text(wanted.group),
                      wanted.group.has_value());
  write_optional_json(txn, map, keys::clip, json_text(stored.clip), json_text(wanted.clip), wanted.clip.has_value());
  if (stored.bleed != wanted.bleed) {
    if (wanted.bleed) {
      (void)map.insert(txn, keys::bleed, ydoc::Any(true));
    } else {
      (void)map.remove(txn, keys::bleed);
    }
  }
  const auto* stored_text = stored.kind.as<core::TextElement>();
  const auto* wanted_text = wanted.kind.as<core::TextElement>();
  if (stored_text != nullptr && wanted_text != nullptr) {
    // Only the changed stretch goes into the shared text, so a peer's
    // concurrent typing elsewhere in it survives.
    if (stored_text->content != wanted_text->content) {
      set_shared_text(txn, map, keys::content, wanted_text->content);
    }
    const std::string wanted_kind = text_kind_without_content(*wanted_text);
    if (text_kind_without_content(*stored_text) != wanted_kind) {
      (void)map.insert(txn, keys::kind, ydoc::Any(wanted_kind));
    }
    return;
  }
  if (json_text(stored.kind) != json_text(wanted.kind)) write_element_kind(txn, map, wanted.kind);
}

}  // namespace

void write_slide_elements(ydoc::WriteTxn& txn, const ydoc::ArrayRef& array,
                          const std::vector<core::Element>& elements) {
  std::map<ElementKey, std::size_t> remaining;
  for (const core::Element& element : elements) ++remaining[element_key(element)];

  std::vector<std::size_t> surplus;
  const std::vector<ydoc::Value> items = array.to_vector(txn);
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::optional<ydoc::MapRef> map = items[i].as_map();
    if (!map || !data_cache_is_current(txn, *map)) continue;
    std::optional<core::Element> element = read_element_record(txn, *map);
    if (!element) continue;
    auto count = remaining.find(element_key(*element));
    if (count != remaining.end() && count->second > 0) {
      --count->second;
    } else {
      surplus.push_back(i);
    }
  }
  for (auto index = surplus.rbegin(); index != surplus.rend(); ++index) (void)array.remove_range(txn, *index, 1);

  std::map<ElementKey, std::deque<OrderedElementEntry>> queues;
  for (OrderedElementEntry& entry : ordered_element_entries(txn, array)) {
    queues[element_key(entry.element)].push_back(std::move(entry));
  }
  for (const core::Element& element : elements) {
    auto queue = queues.find(element_key(element));
    if (queue == queues.end() || queue->second.empty()) {
      write_element_map(txn, array, static_cast<std::uint32_t>(array.len(txn)), element);
      continue;
    }
    write_changed_fields(txn, queue->second.front().map, queue->second.front().element, element);
    queue->second.pop_front();
  }
  rekey_elements_for_order(txn, array, elements);
}

}  // namespace lumivale::crdt
