#include "lumivale/crdt/tree_writer.hpp"

#include "lumivale/crdt/data_group.hpp"
#include "lumivale/crdt/element_record.hpp"
#include "lumivale/crdt/map.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::crdt {

namespace keys = element_keys;

namespace {

void put(ydoc::WriteTxn& txn, const ydoc::MapRef& map, std::string_view key, ydoc::Any value) {
  (void)map.insert(txn, key, std::move(value));
}

void put_text(ydoc::WriteTxn& txn, const ydoc::MapRef& map, std::string_view key, std::string text) {
  (void)map.insert(txn, key, ydoc::Any(std::move(text)));
}

}  // namespace

SharedDocument seed_document(const core::Deck& deck) {
  SharedDocument document;
  write_document_tree(deck, document);
  return document;
}

SharedDocument& write_document_tree(const core::Deck& deck, SharedDocument& document) {
  // A root a peer made of the other kind cannot hold its part; the rest is written.
  auto meta = root_map(document, roots::meta);
  auto theme = root_map(document, roots::theme);
  auto revisions = root_map(document, roots::theme_revisions);
  auto templates = root_map(document, roots::templates);
  auto order = root_array(document, roots::order);
  auto slides = root_map(document, roots::slides);

  ydoc::WriteTxn txn = open_local_write(document);
  if (meta) {
    (void)meta->insert_text(txn, "title", deck.title);
    put_text(txn, *meta, "id", ulid::to_text(deck.id));
    put_text(txn, *meta, "format_version", deck.format_version);
    if (!deck.language_local_only) put_text(txn, *meta, "language", deck.language);
    put_text(txn, *meta, "size", json_text(deck.size));
    if (deck.active_theme_id) put_text(txn, *meta, "active_theme_id", *deck.active_theme_id);
    if (deck.active_theme_revision_id) put_text(txn, *meta, "active_theme_revision_id", *deck.active_theme_revision_id);
  }
  if (theme) put_text(txn, *theme, "value", json_text(deck.theme));
  if (revisions) put_text(txn, *revisions, "value", json_text(deck.theme_revisions));
  if (templates) put_text(txn, *templates, "value", json_text(deck.templates));
  if (order && slides) {
    for (const core::Slide& slide : deck.slides) {
      const ydoc::Any id(ulid::to_text(slide.id.value));
      (void)order->push_back(txn, std::span<const ydoc::Any>(&id, 1));
      write_slide_map(txn, *slides, slide);
    }
  }
  txn.commit();
  return document;
}

void write_templates(SharedDocument& document, const core::Deck& deck) {
  auto templates = root_map(document, roots::templates);
  if (!templates) return;
  ydoc::WriteTxn txn = open_local_write(document);
  put_text(txn, *templates, "value", json_text(deck.templates));
}

void store_theme_revisions(SharedDocument& document, const core::Deck& deck) {
  auto revisions = root_map(document, roots::theme_revisions);
  if (!revisions) return;
  ydoc::WriteTxn txn = open_local_write(document);
  put_text(txn, *revisions, "value", json_text(deck.theme_revisions));
}

void write_slide_map(ydoc::WriteTxn& txn, const ydoc::MapRef& slides, const core::Slide& slide) {
  auto map = slides.insert_map(txn, ulid::to_text(slide.id.value));
  if (!map) return;
  put_text(txn, *map, "size", json_text(slide.size));
  put_text(txn, *map, "background", json_text(slide.background));
  if (slide.background_image) put_text(txn, *map, "background_image", json_text(*slide.background_image));
  (void)map->insert_text(txn, "notes", slide.notes ? std::string_view(*slide.notes) : std::string_view());
  if (slide.template_binding) {
    if (const json::Value* raw = slide.template_binding->raw()) {
      put_text(txn, *map, "template_opaque", json_text(*raw));
    } else {
      write_template_binding(txn, *map, slide);
    }
  }
  auto elements = map->insert_array(txn, "elements");
  if (!elements) return;
  for (std::size_t i = 0; i < slide.elements.size(); ++i) {
    write_element_map(txn, *elements, static_cast<std::uint32_t>(i), slide.elements[i]);
  }
}

