// What the inspector, the assistant bar and the window ask about the
// selection: the page to show, the role a template element plays, whether
// colours disagree, the theme swatches, and the marker that tells the
// assistant which slide and element a request is about. Nothing here
// changes the deck.
//
//   const auto context = selection_template_slot(state);
//   send(assistant_message_with_target(context, "Shorter, please"));
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/element.hpp"
#include "lumivale/editor/session/state.hpp"

namespace lumivale::editor {

// The one selected element of the current slide, as the assistant hears of it.
struct SelectedElementContext {
  core::ElementId element_id;
  std::string_view kind_name;  // text, shape, image, chart, decor, icon, table or unknown
  std::optional<std::string> template_key;
  // The key names a text or data slot of the slide's template, or one field
  // of a list slot's items ("cards[1].title").
  bool key_is_slot = false;
};

struct SelectionContext {
  std::size_t slide_index = 0;
  core::SlideId slide_id;
  std::size_t selection_count = 0;
  std::optional<SelectedElementContext> element;
};

enum class InspectorPage : std::uint8_t {
  Texts = 0,
  Shapes = 1,
  Mixed = 2,
  Text = 3,
  Shape = 4,
  Image = 5,
  Chart = 6,
  Table = 7,
  Icon = 8,
  Slide = 9,
  Other = 10,  // a decor element or an unknown kind
};

enum class SlotRole : std::uint8_t {
  Title = 0,
  Subtitle = 1,
  Eyebrow = 2,
  Body = 3,
  Label = 4,
  Quote = 5,
  Attribution = 6,
  Caption = 7,
  Value = 8,
  Divider = 9,
  Background = 10,
  Image = 11,
  Icon = 12,
  Chart = 13,
  Table = 14,
  Footer = 15,
  Button = 16,
  None = 17,
};

enum class ColorChannel : std::uint8_t { Text = 0, Stroke = 1, Fill = 2 };

SelectionContext selection_template_slot(EditorState& state);
// "[lumivale-target slide=N slide_id=..." with the selection count or the
// element, its kind and a well-formed template key of at most 128 bytes, "]".
std::string assistant_target_marker(const SelectionContext& context);
// The marker, a blank line, the message.
std::string assistant_message_with_target(const SelectionContext& context, std::string_view message);

InspectorPage inspector_selection_page(const EditorState& state);
// The role of the key's last part, by whole words ("hero_title" is a title, "kpi2" a value).
SlotRole template_key_role(std::string_view key);
// The selected template element's role, None where it merely repeats the page's kind.
SlotRole slot_role_hint(EditorState& state, InspectorPage page);
// The selected elements taking part (text elements, stroked shapes or shapes) disagree.
bool selection_colors_mixed(const EditorState& state, ColorChannel which);
std::size_t selected_count_on_slide(const EditorState& state);
// Text, accent, background, surface, then the extras; no repeats, at most `limit`.
std::vector<core::Color> theme_swatch_colors(const core::ThemeColors& colors, std::size_t limit);
// A free element, or a template element whose kind takes an "opacity" override.
bool opacity_editable(EditorState& state, const core::Element& element);
bool template_controls_available(EditorState& state, InspectorPage page);
bool current_slide_template_found(const EditorState& state);
// The current slide's id and its selected elements' ids, ascending, once each.
std::pair<core::SlideId, std::vector<core::ElementId>> selected_elements_in_order(const EditorState& state);

}  // namespace lumivale::editor
