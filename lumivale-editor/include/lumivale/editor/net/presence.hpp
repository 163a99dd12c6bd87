// Collaborators see each other: each client publishes a `Presence` as its
// awareness state (compact JSON text), and the editor lists the other clients'
// presences for drawing, each in a colour of the collaborator palette.
//
//   auto message = encode_presence_update(state, "u1", "Ada", core::color_to_hex(color_for_name("u1")));
//   for (const Presence& peer : collaborator_presences(state)) draw(peer, presence_display_color(peer));
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/values.hpp"
#include "lumivale/editor/net/sync_observer.hpp"
#include "lumivale/ydoc/any.hpp"

namespace lumivale::editor {

struct EditorState;

struct Presence {
  std::string user_id;
  std::string name;
  std::string color;
  std::optional<std::string> slide;    // slide id text
  std::vector<std::string> selection;  // element id texts, in selection order
  friend bool operator==(const Presence&, const Presence&) = default;
};

// {"user_id":..,"name":..,"color":..,"slide":..|null,"selection":[..]}
std::string presence_json_text(const Presence& presence);
// "slide" may be missing or null; the other four are required.
std::optional<Presence> read_presence(std::string_view text);

// Sets the presence as this client's awareness state; the awareness message
// carries this client's entry only.
std::optional<ydoc::Bytes> encode_presence_awareness(SyncObserver& observer, const Presence& presence);
// The editor's presence (current slide and selection); none without an observer.
std::optional<ydoc::Bytes> encode_presence_update(EditorState& state, std::string_view user_id, std::string_view name,
                                                  std::string_view color);
// The same message published by a fresh client of a fresh document.
std::optional<ydoc::Bytes> encode_scratch_presence_update(const Presence& presence);

// The other clients' presences that read, sorted by user id (bytes; stable).
std::vector<Presence> collaborator_presences(const EditorState& state);

// One of the eight palette colours, from a hash of the text's bytes.
core::Color color_for_name(std::string_view text);
// The presence's colour made opaque; the palette colour of its user id when
// the text is no hex colour or is the reserved #191713.
core::Color presence_display_color(const Presence& presence);

}  // namespace lumivale::editor
