#include "lumivale/editor/icons/icon_search.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumivale/core/geometry/icons.hpp"

namespace lumivale::editor {
namespace {

TEST(IconSearch, folds_case_accents_and_space) {
  const std::pair<const char*, const char*> cases[] = {
      {"  Éclair ", "eclair"},
      {"Œuvre", "oeuvre"},
      {"Straße", "straße"},
      {"ÇA VA", "ca va"},
      {"Ærø", "aerø"},
      {"\xE2\x80\x83"
       "fusée\t",
       "fusee"},
      {"", ""},
  };
  for (const auto& [text, folded] : cases) EXPECT_EQ(fold_search_text(text), folded) << text;
}

TEST(IconSearch, synonym_rows) {
  const std::pair<const char*, std::vector<std::string_view>> cases[] = {
      {"cal", {"calendar"}},      // the row calendrier
      {"agendas", {"calendar"}},  // begins with agenda
      {"argent", {"dollar", "coin", "banknote", "wallet"}},
      {"ca", {}},  // under three bytes
      {"xyz", {}},
  };
  for (const auto& [query, terms] : cases) EXPECT_EQ(icon_search_synonyms(query), terms) << query;
}

TEST(IconSearch, finds_names_synonyms_and_aliases) {
  const auto names = core::icon_names();
  const auto has = [](const std::vector<std::string_view>& found, std::string_view name) {
    return std::ranges::find(found, name) != found.end();
  };
  EXPECT_TRUE(has(search_icons(names, "fusée"), "rocket"));
  const auto ca = search_icons(names, "ca");
  EXPECT_FALSE(ca.empty());
  EXPECT_TRUE(std::ranges::all_of(ca, [](std::string_view name) {
    if (name.find("ca") != std::string_view::npos) return true;
    for (const auto& [old_name, target] : core::icon_catalogue().aliases) {
      if (target == name && old_name.find("ca") != std::string_view::npos) return true;
    }
    return false;
  }));
  // An icon found only through an older name that leads to it.
  const auto& aliases = core::icon_catalogue().aliases;
  ASSERT_FALSE(aliases.empty());
  const auto& [old_name, target] = *aliases.begin();
  if (target.find(old_name) == std::string_view::npos) {
    EXPECT_TRUE(has(search_icons(names, old_name), target));
  }

  const auto defaults = search_icons(names, "   ");
  ASSERT_EQ(defaults.size(), 18u);
  EXPECT_EQ(defaults.front(), "check");
  EXPECT_EQ(defaults.back(), "settings");
  for (std::string_view name : defaults) EXPECT_TRUE(core::icon_by_name(name)) << name;
}

}  // namespace
}  // namespace lumivale::editor
