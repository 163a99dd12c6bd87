#include "lumivale/crdt/reader.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

#include "lumivale/crdt/data_group.hpp"
#include "lumivale/crdt/element_record.hpp"
#include "lumivale/crdt/values.hpp"
#include "lumivale/json/value.hpp"

namespace lumivale::crdt {

namespace {

std::optional<ydoc::MapRef> map_of(const std::optional<ydoc::Value>& value) {
  return value ? value->as_map() : std::nullopt;
}

std::map<std::string, core::SlotValue> read_slots(const ydoc::ReadTxn& txn, const ydoc::MapRef& slots) {
  std::map<std::string, core::SlotValue> out;
  for (auto& [key, value] : slots.entries(txn)) {
    if (std::optional<ydoc::TextRef> text = value.as_text()) {
      out.insert_or_assign(key, core::SlotValue(text->to_string(txn)));
    } else if (std::optional<core::SlotValue> parsed = read_json_field<core::SlotValue>(value)) {
      out.insert_or_assign(key, std::move(*parsed));
    }
  }
  return out;
}

std::optional<core::SlideTemplate> read_slide_template(const ydoc::ReadTxn& txn, const ydoc::MapRef& slide) {
  if (std::optional<json::Value> opaque = read_json_field<json::Value>(slide.get(txn, "template_opaque"))) {
    return core::SlideTemplate(std::move(*opaque));
  }
  std::optional<ydoc::MapRef> map = map_of(slide.get(txn, "template"));
  if (!map) return std::nullopt;
  std::optional<std::string> pack = read_text_field(txn, *map, "pack");
  std::optional<std::string> id = read_text_field(txn, *map, "id");
  if (!pack || !id) return std::nullopt;
  core::TemplateBinding binding;
  binding.pack = std::move(*pack);
  binding.id = std::move(*id);
  binding.theme_id = read_text_field(txn, *map, "theme_id");
  binding.theme_revision_id = read_text_field(txn, *map, "theme_revision_id");
  if (std::optional<ydoc::MapRef> slots = map_of(map->get(txn, "slots"))) binding.slots = read_slots(txn, *slots);
  if (std::optional<ydoc::MapRef> overrides = map_of(map->get(txn, "overrides"))) {
    binding.overrides = read_overrides(txn, *overrides);
  }
  if (std::optional<core::ChartLabels> labels = read_json_field<core::ChartLabels>(map->get(txn, "chart_labels"))) {
    binding.chart_labels = std::move(*labels);
  }
  return core::SlideTemplate(std::move(binding));
}

std::optional<core::Slide> read_slide_map(const ydoc::ReadTxn& txn, const ydoc::MapRef& map, core::SlideId id) {
  std::optional<core::Size> size = read_json_field<core::Size>(map.get(txn, "size"));
  if (!size) return std::nullopt;
  std::optional<core::Background> background = read_json_field<core::Background>(map.get(txn, "background"));
  if (!background) return std::nullopt;
  core::Slide slide{.id = id, .size = *size, .background = std::move(*background)};
  slide.background_image = read_json_field<core::BackgroundImage>(map.get(txn, "background_image"));
  slide.notes = text_content_of_value(txn, map.get(txn, "notes"));
  if (slide.notes && slide.notes->empty()) slide.notes.reset();
  slide.template_binding = read_slide_template(txn, map);
  std::optional<ydoc::Value> elements = map.get(txn, "elements");
  if (std::optional<ydoc::ArrayRef> array = elements ? elements->as_array() : std::nullopt) {
    const core::SlideTemplate* bound = slide.template_binding ? &*slide.template_binding : nullptr;
    slide.elements = finish_element_list(txn, ordered_element_entries(txn, *array), bound);
  }
  return slide;
}

}  // namespace

std::vector<core::Element> finish_element_list(const ydoc::ReadTxn& txn, std::vector<OrderedElementEntry> entries,
                                               const core::SlideTemplate* slide_template) {
  const core::TemplateBinding* binding = slide_template ? slide_template->binding() : nullptr;
  std::vector<core::Element> elements;
  elements.reserve(entries.size());
  for (OrderedElementEntry& entry : entries) {
    core::Element& element = entry.element;
    auto* chart = element.kind.as<core::ChartElement>();
    if (binding != nullptr && chart != nullptr && element.template_key &&
        bool_of_value(entry.map.get(txn, element_keys::follows_chart_labels)) == true) {
      chart->decimal_separator = followed_separator(*binding, *element.template_key);
    }
    elements.push_back(std::move(element));
  }
  return elements;
}

std::optional<core::Slide> read_slide(const ydoc::ReadTxn& txn, const ydoc::MapRef& slides, std::string_view id) {
  std::optional<ydoc::MapRef> map = map_of(slides.get(txn, id));
  if (!map) return std::nullopt;
  std::optional<core::Ulid> slide_id = parse_ulid_text(id);
  if (!slide_id) return std::nullopt;
  return read_slide_map(txn, *map, core::SlideId{*slide_id});
}

std::vector<core::Override> read_overrides(const ydoc::ReadTxn& txn, const ydoc::MapRef& overrides) {
  const DataGroupTable groups = read_data_groups(txn, overrides);
  std::vector<core::Override> out;
  for (auto& [key, stored] : overrides.entries(txn)) {
    if (is_data_group_key(key)) continue;
    std::optional<ydoc::Value> value = std::move(stored);
    if (auto group = find_covering_group(groups, key)) {
      // Only an entry written for the group's current generation counts.
      std::optional<ydoc::MapRef> wrapped = value->as_map();
      if (!wrapped || read_text_field(txn, *wrapped, "group") != group->first ||
          read_text_field(txn, *wrapped, "generation") != group->second.generation) {
        continue;
      }
      value = wrapped->get(txn, "value");
      if (!value) continue;
    }
    const std::size_t nul = key.find('\0');
    if (nul == std::string::npos) {
      if (bool_of_value(value) == true) out.push_back(core::DeleteOverride{key});
      continue;
    }
    if (std::optional<json::Value> parsed = read_json_field<json::Value>(value)) {
      out.push_back(core::PropOverride{key.substr(0, nul), key.substr(nul + 1), std::move(*parsed)});
    }
  }
  const auto sort_key = [](const core::Override& entry) {
    if (const auto* prop = std::get_if<core::PropOverride>(&entry)) {
      return std::tuple<std::string_view, bool, std::string_view>(prop->key, true, prop->prop);
    }
    return std::tuple<std::string_view, bool, std::string_view>(std::get<core::DeleteOverride>(entry).key, false, {});
  };
  std::stable_sort(out.begin(), out.end(),
                   [&](const core::Override& a, const core::Override& b) { return sort_key(a) < sort_key(b); });
  return out;
}

std::optional<std::string> read_active_theme_id(const ydoc::ReadTxn& txn) {
  std::optional<ydoc::MapRef> meta = txn.find_map(roots::meta);
  return meta ? read_text_field(txn, *meta, "active_theme_id") : std::nullopt;
}

std::optional<std::string> read_active_theme_revision_id(const ydoc::ReadTxn& txn) {
  std::optional<ydoc::MapRef> meta = txn.find_map(roots::meta);
  return meta ? read_text_field(txn, *meta, "active_theme_revision_id") : std::nullopt;
}

std::vector<core::ThemeSnapshot> read_theme_revisions(const ydoc::ReadTxn& txn) {
  std::optional<ydoc::MapRef> root = txn.find_map(roots::theme_revisions);
  if (!root) return {};
  auto revisions = read_json_field<std::vector<core::ThemeSnapshot>>(root->get(txn, "value"));
  return revisions ? std::move(*revisions) : std::vector<core::ThemeSnapshot>{};
}

core::Deck read_deck(const ydoc::ReadTxn& txn, const DeckIdFallback& fallback_id) {
  std::optional<ydoc::MapRef> meta = txn.find_map(roots::meta);
  std::optional<std::string> title = meta ? text_content_of_value(txn, meta->get(txn, "title")) : std::nullopt;
  core::Deck deck = core::new_deck(title ? std::move(*title) : std::string());
  // Without a usable id the deck keeps the document's one fallback id, never
  // a fresh one per read: the id names the deck in deck.json and fingerprints.
  std::optional<core::Ulid> id;
  if (meta) {
    if (std::optional<std::string> version = read_text_field(txn, *meta, "format_version")) {
      deck.format_version = std::move(*version);
    }
    if (std::optional<std::string> text = read_text_field(txn, *meta, "id")) id = parse_ulid_text(*text);
  }
  deck.id = id ? *id : fallback_id.get();
  std::optional<std::string> language = meta ? read_text_field(txn, *meta, "language") : std::nullopt;
  if (language) {
    deck.language = std::move(*language);
  } else {
    deck.language_local_only = true;
  }
  if (meta) {
    if (std::optional<core::Size> size = read_json_field<core::Size>(meta->get(txn, "size"))) deck.size = *size;
  }
  deck.theme = read_document_theme(txn);
  deck.active_theme_id = read_active_theme_id(txn);
  deck.active_theme_revision_id = read_active_theme_revision_id(txn);
  deck.theme_revisions = read_theme_revisions(txn);
  core::reconcile_active_theme(deck);
  deck.templates = read_document_templates(txn);

  deck.slides.clear();
  std::optional<ydoc::ArrayRef> order = txn.find_array(roots::order);
  std::optional<ydoc::MapRef> slides = txn.find_map(roots::slides);
  if (!order || !slides) return deck;
  for (const ydoc::Value& item : order->to_vector(txn)) {
    const std::string* slide_id = item.as_string();
    if (slide_id == nullptr) continue;
    if (std::optional<core::Slide> slide = read_slide(txn, *slides, *slide_id))
      deck.slides.push_back(std::move(*slide));
  }
  return deck;
}

core::Deck read_document(SharedDocument& document) {
  auto txn = document.doc().read();
  if (!txn) {
    // Only a write transaction left open on this thread refuses a read.
    std::fprintf(stderr, "shared document read refused: %s\n", txn.error().display().c_str());
    std::abort();
  }
  return read_deck(*txn, document.fallback_deck_id());
}

std::string followed_separator(const core::TemplateBinding& binding, std::string_view template_key) {
  std::optional<std::string> separator;
  for (const core::Override& entry : binding.overrides) {
    const auto* prop = std::get_if<core::PropOverride>(&entry);
    if (prop == nullptr || prop->key != template_key || prop->prop != "decimal_separator") continue;
    if (const auto* text = prop->value.if_string()) separator = text->str();
  }
  return separator ? *separator : binding.chart_labels.decimal_separator;
}

}  // namespace lumivale::crdt
