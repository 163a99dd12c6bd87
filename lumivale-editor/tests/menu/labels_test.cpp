#include "lumivale/editor/menu/labels.hpp"

#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace lumivale::editor {
namespace {

UiLabel label(std::size_t id) { return static_cast<UiLabel>(id); }
MenuAction action(std::size_t id) { return static_cast<MenuAction>(id); }

std::optional<MenuAction> action_named(std::string_view identifier) {
  for (std::size_t i = 0; i < menu_action_count; ++i) {
    if (menu_action_id(action(i)) == identifier) return action(i);
  }
  return std::nullopt;
}

TEST(UiLabels, every_id_has_texts_in_both_languages_except_the_reserved_ones) {
  const std::set<std::size_t> reserved = {11, 12, 15, 18, 111, 112};
  std::size_t with_text = 0;
  for (std::size_t id = 0; id < ui_label_count; ++id) {
    SCOPED_TRACE(id);
    const bool empty = reserved.contains(id);
    EXPECT_EQ(ui_label_text(core::Language::english, label(id)).empty(), empty);
    EXPECT_EQ(ui_label_text(core::Language::french, label(id)).empty(), empty);
    with_text += empty ? 0 : 1;
  }
  EXPECT_EQ(with_text, 157u);
  EXPECT_TRUE(ui_label_text(core::Language::english, label(ui_label_count)).empty());
}

TEST(UiLabels, texts_as_written) {
  const std::vector<std::tuple<std::size_t, std::string_view, std::string_view>> cases = {
      {52, "W", "L"},
      {20, "Assistant", "Assistant"},
      {61, "Assistant", "Assistant"},
      {8, "Home", "Accueil"},
      {91, "Home", "Accueil"},
      {22, "Close (\u2318J)", "Fermer (\u2318J)"},
      {35, "\u2318J", "\u2318J"},
      {3, "Saving\u2026", "Enregistrement\u2026"},
      {1, "Save failed", "\u00c9chec de l'enregistrement"},
  };
  for (const auto& [id, english, french] : cases) {
    SCOPED_TRACE(id);
    EXPECT_EQ(ui_label_text(core::Language::english, label(id)), english);
    EXPECT_EQ(ui_label_text(core::Language::french, label(id)), french);
  }
}

TEST(MenuActions, identifiers_are_distinct_and_chords_unshared) {
  std::set<std::string_view> identifiers;
  std::set<std::tuple<std::string_view, bool, bool, bool>> chords;
  // The names of the UI Events "code" standard the table uses.
  const std::regex code_name(
      "Key[A-Z]|Digit[0-9]|F([1-9]|1[0-2])|Backspace|Enter|Escape|Tab|Space|Delete|Equal|Minus|"
      "BracketLeft|BracketRight|Backslash|Semicolon|Quote|Backquote|Comma|Period|Slash|Arrow(Up|Down|Left|Right)");
  for (std::size_t i = 0; i < menu_action_count; ++i) {
    SCOPED_TRACE(i);
    const std::string_view identifier = menu_action_id(action(i));
    EXPECT_FALSE(identifier.empty());
    EXPECT_TRUE(identifiers.insert(identifier).second) << identifier;
    if (auto shortcut = menu_command_shortcut(action(i))) {
      EXPECT_TRUE(std::regex_match(std::string(shortcut->key), code_name)) << shortcut->key;
      EXPECT_TRUE(chords.emplace(shortcut->key, shortcut->primary, shortcut->shift, shortcut->alt).second)
          << identifier << " shares its chord";
    }
  }
  EXPECT_EQ(identifiers.size(), 96u);
  EXPECT_TRUE(menu_action_id(action(menu_action_count)).empty());
  EXPECT_FALSE(menu_command_shortcut(action(menu_action_count)));
}

TEST(MenuActions, shortcuts_as_written) {
  const std::vector<std::pair<std::string_view, std::optional<MenuShortcut>>> cases = {
      {"edit.delete", MenuShortcut{"Backspace"}},
      {"slide.delete", MenuShortcut{"Backspace", true, true}},
      {"view.planche", MenuShortcut{"KeyZ"}},
      {"edit.undo", MenuShortcut{"KeyZ", true}},
      {"view.zoom_to_selection", MenuShortcut{"Digit2", false, true}},
      {"edit.bring_forward", MenuShortcut{"BracketRight", true}},
      {"edit.bring_to_front", MenuShortcut{"BracketRight", true, true}},
      {"slide.duplicate", std::nullopt},
  };
  for (const auto& [identifier, shortcut] : cases) {
    SCOPED_TRACE(identifier);
    const auto found = action_named(identifier);
    ASSERT_TRUE(found);
    EXPECT_EQ(menu_command_shortcut(*found), shortcut);
  }
}

TEST(FormatPercent, signed_value_and_sign) {
  for (const auto& [n, text] :
       std::vector<std::pair<std::int64_t, std::string>>{{0, "0%"}, {-5, "-5%"}, {125, "125%"}}) {
    EXPECT_EQ(format_percent(n), text);
  }
}

}  // namespace
}  // namespace lumivale::editor
