// Turning one edited element into the command that keeps the edit: a free
// element gets its kind record replaced, an element its slide's template
// makes gets a property override, since the next instantiation would rebuild
// it from the template and lose an edit made in place.
//
//   core::TextElement text = *element.kind.as<core::TextElement>();
//   text.color = picked;
//   commit_element_change(state, element.id, "color", color_to_json_value_or_null(picked), std::move(text));
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/template_binding.hpp"
#include "lumivale/editor/editor/state.hpp"
#include "lumivale/json/value.hpp"

namespace lumivale::editor {

// No pointer press tracked, no text edit open, no crop gesture running.
bool can_edit(const EditorState& state);
bool pointer_interaction_active(const EditorState& state);

// The command `commit_element_change` commits: `set_override` of `prop` for
// a template element, `set_element_kind` otherwise.
std::optional<core::Command> element_change_command(EditorState& state, const core::ElementId& id,
                                                    std::string_view prop, json::Value value,
                                                    core::KnownElementKind kind);
// `kind` already holds the new value and `value` is its JSON form; only the
// one the element's case needs is committed. Nothing without a current slide.
void commit_element_change(EditorState& state, const core::ElementId& id, std::string_view prop, json::Value value,
                           core::KnownElementKind kind);

// Places a line element between the two points, its height kept, as one
// batch; nothing when the element is not on the current slide.
void set_line_endpoints(EditorState& state, const core::ElementId& id, double x1, double y1, double x2, double y2);

// The element of the current slide with that id; null when absent.
const core::Element* current_slide_element(const EditorState& state, const core::ElementId& id);
// The slide's override list when its bound template is in the deck's store; empty otherwise.
std::vector<core::Override> found_template_overrides(const EditorState& state, const core::Slide& slide);

// A property override replaces the one of the same key and prop, a delete
// override the one of the same key, each in its place; otherwise appended.
void upsert_override(std::vector<core::Override>& overrides, core::Override entry);
// A copy of the slide's override list (empty without a binding) with each entry upserted.
std::vector<core::Override> overrides_upserted(const core::Slide& slide, std::vector<core::PropOverride> entries);

}  // namespace lumivale::editor
