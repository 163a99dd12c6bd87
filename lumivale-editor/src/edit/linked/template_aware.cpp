#include "lumivale/editor/linked/template_aware.hpp"

#include <algorithm>
#include <utility>

#include "lumivale/core/model/json/style_json.hpp"
#include "lumivale/core/model/json/text_paragraph_json.hpp"
#include "lumivale/core/model/template_store.hpp"
#include "lumivale/core/model/text_style.hpp"
#include "lumivale/core/templates/template_queries.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/commit/override_values.hpp"
#include "lumivale/editor/linked/merge.hpp"
#include "lumivale/editor/resolution/resolve.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::editor {

namespace {

struct Context {
  const core::Slide& slide;
  const core::TemplateBinding& binding;
  const core::Template& tmpl;
  const std::string& key;
};

core::PropOverride override_of(const std::string& key, const char* prop, json::Value value) {
  return core::PropOverride{key, prop, std::move(value)};
}

// A linked asset or icon name: the slot write, else the element's own override.
core::Command linked_or_override(const Context& at, const LinkOutcome& outcome, const char* prop,
                                 const std::string& value) {
  if (const auto* set = std::get_if<SlotAssignment>(&outcome)) {
    return core::cmd::SetSlotValue{at.slide.id, set->slot, set->value};
  }
  // Unresolved too: the element's own value then survives re-instantiation.
  return core::cmd::SetOverride{at.slide.id, override_of(at.key, prop, json::Value(value))};
}

bool holds(const std::vector<core::Override>& overrides, const core::PropOverride& entry) {
  return std::ranges::any_of(overrides, [&](const core::Override& o) {
    const auto* prop = std::get_if<core::PropOverride>(&o);
    return prop && *prop == entry;
  });
}

bool holds_string(const std::vector<core::Override>& overrides, const std::string& key, std::string_view prop) {
  return std::ranges::any_of(overrides, [&](const core::Override& o) {
    const auto* entry = std::get_if<core::PropOverride>(&o);
    return entry && entry->key == key && entry->prop == prop && entry->value.is_string();
  });
}

core::Command text_command(const Context& at, const core::cmd::SetElementKind& command,
                           const core::TextElement& edited) {
  auto stored = std::ranges::find(at.slide.elements, command.element, &core::Element::id);
  const auto* stored_text = stored == at.slide.elements.end() ? nullptr : stored->kind.as<core::TextElement>();
  if (!stored_text) return command;
  core::TextElement before = *stored_text;
  core::text_replace_range(before, 0, 0, "");
  const core::SlotValues& slots = at.binding.slots;
  const std::string& key = at.key;
  std::vector<core::Override> overrides = at.binding.overrides;
  std::vector<core::Command> commands;

  if (stored_text->runs.empty() && edited.runs.empty()) {
    if (edited.content != before.content) {
      const LinkOutcome outcome = resolve_linked_value(at.tmpl, slots, key, edited.content);
      if (const auto* set = std::get_if<SlotAssignment>(&outcome)) {
        commands.push_back(core::cmd::SetSlotValue{at.slide.id, set->slot, set->value});
      } else {
        // Not linked, or linked to nothing that can take it: the element keeps its own text.
        upsert_override(overrides, override_of(key, "content", json::Value(edited.content)));
      }
    }
  } else if (edited.runs != before.runs || edited.content != before.content) {
    const core::PropOverride runs = override_of(key, "runs", text_runs_to_json_value_or_null(edited.runs));
    const auto sources = template_run_sources(at.tmpl, slots, key);
    std::optional<std::vector<LinkedWrite>> writes;
    if (sources && !runs_override_for_key(overrides, key) && !stored_text->runs.empty()) {
      writes = linked_run_writes(*sources, stored_text->runs, edited.runs);
    }
    if (writes) {
      std::vector<LinkedEdit> edits;
      edits.push_back({command.element, runs, 1, std::move(*writes)});
      MergeCounters counters;
      auto merged =
          merge_property_overrides(at.slide.elements, at.slide, at.tmpl, std::move(edits), overrides, counters);
      for (const std::string& name : merged.written) {
        commands.push_back(core::cmd::SetSlotValue{at.slide.id, name, merged.slots.at(name)});
      }
    } else {
      // Already overridden, not carried by the slots, or not linked at all.
      upsert_override(overrides, runs);
    }
    if (holds(overrides, runs) && (edited.runs.empty() || holds_string(overrides, key, "content"))) {
      upsert_override(overrides, override_of(key, "content", json::Value(edited.content)));
    }
  }

  if (edited.paragraphs != before.paragraphs) {
    upsert_override(overrides, override_of(key, "paragraphs", json::to_value(edited.paragraphs)));
  }
  const auto restyle = [&](bool differs, const char* prop, json::Value value) {
    if (differs) upsert_override(overrides, override_of(key, prop, std::move(value)));
  };
  restyle(edited.weight != before.weight, "weight", font_weight_to_json_value_or_null(edited.weight));
  restyle(edited.italic != before.italic, "italic", json::Value(edited.italic));
  restyle(edited.underline != before.underline, "underline", json::Value(edited.underline));
  restyle(edited.color != before.color, "color", color_to_json_value_or_null(edited.color));
  restyle(edited.highlight != before.highlight, "highlight", optional_color_to_json_value_or_null(edited.highlight));
  restyle(edited.tracking != before.tracking, "tracking", optional_f32_to_json_value_or_null(edited.tracking));
  restyle(edited.line_height != before.line_height, "line_height",
          optional_f32_to_json_value_or_null(edited.line_height));
  restyle(edited.valign != before.valign, "valign", json::to_value(edited.valign));

  const bool overrides_changed =
      overrides.size() != at.binding.overrides.size() ||
      !std::ranges::equal(overrides, at.binding.overrides,
                          [](const core::Override& a, const core::Override& b) { return core::override_eq(a, b); });
  if (overrides_changed) commands.push_back(core::cmd::SetOverrides{at.slide.id, std::move(overrides)});
  return core::cmd::Batch{std::move(commands)};
}

}  // namespace

core::Command template_aware_command(EditorState& state, core::Command command) {
  return template_aware_command(state, state.current_slide, std::move(command));
}

core::Command template_aware_command(EditorState& state, std::size_t slide_index, core::Command command) {
  const auto* change = std::get_if<core::cmd::SetElementKind>(&command);
  if (!change || slide_index >= state.deck.slides.size()) return command;
  const auto key = resolve_element(state, slide_index, change->element);
  if (!key) return command;
  const core::Slide& slide = state.deck.slides[slide_index];
  const auto* binding = slide.template_binding ? slide.template_binding->binding() : nullptr;
  const core::Template* tmpl =
      binding ? core::find_deck_template(state.deck.templates, binding->pack, binding->id) : nullptr;
  if (!tmpl) return command;
  const Context at{slide, *binding, *tmpl, *key};
  if (const auto* image = change->kind.as<core::ImageElement>()) {
    return linked_or_override(at, resolve_linked_image_asset(*tmpl, binding->slots, *key, image->asset), "asset",
                              image->asset);
  }
  if (const auto* icon = change->kind.as<core::IconElement>()) {
    return linked_or_override(at, resolve_linked_icon_name(*tmpl, binding->slots, *key, icon->name), "name",
                              icon->name);
  }
  if (const auto* text = change->kind.as<core::TextElement>()) return text_command(at, *change, *text);
  return command;
}

}  // namespace lumivale::editor
