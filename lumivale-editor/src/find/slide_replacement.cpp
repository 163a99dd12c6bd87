// One slide's replacements: texts, table cells and notes, through the
// template's overrides and linked slots where the slide is bound.
#include <algorithm>
#include <optional>
#include <utility>

#include "lumivale/core/model/template_store.hpp"
#include "lumivale/core/templates/template_queries.hpp"
#include "lumivale/editor/commit/commit.hpp"
#include "lumivale/editor/commit/override_values.hpp"
#include "lumivale/editor/editor/resolve.hpp"
#include "lumivale/editor/editor/state.hpp"
#include "lumivale/editor/find/find.hpp"
#include "lumivale/editor/linked/link.hpp"
#include "lumivale/editor/linked/merge.hpp"

namespace lumivale::editor {

namespace {

// The element a match lies in; none for the notes.
std::optional<core::ElementId> target_of(const MatchLocation& location) {
  if (const auto* text = std::get_if<match_location::Text>(&location)) return text->element;
  if (const auto* cell = std::get_if<match_location::TableCell>(&location)) return cell->element;
  return std::nullopt;
}

bool holds_prop(const std::vector<core::Override>& overrides, std::string_view key, std::string_view prop) {
  return std::ranges::any_of(overrides, [&](const core::Override& entry) {
    const auto* p = std::get_if<core::PropOverride>(&entry);
    return p && p->key == key && p->prop == prop;
  });
}

// One slide's replacement under way.
class SlideReplacement {
 public:
  SlideReplacement(EditorState& state, std::size_t slide_index, std::string_view replacement)
      : state_(state), index_(slide_index), slide_(state.deck.slides[slide_index]), replacement_(replacement) {
    const auto* binding = slide_.template_binding ? slide_.template_binding->binding() : nullptr;
    if (binding) tmpl_ = core::find_deck_template(state.deck.templates, binding->pack, binding->id);
    if (tmpl_) {
      binding_ = binding;
      overrides_ = binding->overrides;
    }
  }

  void notes(std::span<const FindMatch* const> matches) {
    std::string text = notes_ ? *notes_ : slide_.notes.value_or(std::string());
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
      text = splice_text(text, (*it)->start, (*it)->end, replacement_);
    }
    notes_ = std::move(text);
    outcome_.replaced += matches.size();
  }

  void element(const core::ElementId& id, std::span<const FindMatch* const> matches) {
    const auto found = std::ranges::find(slide_.elements, id, &core::Element::id);
    if (found == slide_.elements.end()) {
      outcome_.skipped += matches.size();
      return;
    }
    if (const auto* text = found->kind.as<core::TextElement>()) return this->text(*found, *text, matches);
    if (const auto* table = found->kind.as<core::TableElement>()) return this->table(*found, *table, matches);
    outcome_.skipped += matches.size();
  }

