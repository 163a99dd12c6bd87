// A pasted slide adapted to this deck: fresh ids, renamed pictures, its template rebound to this theme.
#include <algorithm>
#include <utility>
#include <variant>

#include "binding_template.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/core/templates/template_queries.hpp"
#include "lumivale/crdt/tree_writer.hpp"
#include "lumivale/editor/clipboard/paste_slides.hpp"
#include "lumivale/editor/fitting/fitted.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/editor/slides/slide_commands.hpp"

namespace lumivale::editor {

namespace {

using Renames = std::map<std::string, std::string>;

void follow_rename(const Renames& renames, std::string& path) {
  if (auto renamed = renames.find(path); renamed != renames.end()) path = renamed->second;
}

// "[" one or more ASCII digits "]." — the index a repeat zone gives its items' keys.
std::optional<std::string> zone_pattern(std::string_view key) {
  const std::size_t open = key.find('[');
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = key.find("].", open);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view index = key.substr(open + 1, close - open - 1);
  if (index.empty() || !std::ranges::all_of(index, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return std::string(key.substr(0, open)) + "[*]." + std::string(key.substr(close + 2));
}

void follow_slot_renames(const TemplateImageSources& sources, const Renames& renames, core::TemplateBinding& binding) {
  for (auto& [key, value] : binding.slots) {
    if (auto* path = std::get_if<std::string>(&value)) {
      if (sources.image_slots.contains(key)) follow_rename(renames, *path);
    } else if (auto* rows = std::get_if<std::vector<core::SlotRecord>>(&value)) {
      for (auto& row : *rows) {
        for (auto& [field, text] : row) {
          if (sources.item_fields.contains({key, field})) follow_rename(renames, text);
        }
      }
    }
  }
  for (auto& entry : binding.overrides) {
    auto* prop = std::get_if<core::PropOverride>(&entry);
    if (prop == nullptr || prop->prop != "asset" || !prop->value.is_string()) continue;
    if (auto renamed = renames.find(std::string(prop->value.as_string())); renamed != renames.end()) {
      prop->value = json::Value(std::string_view(renamed->second));
    }
  }
}

bool has_asset_override(const core::TemplateBinding& binding, std::string_view key) {
  return std::ranges::any_of(binding.overrides, [&](const core::Override& entry) {
    const auto* prop = std::get_if<core::PropOverride>(&entry);
    return prop != nullptr && prop->key == key && prop->prop == "asset";
  });
}

core::Slide detached(core::Slide slide) {
  core::detach_slide_template(slide);
  return slide;
}

}  // namespace

const core::Template* binding_template(const core::Deck& deck, const core::TemplateBinding& binding,
                                       const TemplateSource& templates, std::optional<core::Template>& looked_up) {
  if (const auto* stored = core::find_deck_template(deck.templates, binding.pack, binding.id)) return stored;
  looked_up = templates.find_template(binding.pack, binding.id);
  if (!looked_up || looked_up->id != binding.id) return nullptr;
  return &*looked_up;
}

void collect_template_image_sources(std::span<const core::TemplateElement> items,
                                    const std::optional<std::string>& zone, TemplateImageSources& sources) {
  for (const auto& element : items) {
    if (const auto* repeat = element.zone()) {
      collect_template_image_sources(repeat->elements, repeat->slot, sources);
      continue;
    }
    const core::TemplateItem& item = *element.item();
    const auto* image = std::get_if<core::TemplateImage>(&item.kind);
    if (image == nullptr) continue;
    const std::string_view asset = image->asset;
    if (asset.starts_with(core::slot_reference_prefix)) {
      sources.image_slots.emplace(asset.substr(core::slot_reference_prefix.size()));
    } else if (asset.starts_with(core::item_reference_prefix)) {
      if (zone) sources.item_fields.emplace(*zone, asset.substr(core::item_reference_prefix.size()));
    } else if (!asset.empty() && !asset.starts_with(core::color_reference_prefix) &&
               !asset.starts_with(core::font_reference_prefix)) {
      sources.literal_assets.insert_or_assign(zone ? *zone + "[*]." + item.key : item.key, std::string(asset));
    }
  }
}

std::optional<core::PropOverride> asset_path_override(const TemplateImageSources& sources, const Renames& renames,
                                                      std::string_view key) {
  auto literal = sources.literal_assets.find(std::string(key));
  if (literal == sources.literal_assets.end()) {
    const auto pattern = zone_pattern(key);
    if (!pattern) return std::nullopt;
    literal = sources.literal_assets.find(*pattern);
    if (literal == sources.literal_assets.end()) return std::nullopt;
  }
  const auto renamed = renames.find(literal->second);
  if (renamed == renames.end()) return std::nullopt;
  return core::new_prop_override(std::string(key), "asset", json::Value(std::string_view(renamed->second)));
}

core::Slide adapt_pasted_slide(EditorState& state, const core::Slide& pasted, std::optional<core::Color> recorded,
                               const Renames& renames, const TemplateSource& templates) {
  // Fresh slide, element and group ids; "group" overrides follow their group.
  core::Slide slide = copy_slide_with_new_ids(pasted);
  slide.size = state.deck.size;
  for (auto& element : slide.elements) {
    if (auto* image = element.kind.as<core::ImageElement>()) follow_rename(renames, image->asset);
  }
  if (slide.background_image) follow_rename(renames, slide.background_image->asset);

  const core::TemplateBinding* pasted_binding = slide.template_binding ? slide.template_binding->binding() : nullptr;
  if (pasted_binding == nullptr) return detached(std::move(slide));
  core::TemplateBinding binding = *pasted_binding;
  std::optional<core::Template> looked_up;
  const core::Template* tmpl = binding_template(state.deck, binding, templates, looked_up);
  if (tmpl == nullptr) return detached(std::move(slide));

  // Bound to this deck's active theme, whatever the copying deck pinned.
  binding.theme_id = state.deck.active_theme_id;
  binding.theme_revision_id = state.deck.active_theme_revision_id;
  binding.chart_labels = core::default_chart_labels(*tmpl, state.deck.language);
  TemplateImageSources sources;
  collect_template_image_sources(tmpl->elements, std::nullopt, sources);
  if (!renames.empty()) follow_slot_renames(sources, renames, binding);

  auto resolved = core::resolve_binding_theme(state.deck, binding);
  const core::Theme& theme = resolved ? **resolved : state.deck.theme;
  core::Slide themed = slide;
  // A background the copying theme gave is this theme's; one the user chose stays.
  if (!recorded || slide.background.color() == *recorded) {
    themed.background = core::Background(theme.colors.background);
    if (!themed.background_image) themed.background_image = theme.background_image;
  }
  const auto instantiate = [&](const core::TemplateBinding& with) {
    themed.template_binding = core::SlideTemplate(with);
    return fitted_instantiate_template(state.text_measurer, state.assets, themed, *tmpl, theme);
  };
  auto made = instantiate(binding);
  if (!made) return detached(std::move(slide));

  // Template pictures named by a literal path that took another name here.
  std::vector<core::Override> pictures;
  for (const auto& element : made->elements) {
    if (!element.template_key || element.kind.as<core::ImageElement>() == nullptr) continue;
    if (has_asset_override(binding, *element.template_key)) continue;
    if (auto moved = asset_path_override(sources, renames, *element.template_key)) pictures.emplace_back(*moved);
  }
  if (!pictures.empty()) {
    binding.overrides.insert(binding.overrides.end(), pictures.begin(), pictures.end());
    made = instantiate(binding);
    if (!made) return detached(std::move(slide));
  }

  if (looked_up) {
    core::template_store_insert_str(state.deck.templates, binding.pack, std::move(*looked_up));
    crdt::write_templates(*state.document, state.deck);
  }
  return std::move(*made);
}

}  // namespace lumivale::editor
