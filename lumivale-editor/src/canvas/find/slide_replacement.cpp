#include "slide_replacement.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "lumivale/core/model/template_store.hpp"
#include "lumivale/core/templates/template_queries.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/commit/override_values.hpp"
#include "lumivale/editor/resolution/resolve.hpp"

namespace lumivale::editor {

namespace {

// The element a match lies in; none for the notes.
std::optional<core::ElementId> target_of(const MatchLocation& location) {
  if (const auto* text = std::get_if<match_location::Text>(&location)) return text->element;
  if (const auto* cell = std::get_if<match_location::TableCell>(&location)) return cell->element;
  return std::nullopt;
}

}  // namespace

SlideReplacement::SlideReplacement(EditorState& state, std::size_t slide_index, std::string_view replacement)
    : state_(state), index_(slide_index), slide_(state.deck.slides[slide_index]), replacement_(replacement) {
  const auto* binding = slide_.template_binding ? slide_.template_binding->binding() : nullptr;
  if (binding) tmpl_ = core::find_deck_template(state.deck.templates, binding->pack, binding->id);
  if (tmpl_) {
    binding_ = binding;
    overrides_ = binding->overrides;
  }
}

void SlideReplacement::notes(std::span<const FindMatch* const> matches) {
  std::string text = notes_ ? *notes_ : slide_.notes.value_or(std::string());
  for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
    text = splice_text(text, (*it)->start, (*it)->end, replacement_);
  }
  notes_ = std::move(text);
  outcome_.replaced += matches.size();
}

void SlideReplacement::element(const core::ElementId& id, std::span<const FindMatch* const> matches) {
  const auto found = std::ranges::find(slide_.elements, id, &core::Element::id);
  if (found == slide_.elements.end()) {
    outcome_.skipped += matches.size();
    return;
  }
  if (const auto* text = found->kind.as<core::TextElement>()) return this->text(*found, *text, matches);
  if (const auto* table = found->kind.as<core::TableElement>()) return this->table(*found, *table, matches);
  outcome_.skipped += matches.size();
}

ReplacementResult SlideReplacement::finish() {
  if (tmpl_) {
    MergeCounters counters;
    auto merged = merge_property_overrides(slide_.elements, slide_, *tmpl_, std::move(pending_), overrides_, counters);
    outcome_.replaced += counters.applied;
    outcome_.skipped += counters.skipped;
    for (const std::string& name : merged.written) {
      commands_.push_back(core::cmd::SetSlotValue{slide_.id, name, merged.slots.at(name)});
    }
    const auto& before = binding_->overrides;
    if (overrides_.size() != before.size() || !std::ranges::equal(overrides_, before, core::override_eq)) {
      commands_.push_back(core::cmd::SetOverrides{slide_.id, std::move(overrides_)});
    }
  }
  if (notes_) commands_.push_back(core::cmd::SetNotes{slide_.id, std::move(notes_)});
  return {std::move(commands_), outcome_};
}

void SlideReplacement::set_kind(const core::Element& element, core::ElementKind kind, std::size_t count) {
  commands_.push_back(core::cmd::SetElementKind{slide_.id, element.id, std::move(kind)});
  outcome_.replaced += count;
}

void SlideReplacement::upsert(const std::string& key, const char* prop, json::Value value, std::size_t count) {
  upsert_override(overrides_, core::PropOverride{key, prop, std::move(value)});
  outcome_.replaced += count;
}

void SlideReplacement::table(const core::Element& element, const core::TableElement& stored,
                             std::span<const FindMatch* const> all) {
  const auto matches = of_kind<match_location::TableCell>(all);
  core::TableElement edited = stored;
  std::size_t written = 0;
  for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
    const auto& cell = std::get<match_location::TableCell>((*it)->location);
    if (cell.row >= edited.rows.size() || cell.column >= edited.rows[cell.row].size()) {
      ++outcome_.skipped;
      continue;
    }
    auto& text = edited.rows[cell.row][cell.column].text;
    text = splice_text(text, (*it)->start, (*it)->end, replacement_);
    ++written;
  }
  if (written == 0) return;
  const std::optional<std::string> key = tmpl_ ? resolve_element(state_, index_, element.id) : std::nullopt;
  if (key) return upsert(*key, "rows", table_rows_to_json_value_or_null(edited.rows), written);
  set_kind(element, std::move(edited), written);
}

ReplacementResult apply_replacements(EditorState& state, std::span<const FindMatch> matches,
                                     std::string_view replacement) {
  if (matches.empty()) return {};
  const FindMatch& first = matches.front();
  // The slide went, or another now stands at its place.
  if (first.slide_index >= state.deck.slides.size() || state.deck.slides[first.slide_index].id != first.slide_id) {
    return {{}, {0, matches.size()}};
  }
  // Targets in order of first appearance, each with its matches in find order.
  std::vector<std::pair<std::optional<core::ElementId>, std::vector<const FindMatch*>>> targets;
  for (const FindMatch& match : matches) {
    const auto target = target_of(match.location);
    auto listed = std::ranges::find(targets, target, &decltype(targets)::value_type::first);
    if (listed == targets.end()) listed = targets.insert(targets.end(), {target, {}});
    listed->second.push_back(&match);
  }
  SlideReplacement slide(state, first.slide_index, replacement);
  for (const auto& [target, of_target] : targets) {
    if (target) {
      slide.element(*target, of_target);
    } else {
      slide.notes(of_target);
    }
  }
  return slide.finish();
}

}  // namespace lumivale::editor
