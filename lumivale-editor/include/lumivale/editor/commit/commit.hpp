// The commit path: a command written through the shared document, or
// gathered in an open batch until it closes, so that a whole pointer gesture
// is one step; and turning one edited element into the command that keeps the edit: a free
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
#include <utility>
#include <vector>

#include "lumivale/core/model/element.hpp"
#include "lumivale/core/model/template_binding.hpp"
#include "lumivale/editor/session/overrides.hpp"
#include "lumivale/editor/session/state.hpp"
#include "lumivale/json/value.hpp"

namespace lumivale::editor {

// Inside an open batch: onto the in-memory deck and, unless the deck refused
// it, into the batch. Otherwise: one local write, the history
// markers trimmed when it recorded an undo step, the deck read back. Either
// way one more `deck_generation`.
void commit_command(EditorState& state, core::Command command);
// One batch through `commit_command_batch`; nothing while busy or for no commands.
void apply_commands(EditorState& state, std::vector<core::Command> commands);
// Notes the path, writes an open batch, and returns the depth now saved.
HistoryDepth mark_saved(EditorState& state, std::filesystem::path path);

// Tries the commands as one batch on a copy of the deck first; false, with
// nothing changed, on a command error or when no slide would be left.
bool commit_command_batch(EditorState& state, std::vector<core::Command> commands);
// Writes an open batch (one with commands) as one step and reads the deck back.
void close_command_batch(EditorState& state);
void open_command_batch(EditorState& state);

// Inserts in front of the current slide's elements and selects the element alone.
void insert_element_and_select(EditorState& state, core::Element element);
// Free elements get `set_transform`, template elements a "transform"
// override; one batch. False when no element of the current slide changes.
bool set_element_transforms(EditorState& state, const std::vector<std::pair<core::ElementId, core::Transform>>& moves);
// Ends the batch of a move, resize or rotate of these elements.
void commit_gesture_transforms(EditorState& state, const std::vector<core::ElementId>& ids);
// Deletes the selected elements of the current slide as one change and
// remembers them for the undo that brings them back; the selection is emptied.
// Nothing while busy.
void delete_selected_elements(EditorState& state);

// The command `commit_element_change` commits: `set_override` of `prop` for
// a template element, `set_element_kind` otherwise.
std::optional<core::Command> element_change_command(EditorState& state, const core::ElementId& id,
                                                    std::string_view prop, json::Value value,
                                                    core::KnownElementKind kind);
// `kind` already holds the new value and `value` is its JSON form; only the
// one the element's case needs is committed. Nothing without a current slide.
void commit_element_change(EditorState& state, const core::ElementId& id, std::string_view prop, json::Value value,
                           core::KnownElementKind kind);

// Ends the gesture under way (the crop gesture) and commits the picture's
// crop and frame when they changed, as one change: true when something was
// committed.
bool close_gestures(EditorState& state);
// Places a line element between the two points, its height kept, as one
// batch; nothing when the element is not on the current slide.
void set_line_endpoints(EditorState& state, const core::ElementId& id, double x1, double y1, double x2, double y2);

// The element of the current slide with that id; null when absent.
const core::Element* current_slide_element(const EditorState& state, const core::ElementId& id);
// The slide's override list when its bound template is in the deck's store; empty otherwise.
std::vector<core::Override> found_template_overrides(const EditorState& state, const core::Slide& slide);

}  // namespace lumivale::editor
