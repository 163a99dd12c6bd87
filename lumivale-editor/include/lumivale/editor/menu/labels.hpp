// The editor's own words for the window chrome, in English and French: menu
// command labels, save and export states, the assistant bar and the insert
// menu; the identifier and shortcut of every menu command; the zoom percentage.
//
//   ui_label_text(core::Language::french, UiLabel{4});   // "Exporter"
//   menu_command_shortcut(action)->key;                   // "KeyZ": a UI Events "code" name
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumivale/core/text/ui_language.hpp"

namespace lumivale::editor {

enum class UiLabel : std::uint8_t {};
enum class MenuAction : std::uint8_t {};

inline constexpr std::size_t ui_label_count = 163;
inline constexpr std::size_t menu_action_count = 96;

// A physical key by its UI Events "code" name, with its modifiers; primary
// is the platform's command key (Control on Windows and Linux).
struct MenuShortcut {
  std::string_view key;
  bool primary = false;
  bool shift = false;
  bool alt = false;
  friend bool operator==(const MenuShortcut&, const MenuShortcut&) = default;
};

// Empty for the reserved ids (they have no text) and ids past the table.
std::string_view ui_label_text(core::Language language, UiLabel id);
// The menu item's identifier in the native menu bar; empty past the table.
std::string_view menu_action_id(MenuAction action);
std::optional<MenuShortcut> menu_command_shortcut(MenuAction action);
// "125%": the signed value and "%", no space.
std::string format_percent(std::int64_t n);

}  // namespace lumivale::editor
