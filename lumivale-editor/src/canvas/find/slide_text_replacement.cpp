#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lumivale/editor/commit/override_values.hpp"
#include "lumivale/editor/linked/link.hpp"
#include "lumivale/editor/linked/merge.hpp"
#include "lumivale/editor/resolution/resolve.hpp"
#include "slide_replacement.hpp"

namespace lumivale::editor {

namespace {

bool holds_prop(const std::vector<core::Override>& overrides, std::string_view key, std::string_view prop) {
  return std::ranges::any_of(overrides, [&](const core::Override& entry) {
    const auto* p = std::get_if<core::PropOverride>(&entry);
    return p && p->key == key && p->prop == prop;
  });
}

}  // namespace

void SlideReplacement::text(const core::Element& element, const core::TextElement& stored,
                            std::span<const FindMatch* const> all) {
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

bool SlideReplacement::runs_decided(const core::Element& element, const core::TextElement& stored,
                                    const core::TextElement& edited, const std::string& key,
                                    const std::vector<const FindMatch*>& matches) {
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
  LinkedEdit edit{element.id, core::PropOverride{key, "runs", text_runs_to_json_value_or_null(edited.runs)}, count, {}};
  for (auto& [source, text] : pairs) edit.writes.push_back(linked_write(source, std::move(text)));
  pending_.push_back(std::move(edit));
  return true;
}

void SlideReplacement::content_decision(const core::Element& element, core::TextElement edited, const std::string& key,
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

}  // namespace lumivale::editor