void write_template_binding(ydoc::WriteTxn& txn, const ydoc::MapRef& slide_map, const core::Slide& slide) {
  const core::TemplateBinding* binding = slide.template_binding ? slide.template_binding->binding() : nullptr;
  if (binding == nullptr) return;
  auto map = slide_map.insert_map(txn, "template");
  if (!map) return;
  put_text(txn, *map, "pack", binding->pack);
  put_text(txn, *map, "id", binding->id);
  if (binding->theme_id) put_text(txn, *map, "theme_id", *binding->theme_id);
  if (binding->theme_revision_id) put_text(txn, *map, "theme_revision_id", *binding->theme_revision_id);
  if (auto slots = map->insert_map(txn, "slots")) {
    for (const auto& [key, value] : binding->slots) write_slot_value(txn, *slots, key, value);
  }
  if (auto overrides = map->insert_map(txn, "overrides")) {
    for (const core::Override& entry : binding->overrides) write_override(txn, *overrides, entry);
  }
  if (!binding->chart_labels.empty()) put_text(txn, *map, "chart_labels", json_text(binding->chart_labels));
}

void write_element_map(ydoc::WriteTxn& txn, const ydoc::ArrayRef& elements, std::uint32_t index,
                       const core::Element& element) {
  auto map = elements.insert_map(txn, index);
  if (!map) return;
  put_text(txn, *map, keys::id, ulid::to_text(element.id.value));
  if (auto transform = map->insert_map(txn, keys::transform)) {
    put(txn, *transform, "x", ydoc::Any(element.transform.x));
    put(txn, *transform, "y", ydoc::Any(element.transform.y));
    put(txn, *transform, "w", ydoc::Any(element.transform.w));
    put(txn, *transform, "h", ydoc::Any(element.transform.h));
    put(txn, *transform, "rotation", ydoc::Any(element.transform.rotation));
  }
  put(txn, *map, keys::opacity, ydoc::Any(static_cast<double>(element.opacity)));
  put(txn, *map, keys::locked, ydoc::Any(element.locked));
  if (element.template_key) put_text(txn, *map, keys::template_key, *element.template_key);
  write_element_kind(txn, *map, element.kind);
  if (element.group) put_text(txn, *map, keys::group, json_text(*element.group));
  if (element.clip) put_text(txn, *map, keys::clip, json_text(*element.clip));
  if (element.bleed) put(txn, *map, keys::bleed, ydoc::Any(true));
}

void write_element_kind(ydoc::WriteTxn& txn, const ydoc::MapRef& element, const core::ElementKind& kind) {
  const core::ChartElement* chart = kind.as<core::ChartElement>();
  if (chart != nullptr && !element.contains(txn, keys::template_key)) {
    (void)element.remove(txn, keys::content);
    core::ChartElement stored = *chart;
    const std::optional<ChartSeparator> previous = read_chart_separator(txn, element);
    if (previous && resolve_language_separator(txn, element, *previous) == chart->decimal_separator) {
      // The separator in effect stands: the chart keeps its own recorded one.
      stored.decimal_separator = previous->separator;
    } else if (element.contains(txn, keys::kind)) {
      const ChartSeparator record{ulid::to_text(ulid::generate()), chart->decimal_separator};
      put_text(txn, element, keys::chart_separator, json_text(record));
      (void)element.remove(txn, keys::language_separator);
    }
    put_text(txn, element, keys::kind, json_text(core::ElementKind(std::move(stored))));
    return;
  }
  (void)element.remove(txn, keys::chart_separator);
  (void)element.remove(txn, keys::language_separator);
  if (const core::TextElement* text = kind.as<core::TextElement>()) {
    set_shared_text(txn, element, keys::content, text->content);
    core::TextElement stored = *text;
    stored.content.clear();  // the text lives in the shared text only
    put_text(txn, element, keys::kind, json_text(core::ElementKind(std::move(stored))));
    return;
  }
  (void)element.remove(txn, keys::content);
  put_text(txn, element, keys::kind, json_text(kind));
}

void write_language_separator(ydoc::WriteTxn& txn, const ydoc::MapRef& element, std::string_view separator) {
  const std::optional<ChartSeparator> previous = read_chart_separator(txn, element);
  if (!previous) return;
  put_text(txn, element, keys::language_separator,
           json_text(ChartSeparator{previous->revision, std::string(separator)}));
}

}  // namespace lumivale::crdt
