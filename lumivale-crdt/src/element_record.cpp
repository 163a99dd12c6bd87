#include "lumivale/crdt/element_record.hpp"

#include <cstdio>
#include <utility>
#include <vector>

#include "lumivale/core/model/json/template_json.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/crdt/document.hpp"
#include "lumivale/crdt/values.hpp"
#include "lumivale/json/raw.hpp"

namespace lumivale::crdt {

namespace keys = element_keys;

bool data_cache_is_current(const ydoc::ReadTxn& txn, const ydoc::MapRef& element) {
  const std::optional<std::string> meta_key = read_text_field(txn, element, keys::data_cache_generation_key);
  if (!meta_key) return true;
  const std::optional<std::string> generation = read_text_field(txn, element, keys::data_cache_generation);
  if (!generation) return true;
  std::optional<ydoc::MapRef> meta = txn.find_map(roots::meta);
  std::optional<std::string> current = meta ? read_text_field(txn, *meta, *meta_key) : std::nullopt;
  if (current) return *current == *generation;
  return *generation == "legacy";
}

std::optional<core::Element> read_element_record(const ydoc::ReadTxn& txn, const ydoc::MapRef& element) {
  core::Element out;
  const std::optional<std::string> id_text = read_text_field(txn, element, keys::id);
  if (!id_text) return std::nullopt;
  const std::optional<core::Ulid> id = parse_ulid_text(*id_text);
  if (!id) return std::nullopt;
  out.id = core::ElementId{*id};

  const OptionalValue transform_value = element.get(txn, keys::transform);
  const std::optional<ydoc::MapRef> transform = transform_value ? transform_value->as_map() : std::nullopt;
  if (!transform) return std::nullopt;
  const std::pair<std::string_view, double core::Transform::*> fields[] = {{"x", &core::Transform::x},
                                                                           {"y", &core::Transform::y},
                                                                           {"w", &core::Transform::w},
                                                                           {"h", &core::Transform::h},
                                                                           {"rotation", &core::Transform::rotation}};
  for (const auto& [name, member] : fields) {
    const std::optional<double> number = number_of_value(transform->get(txn, name));
    if (!number) return std::nullopt;
    out.transform.*member = *number;
  }

  const std::optional<double> opacity = number_of_value(element.get(txn, keys::opacity));
  if (!opacity) return std::nullopt;
  out.opacity = static_cast<float>(*opacity);
  const std::optional<bool> locked = bool_of_value(element.get(txn, keys::locked));
  if (!locked) return std::nullopt;
  out.locked = *locked;

  std::optional<core::ElementKind> kind = read_json_field<core::ElementKind>(element.get(txn, keys::kind));
  if (!kind) return std::nullopt;
  out.kind = std::move(*kind);
  if (auto* text = out.kind.as<core::TextElement>()) {
    if (std::optional<std::string> content = text_content_of_value(txn, element.get(txn, keys::content))) {
      text->content = std::move(*content);
    }
  }

  out.group = read_json_field<core::Ulid>(element.get(txn, keys::group));
  out.clip = read_json_field<core::PathData>(element.get(txn, keys::clip));
  out.bleed = bool_of_value(element.get(txn, keys::bleed)) == true;
  out.template_key = read_text_field(txn, element, keys::template_key);

  if (auto* chart = out.kind.as<core::ChartElement>(); chart != nullptr && !out.template_key) {
    if (std::optional<ChartSeparator> base = read_chart_separator(txn, element)) {
      chart->decimal_separator = resolve_language_separator(txn, element, *base);
    }
  }
  return out;
}

std::optional<ChartSeparator> read_chart_separator(const ydoc::ReadTxn& txn, const ydoc::MapRef& element) {
  std::optional<core::ElementKind> kind = read_json_field<core::ElementKind>(element.get(txn, keys::kind));
  const core::ChartElement* chart = kind ? kind->as<core::ChartElement>() : nullptr;
  if (chart == nullptr) return std::nullopt;
  if (std::optional<ChartSeparator> stored = read_json_field<ChartSeparator>(element.get(txn, keys::chart_separator))) {
    return stored;
  }
  return ChartSeparator{"", chart->decimal_separator};
}

std::string resolve_language_separator(const ydoc::ReadTxn& txn, const ydoc::MapRef& element,
                                       const ChartSeparator& base) {
  std::optional<ChartSeparator> language = read_json_field<ChartSeparator>(element.get(txn, keys::language_separator));
  if (language && language->revision == base.revision) return std::move(language->separator);
  return base.separator;
}

core::Theme read_document_theme(const ydoc::ReadTxn& txn) {
  std::optional<ydoc::MapRef> root = txn.find_map(roots::theme);
  std::optional<core::Theme> theme = root ? read_json_field<core::Theme>(root->get(txn, "value")) : std::nullopt;
  return theme ? std::move(*theme) : core::default_theme();
}

std::string read_document_language(const ydoc::ReadTxn& txn) {
  std::optional<ydoc::MapRef> meta = txn.find_map(roots::meta);
  std::optional<std::string> language = meta ? read_text_field(txn, *meta, "language") : std::nullopt;
  return language ? std::move(*language) : core::default_language();
}

core::TemplateStore read_document_templates(const ydoc::ReadTxn& txn) {
  core::TemplateStore store;
  std::optional<ydoc::MapRef> root = txn.find_map(roots::templates);
  const std::optional<std::string> text = root ? read_text_field(txn, *root, "value") : std::nullopt;
  if (!text) return store;
  // A pair a peer wrote badly costs that template only: refusing the whole
  // set would empty the store, and the next write of the set would then
  // erase every template for every peer.
  auto pairs = json::from_text<std::vector<json::RawJson>>(*text);
  if (!pairs) return store;
  for (std::size_t i = 0; i < pairs->size(); ++i) {
    auto pair = json::from_text<std::pair<std::string, core::Template>>((*pairs)[i].text());
    if (!pair) {
      std::fprintf(stderr, "lumivale: warning: template set entry %zu left out: %s\n", i,
                   pair.error().display().c_str());
      continue;
    }
    core::template_store_insert(store, std::move(pair->first), std::move(pair->second));
  }
  return store;
}

}  // namespace lumivale::crdt
