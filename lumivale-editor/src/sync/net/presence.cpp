#include "lumivale/editor/net/presence.hpp"

#include <algorithm>
#include <array>

#include "lumivale/editor/session/state.hpp"
#include "lumivale/json/codec.hpp"
#include "lumivale/ulid/ulid.hpp"
#include "lumivale/ydoc/sync_message.hpp"

namespace lumivale::json {

template <>
struct Codec<editor::Presence> {
  static constexpr std::string_view name = "Presence";
  static constexpr auto fields =
      std::make_tuple(field<&editor::Presence::user_id>("user_id"), field<&editor::Presence::name>("name"),
                      field<&editor::Presence::color>("color"), field<&editor::Presence::slide>("slide"),
                      field<&editor::Presence::selection>("selection"));
};

}  // namespace lumivale::json

namespace lumivale::editor {

namespace {

constexpr std::array<core::Color, 8> palette = {{
    {230, 25, 75, 255},
    {60, 180, 75, 255},
    {245, 130, 49, 255},
    {145, 30, 180, 255},
    {0, 158, 143, 255},
    {240, 50, 230, 255},
    {154, 99, 36, 255},
    {128, 0, 0, 255},
}};

// A colour text that asks for the palette colour instead.
constexpr core::Color reserved_color{25, 23, 19, 255};

std::optional<ydoc::Bytes> publish(ydoc::Awareness& awareness, const Presence& presence) {
  if (!awareness.set_local_state(presence_json_text(presence))) return std::nullopt;
  return ydoc::encode_message(ydoc::AwarenessMessage{awareness.encode_update({awareness.client_id()})});
}

}  // namespace

std::string presence_json_text(const Presence& presence) { return json::to_text(presence); }

std::optional<Presence> read_presence(std::string_view text) {
  auto presence = json::from_text<Presence>(text);
  if (!presence) return std::nullopt;
  return std::move(*presence);
}

std::optional<ydoc::Bytes> encode_presence_awareness(SyncObserver& observer, const Presence& presence) {
  return publish(observer.awareness, presence);
}

std::optional<ydoc::Bytes> encode_presence_update(EditorState& state, std::string_view user_id, std::string_view name,
                                                  std::string_view color) {
  if (!state.sync) return std::nullopt;
  Presence presence{.user_id = std::string(user_id), .name = std::string(name), .color = std::string(color)};
  if (auto slide = current_slide_id(state)) presence.slide = ulid::to_text(slide->value);
  for (const core::ElementId& id : state.selected_ids) presence.selection.push_back(ulid::to_text(id.value));
  return encode_presence_awareness(*state.sync, presence);
}

std::optional<ydoc::Bytes> encode_scratch_presence_update(const Presence& presence) {
  const ydoc::Doc scratch;
  ydoc::Awareness awareness(scratch.client_id());
  return publish(awareness, presence);
}

std::vector<Presence> collaborator_presences(const EditorState& state) {
  std::vector<Presence> presences;
  if (!state.sync) return presences;
  const ydoc::ClientId self = state.sync->awareness.client_id();
  for (const ydoc::AwarenessState& entry : state.sync->awareness.states()) {
    if (entry.client == self) continue;
    if (auto presence = read_presence(entry.state_json)) presences.push_back(std::move(*presence));
  }
  std::ranges::stable_sort(presences, {}, &Presence::user_id);
  return presences;
}

core::Color color_for_name(std::string_view text) {
  std::uint8_t hash = 0;
  for (const char c : text) hash = static_cast<std::uint8_t>(hash * 31 + static_cast<std::uint8_t>(c));
  return palette[hash % palette.size()];
}

core::Color presence_display_color(const Presence& presence) {
  std::optional<core::Color> color = core::parse_hex_color(presence.color);
  if (color) color->a = 255;
  if (!color || *color == reserved_color) return color_for_name(presence.user_id);
  return *color;
}

}  // namespace lumivale::editor
