// Deck comparison and the commands that carry one deck to another.
#include <algorithm>
#include <utility>

#include "lumivale/core/commands/patch.hpp"
#include "lumivale/core/model/json/element_json_calls.hpp"
#include "lumivale/core/model/json/template_binding_json_calls.hpp"
#include "lumivale/crdt/map.hpp"
#include "lumivale/editor/session/deck_merge.hpp"
#include "lumivale/editor/session/document_history.hpp"
#include "lumivale/json/codec.hpp"

namespace lumivale::editor {

namespace {

const core::Slide* find_slide(const core::Deck& deck, const core::SlideId& id) {
  auto it = std::ranges::find(deck.slides, id, &core::Slide::id);
  return it == deck.slides.end() ? nullptr : &*it;
}

std::optional<std::size_t> element_position(const core::Slide& slide, const core::ElementId& id) {
  auto it = std::ranges::find(slide.elements, id, &core::Element::id);
  if (it == slide.elements.end()) return std::nullopt;
  return static_cast<std::size_t>(it - slide.elements.begin());
}

json::Value template_value(const std::optional<core::SlideTemplate>& value) {
  return value ? core::slide_template_to_value(*value) : json::Value();
}

// Two bindings count as the same template when what the fitting depends on is equal.
bool same_template(const core::Slide& w, const core::Slide& b) {
  const auto* wb = w.template_binding ? w.template_binding->binding() : nullptr;
  const auto* bb = b.template_binding ? b.template_binding->binding() : nullptr;
  if (!wb || !bb) return template_value(w.template_binding) == template_value(b.template_binding);
  if (wb->pack != bb->pack || wb->id != bb->id || wb->theme_id != bb->theme_id ||
      wb->theme_revision_id != bb->theme_revision_id || !(wb->chart_labels == bb->chart_labels)) {
    return false;
  }
  for (const core::Element& element : b.elements) {
    const auto* chart = element.kind.as<core::ChartElement>();
    if (!chart) continue;
    auto at = element_position(w, element.id);
    if (!at) continue;
    const auto* other = w.elements[*at].kind.as<core::ChartElement>();
    if (other && other->decimal_separator != chart->decimal_separator) return false;
  }
  return true;
}

std::string kind_text(const core::ElementKind& kind) { return json::to_text(core::element_kind_to_value(kind)); }

class CommandList {
 public:
  explicit CommandList(core::Deck from) : working(std::move(from)) {}
  // Applies to the working deck first; false when it does not apply.
  bool emit(core::Command command) {
    if (!core::apply_command_plain(working, command)) return false;
    commands.push_back(std::move(command));
    return true;
  }
  core::Deck working;
  std::vector<core::Command> commands;
};

bool restore_templates_where_changed(CommandList& list, const core::Deck& to) {
  for (const core::Slide& slide : to.slides) {
    const core::Slide* w = find_slide(list.working, slide.id);
    if (!w || same_template(*w, slide)) continue;
    if (!list.emit(core::cmd::RestoreTemplateState{slide.id, slide.template_binding, slide.elements})) return false;
  }
  return true;
}

// Template-made elements whose kind differs are only put right by rebuilding the slide.
bool restore_changed_template_elements(CommandList& list, const core::Deck& to) {
  for (const core::Slide& slide : to.slides) {
    const core::Slide* w = find_slide(list.working, slide.id);
    if (!w) return false;
    for (const core::Element& element : slide.elements) {
      if (!element.template_key) continue;
      auto at = element_position(*w, element.id);
      if (at && kind_text(w->elements[*at].kind) == kind_text(element.kind)) continue;
      if (!list.emit(core::cmd::RestoreTemplateState{slide.id, slide.template_binding, slide.elements})) return false;
      break;
    }
  }
  return true;
}

bool place_elements(CommandList& list, const core::Deck& to) {
  for (const core::Slide& slide : to.slides) {
    for (std::size_t k = 0; k < slide.elements.size(); ++k) {
      const core::Element& element = slide.elements[k];
      const core::Slide* w = find_slide(list.working, slide.id);
      if (!w) return false;
      auto at = element_position(*w, element.id);
      if (!at) return false;
      if (*at != k && !list.emit(core::cmd::SetZIndex{slide.id, element.id, k})) return false;
      w = find_slide(list.working, slide.id);
      const core::Element& current = w->elements[*element_position(*w, element.id)];
      if (current.group != element.group && !list.emit(core::cmd::SetGroup{slide.id, {{element.id, element.group}}})) {
        return false;
      }
      w = find_slide(list.working, slide.id);
      const core::Element& grouped = w->elements[*element_position(*w, element.id)];
      if (crdt::json_text(grouped.clip) != crdt::json_text(element.clip) &&
          !list.emit(core::cmd::SetClip{slide.id, element.id, element.clip})) {
        return false;
      }
    }
  }
  return true;
}

bool active_theme(CommandList& list, const core::Deck& to) {
  const auto& tw = list.working.active_theme_id;
  const auto& rw = list.working.active_theme_revision_id;
  const auto& tb = to.active_theme_id;
  const auto& rb = to.active_theme_revision_id;
  if (tw && !tb) return false;
  if (tw == tb && rw == rb) return true;
  if (!tw && !tb) return false;
  if (!rb) return false;
  return list.emit(core::cmd::SetActiveTheme{*tb, *rb});
}

}  // namespace

DeckComparison decks_equal(const core::Deck& x, const core::Deck& y) {
  auto a = deck_merge_value(x);
  auto b = deck_merge_value(y);
  if (!a || !b) return DeckComparison::NotComparable;
  if (!(*a == *b) || x.language_local_only != y.language_local_only) return DeckComparison::Different;
  return crdt::json_text(x.templates) == crdt::json_text(y.templates) ? DeckComparison::Equal
                                                                      : DeckComparison::Different;
}

std::optional<std::vector<core::Command>> deck_commands_between(const core::Deck& from, const core::Deck& to) {
  CommandList list(from);
  for (const core::ThemeSnapshot& revision : to.theme_revisions) {
    if (core::find_theme_revision(list.working, revision.theme_id, revision.revision_id)) continue;
    if (!list.emit(core::cmd::UpsertThemeRevision{revision})) return std::nullopt;
  }
  if (!active_theme(list, to)) return std::nullopt;
  if ((list.working.language != to.language || list.working.language_local_only != to.language_local_only) &&
      !list.emit(core::cmd::RestoreLanguage{to.language, to.language_local_only})) {
    return std::nullopt;
  }
  if (!restore_templates_where_changed(list, to)) return std::nullopt;

  core::Patch diff = core::diff_decks(list.working, to);
  auto patched = core::apply_patch_to_deck(diff, list.working);
  if (!patched) return std::nullopt;
  list.working = std::move(patched->deck);
  for (core::CommandEntry& entry : diff.commands) {
    if (const core::Command* command = entry.command()) list.commands.push_back(*command);
  }

  if (!restore_changed_template_elements(list, to) || !place_elements(list, to)) return std::nullopt;
  for (const core::ThemeSnapshot& revision : to.theme_revisions) {
    const core::ThemeSnapshot* held = core::find_theme_revision(list.working, revision.theme_id, revision.revision_id);
    if (held && *held == revision) continue;
    if (!list.emit(core::cmd::UpsertThemeRevision{revision})) return std::nullopt;
  }
  const std::vector<core::ThemeSnapshot> held = list.working.theme_revisions;
  for (const core::ThemeSnapshot& revision : held) {
    if (core::find_theme_revision(to, revision.theme_id, revision.revision_id)) continue;
    if (!list.emit(core::cmd::RemoveThemeRevision{revision.theme_id, revision.revision_id})) return std::nullopt;
  }
  if (decks_equal(list.working, to) != DeckComparison::Equal) return std::nullopt;
  return std::move(list.commands);
}

}  // namespace lumivale::editor
