// Carrying element edits into a slide's slot values. Each edit comes with the
// writes that would carry it and a fallback override that keeps it on the
// element alone; a write is taken only when no other element of the slide
// shows its slot or field with another text and no other edit writes another
// text there, otherwise the edit falls back to its override.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/model/template_binding.hpp"
#include "lumivale/editor/linked/link.hpp"

namespace lumivale::editor {

// One element's edit.
struct LinkedEdit {
  core::ElementId element;
  std::optional<core::Override> fallback;
  std::uint64_t count = 0;  // user-visible changes it stands for
  std::vector<LinkedWrite> writes;
};

struct MergedTemplateData {
  core::SlotValues slots;
  std::vector<std::string> written;  // each slot once, in order of first write
};

struct MergeCounters {
  std::uint64_t applied = 0;
  std::uint64_t skipped = 0;
};

// `overrides` is the working copy of the slide's overrides the caller commits
// afterwards; fallbacks are upserted into it.
MergedTemplateData merge_property_overrides(std::span<const core::Element> elements, const core::Slide& slide,
                                            const core::Template& tmpl, std::vector<LinkedEdit> edits,
                                            std::vector<core::Override>& overrides, MergeCounters& counters);

// A slot or field an element shows, with its text (none when unknown).
using CurrentLinkedValue = std::pair<LinkSource, std::optional<std::string>>;

// What the template element shows through links, with `overrides` in force:
// its runs, its content, an icon's name, an image's asset, a table's cells.
std::vector<CurrentLinkedValue> live_link_sources(const core::Slide& slide, const core::Template& tmpl,
                                                  const core::Element& element,
                                                  const std::vector<core::Override>& overrides);

// The values every element shows, but for the elements of edits still undecided.
std::vector<CurrentLinkedValue> collect_current_linked_writes(
    std::span<const core::Element> elements, const core::Template& tmpl, std::span<const LinkedEdit> edits,
    const std::vector<bool>& decided, const std::vector<core::Override>& overrides, const core::Slide& slide);

// An override of "name" (an icon, a string value) or "rows" (a table, a
// value that reads as rows) for the key.
bool has_property_override(const std::vector<core::Override>& overrides, std::string_view key,
                           const core::Element& element, std::string_view prop);
std::optional<std::string> link_source_text(const core::SlotValues& slots, const LinkSource& source);
// The last "runs" override of the key whose value reads as runs.
std::optional<std::vector<core::TextRun>> runs_override_for_key(const std::vector<core::Override>& overrides,
                                                                std::string_view key);

}  // namespace lumivale::editor
