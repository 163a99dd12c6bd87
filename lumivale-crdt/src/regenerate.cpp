#include "lumivale/crdt/regenerate.hpp"

#include <algorithm>
#include <set>

#include "lumivale/core/model/template.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/crdt/data_cache.hpp"
#include "lumivale/crdt/element_list.hpp"
#include "lumivale/crdt/element_record.hpp"
#include "lumivale/crdt/reader.hpp"

namespace lumivale::crdt {

namespace {

// Never a separator a user or a template would choose.
constexpr std::string_view probe_separator = "\x01";
constexpr std::string_view separator_prop = "decimal_separator";

const core::TemplateBinding* binding_of(const core::Slide& slide) {
  return slide.template_binding ? slide.template_binding->binding() : nullptr;
}

std::optional<ydoc::MapRef> map_at(const ydoc::ReadTxn& txn, const ydoc::MapRef& map, std::string_view key) {
  std::optional<ydoc::Value> value = map.get(txn, key);
  return value ? value->as_map() : std::nullopt;
}

std::optional<ydoc::ArrayRef> elements_array(const ydoc::ReadTxn& txn, const ydoc::MapRef& slides,
                                             std::string_view slide_id) {
  std::optional<ydoc::MapRef> slide = map_at(txn, slides, slide_id);
  if (!slide) return std::nullopt;
  std::optional<ydoc::Value> value = slide->get(txn, "elements");
  return value ? value->as_array() : std::nullopt;
}

bool is_template_chart(const core::Element& element) {
  return element.template_key && element.kind.as<core::ChartElement>() != nullptr;
}

// The template keys of the charts that take their separator from the labels.
std::set<std::string> probe_following_charts(const ydoc::ReadTxn& txn, const core::Slide& slide,
                                             const core::TemplateBinding& binding, core::ElementHook& hook) {
  core::TemplateBinding probe = binding;
  probe.chart_labels.decimal_separator = std::string(probe_separator);
  std::erase_if(probe.overrides, [](const core::Override& entry) {
    const auto* prop = std::get_if<core::PropOverride>(&entry);
    return prop != nullptr && prop->prop == separator_prop;
  });
  std::optional<core::Theme> theme = resolve_document_binding_theme(txn, probe);
  if (!theme) return {};
  const core::TemplateStore store = read_document_templates(txn);
  const core::Template* tmpl = core::find_deck_template(store, probe.pack, probe.id);
  if (tmpl == nullptr) return {};
  core::Slide probe_slide = slide;
  probe_slide.template_binding = core::SlideTemplate(std::move(probe));
  auto made = core::instantiate_template(probe_slide, *tmpl, *theme, hook);
  if (!made) return {};
  std::set<std::string> following;
  for (const core::Element& element : made->elements) {
    const auto* chart = element.kind.as<core::ChartElement>();
    if (chart != nullptr && element.template_key && chart->decimal_separator == probe_separator) {
      following.insert(*element.template_key);
    }
  }
  return following;
}

}  // namespace

std::optional<core::Theme> resolve_document_binding_theme(const ydoc::ReadTxn& txn,
                                                          const core::TemplateBinding& binding) {
  if (!binding.theme_id && !binding.theme_revision_id) return read_document_theme(txn);
  if (!binding.theme_id || !binding.theme_revision_id) return std::nullopt;
  for (core::ThemeSnapshot& snapshot : read_theme_revisions(txn)) {
    if (snapshot.theme_id == *binding.theme_id && snapshot.revision_id == *binding.theme_revision_id) {
      return std::move(snapshot.style);
    }
  }
  return std::nullopt;
}

void regenerate_slide_from_template(ydoc::WriteTxn& txn, const ydoc::MapRef& slides, std::string_view slide_id,
                                    std::optional<std::string_view> slot_key, core::ElementHook& hook) {
  const core::TemplateStore store = read_document_templates(txn);
  std::optional<core::Slide> slide = read_slide(txn, slides, slide_id);
  const core::TemplateBinding* binding = slide ? binding_of(*slide) : nullptr;
  if (binding == nullptr) return;
  std::optional<core::Theme> theme = resolve_document_binding_theme(txn, *binding);
  const core::Template* tmpl = core::find_deck_template(store, binding->pack, binding->id);
  if (!theme || tmpl == nullptr) return;
  auto made = core::instantiate_template(*slide, *tmpl, *theme, hook);
  if (!made) return;

  if (slot_key) {
    const core::TemplateBinding* rebuilt = binding_of(*made);
    const core::Template* again = rebuilt ? core::find_deck_template(store, rebuilt->pack, rebuilt->id) : nullptr;
    std::optional<ydoc::ArrayRef> array = elements_array(txn, slides, slide_id);
    if (again != nullptr && array) {
      if (auto refreshed = refresh_slot_data_cache(txn, *array, slide_id, *slot_key, *again, made->elements)) {
        std::optional<ydoc::MapRef> slide_map = map_at(txn, slides, slide_id);
        std::optional<ydoc::MapRef> binding_map = slide_map ? map_at(txn, *slide_map, "template") : std::nullopt;
        if (std::optional<ydoc::MapRef> overrides =
                binding_map ? map_at(txn, *binding_map, "overrides") : std::nullopt) {
          write_data_group(txn, *overrides, *slot_key, refreshed->scope, refreshed->generation, rebuilt->overrides);
        }
        refresh_follows_chart_labels(txn, slides, slide_id, *array, made->elements, hook);
        return;
      }
    }
  }
  replace_slide_elements(txn, slides, slide_id, made->elements, hook);
}

void replace_slide_elements(ydoc::WriteTxn& txn, const ydoc::MapRef& slides, std::string_view slide_id,
                            const std::vector<core::Element>& elements, core::ElementHook& hook) {
  std::optional<ydoc::ArrayRef> array = elements_array(txn, slides, slide_id);
  if (!array) return;
  write_slide_elements(txn, *array, elements);
  refresh_follows_chart_labels(txn, slides, slide_id, *array, elements, hook);
}

void refresh_follows_chart_labels(ydoc::WriteTxn& txn, const ydoc::MapRef& slides, std::string_view slide_id,
                                  const ydoc::ArrayRef& array, const std::vector<core::Element>& elements,
                                  core::ElementHook& hook) {
  std::set<std::string> following;
  std::optional<core::Slide> slide = read_slide(txn, slides, slide_id);
  const core::TemplateBinding* binding = slide ? binding_of(*slide) : nullptr;
  if (binding != nullptr && std::ranges::any_of(slide->elements, is_template_chart)) {
    const std::set<std::string> probed = probe_following_charts(txn, *slide, *binding, hook);
    for (const core::Element& element : elements) {
      if (!is_template_chart(element) || !probed.contains(*element.template_key)) continue;
      if (element.kind.as<core::ChartElement>()->decimal_separator ==
          followed_separator(*binding, *element.template_key)) {
        following.insert(*element.template_key);
      }
    }
  }
  sync_follows_chart_labels(txn, array, following);
}

}  // namespace lumivale::crdt
