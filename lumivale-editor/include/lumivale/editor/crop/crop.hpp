// Cropping a picture on the canvas. A crop session lays the whole image out
// around the element's frame (`image_frame`) with the visible part inside it
// (`crop_window`); the pointer resizes the window by its eight handles or
// slides the image under it, and finishing the gesture stores the visible
// part as the element's normalised crop and frame.
//
//   if (crop_image_at_point(state, pointer, view)) {
//     crop_pointer_down(state, pointer, view_transform, ui_scale);   // or close_gestures when false
//     crop_pointer_drag(state, moved, view_transform, shift_held);
//     close_gestures(state);                                         // one undo step
//   }
//
// Rectangles are x, y, width, height in slide units in the element's own
// unrotated frame; the session turns them by `rotation` about `pivot`.
#pragma once

#include <optional>

#include "lumivale/core/model/element.hpp"
#include "lumivale/editor/session/interaction.hpp"
#include "lumivale/editor/view/view.hpp"

namespace lumivale::editor {

struct EditorState;

// The editor's gesture record is the crop session: `image_rect` is the image
// frame, `crop_rect` the crop window, `initial_*` the two at the start and
// `press_*` at the last press; `mode` 0 to 7 resizes by that handle.
using CropSession = Gesture;

// None unless the element is a picture with a sound crop and transform whose
// placement clips to a rectangle inside the whole image.
std::optional<CropSession> new_crop_session(const core::Element& element, double pixel_width, double pixel_height);
// The selected picture of the current slide, unlocked, readable and croppable,
// becomes the active gesture; false while busy.
bool begin_crop_session(EditorState& state);
// Selects the picture under the view point and begins its crop session.
bool crop_image_at_point(EditorState& state, Point point, const PanZoom& view);
// Refused outside a session, for non-finite values, below the least size or
// outside the image frame.
bool set_crop_rect(EditorState& state, double x, double y, double w, double h);

// A press: a handle of the window, the window (slide the image), the image
// around it (taken, no effect), or a miss (false; the caller finishes).
bool crop_press(CropSession& session, Point window_point, const ViewTransform& view, double ui_scale);
// Moves what the press grabbed; Shift keeps a corner drag's ratio.
void crop_drag(CropSession& session, Point window_point, const ViewTransform& view, bool keep_aspect);
bool crop_pointer_down(EditorState& state, Point window_point, const ViewTransform& view, double ui_scale);
void crop_pointer_drag(EditorState& state, Point window_point, const ViewTransform& view, bool keep_aspect);

}  // namespace lumivale::editor