  ReplacementResult finish() {
    if (tmpl_) {
      MergeCounters counters;
      auto merged =
          merge_property_overrides(slide_.elements, slide_, *tmpl_, std::move(pending_), overrides_, counters);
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

 private:
  // Matches of the other kind of location name an element that changed kind.
  template <class Location>
  std::vector<const FindMatch*> of_kind(std::span<const FindMatch* const> matches) {
    std::vector<const FindMatch*> kept;
    for (const FindMatch* match : matches) {
      if (std::holds_alternative<Location>(match->location)) {
        kept.push_back(match);
      } else {
        ++outcome_.skipped;
      }
    }
    return kept;
  }

  void set_kind(const core::Element& element, core::ElementKind kind, std::size_t count) {
    commands_.push_back(core::cmd::SetElementKind{slide_.id, element.id, std::move(kind)});
    outcome_.replaced += count;
  }

  void upsert(const std::string& key, const char* prop, json::Value value, std::size_t count) {
    upsert_override(overrides_, core::PropOverride{key, prop, std::move(value)});
    outcome_.replaced += count;
  }

  void text(const core::Element& element, const core::TextElement& stored, std::span<const FindMatch* const> all) {
    const auto matches = of_kind<match_location::Text>(all);
    if (matches.empty()) return;
    core::TextElement edited = stored;
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
      if (!edited.runs.empty()) {
        edited.runs = replace_range_in_runs(edited.runs, (*it)->start, (*it)->end, replacement_);
      } else {
        edited.content = splice_text(edited.content, (*it)->start, (*it)->end, replacement_);
      }
    }
    if (!edited.runs.empty()) {
      edited.content.clear();
      for (const auto& run : edited.runs) edited.content += run.text;
    }
    const std::optional<std::string> key = tmpl_ ? resolve_element(state_, index_, element.id) : std::nullopt;
    if (!stored.runs.empty() && key && runs_decided(element, stored, edited, *key, matches)) return;
    if (!key || !edited.runs.empty()) return set_kind(element, std::move(edited), matches.size());
    content_decision(element, std::move(edited), *key, matches.size());
  }

  // False when the template gives the key no text: the caller decides.
  bool runs_decided(const core::Element& element, const core::TextElement& stored, const core::TextElement& edited,
                    const std::string& key, const std::vector<const FindMatch*>& matches) {
    const auto count = matches.size();
    const auto runs_override = [&] { upsert(key, "runs", text_runs_to_json_value_or_null(edited.runs), count); };
    if (holds_prop(overrides_, key, "runs")) {
      // The override is what the element shows; one edited elsewhere since is not overwritten.
      if (runs_override_for_key(overrides_, key) == stored.runs) {
        runs_override();
      } else {
        outcome_.skipped += count;
      }
      return true;
    }
    const auto sources = template_run_sources(*tmpl_, binding_->slots, key);
    if (!sources) return false;
    const bool agree = sources->size() == stored.runs.size() &&
                       std::ranges::equal(*sources, stored.runs, [](const RunSource& source, const core::TextRun& run) {
                         return source.shown == run.text;
                       });
    if (!agree) {
      outcome_.skipped += count;
      return true;
    }
    std::vector<std::string> segments;
    for (const auto& run : stored.runs) segments.push_back(run.text);
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
      std::size_t a = 0;
      for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::size_t b = a + segments[i].size();
        if ((*it)->start < b && a < (*it)->end && !segments[i].empty() && !(*sources)[i].source) {
          runs_override();
          return true;
        }
        a = b;
      }
      replace_range_in_pieces(segments, (*it)->start, (*it)->end, replacement_);
    }
    std::vector<std::pair<LinkSource, std::string>> pairs;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      if (!(*sources)[i].source) continue;
      const LinkSource& source = *(*sources)[i].source;
      const auto listed = std::ranges::find(pairs, source, &std::pair<LinkSource, std::string>::first);
      if (listed == pairs.end()) {
        pairs.emplace_back(source, std::move(segments[i]));
      } else if (listed->second != segments[i]) {
        // One slot shown twice cannot take two texts.
        runs_override();
        return true;
      }
    }
    LinkedEdit edit{
        element.id, core::PropOverride{key, "runs", text_runs_to_json_value_or_null(edited.runs)}, count, {}};
    for (auto& [source, text] : pairs) edit.writes.push_back(linked_write(source, std::move(text)));
    pending_.push_back(std::move(edit));
    return true;
  }

  void content_decision(const core::Element& element, core::TextElement edited, const std::string& key,
                        std::size_t count) {
    if (holds_prop(overrides_, key, "content")) return upsert(key, "content", json::Value(edited.content), count);
    const auto found = split_indexed_key(tmpl_->elements, key);
    if (!found) return set_kind(element, std::move(edited), count);
    const auto* definition = std::get_if<core::TemplateText>(&found->item->kind);
    const auto source = definition ? parse_link_source(definition->content, found->context) : std::nullopt;
    if (!source) return upsert(key, "content", json::Value(edited.content), count);
    if (std::holds_alternative<ItemLink>(*source) && !link_source_text(binding_->slots, *source)) {
      return set_kind(element, std::move(edited), count);
    }
    LinkedEdit edit{element.id, core::PropOverride{key, "content", json::Value(edited.content)}, count, {}};
    edit.writes.push_back(linked_write(*source, edited.content));
    pending_.push_back(std::move(edit));
  }

  void table(const core::Element& element, const core::TableElement& stored, std::span<const FindMatch* const> all) {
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

  EditorState& state_;
  std::size_t index_;
  const core::Slide& slide_;
  std::string_view replacement_;
  const core::Template* tmpl_ = nullptr;
  const core::TemplateBinding* binding_ = nullptr;
  std::vector<core::Override> overrides_;
  std::vector<LinkedEdit> pending_;
  std::optional<std::string> notes_;
  std::vector<core::Command> commands_;
  ReplaceOutcome outcome_;
};

}  // namespace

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
