#include "lumivale/editor/icons/icon_search.hpp"

#include <array>
#include <map>
#include <utility>

#include "lumivale/base/utf8.hpp"
#include "lumivale/core/geometry/icons.hpp"
#include "lumivale/core/text/text_util.hpp"
#include "lumivale/editor/side_panel/unicode_text.hpp"

namespace lumivale::editor {

namespace {

constexpr std::array<std::string_view, 18> default_icons = {
    "check",     "circle-check", "triangle-alert", "trending-up", "trending-down", "target",
    "lightbulb", "rocket",       "users",          "clock",       "calendar",      "chart-column",
    "shield",    "zap",          "star",           "globe",       "mail",          "settings"};

struct SynonymRow {
  std::string_view key;
  std::array<std::string_view, 4> terms;  // unused entries empty
};

// French words (folded) and the English icon words they stand for.
constexpr std::array<SynonymRow, 48> synonyms = {{
    {"achat", {"shopping", "cart"}},
    {"agenda", {"calendar"}},
    {"alerte", {"alert", "warning"}},
    {"ampoule", {"lightbulb"}},
    {"argent", {"dollar", "coin", "banknote", "wallet"}},
    {"attention", {"alert", "warning"}},
    {"baisse", {"trending-down"}},
    {"banque", {"bank", "landmark"}},
    {"batiment", {"building"}},
    {"bouclier", {"shield"}},
    {"cadeau", {"gift"}},
    {"cadenas", {"lock"}},
    {"calendrier", {"calendar"}},
    {"cible", {"target", "crosshair"}},
    {"cle", {"key"}},
    {"client", {"user", "users"}},
    {"coeur", {"heart"}},
    {"contact", {"mail", "phone", "contact"}},
    {"courriel", {"mail"}},
    {"croissance", {"trending-up", "growth"}},
    {"document", {"file", "document"}},
    {"donnees", {"database", "chart"}},
    {"dossier", {"folder"}},
    {"eclair", {"zap"}},
    {"entreprise", {"building", "briefcase"}},
    {"equipe", {"users"}},
    {"etoile", {"star"}},
    {"fichier", {"file"}},
    {"fusee", {"rocket"}},
    {"graphique", {"chart"}},
    {"horloge", {"clock"}},
    {"idee", {"lightbulb", "idea"}},
    {"image", {"image", "camera"}},
    {"maison", {"house", "home"}},
    {"message", {"message", "chat", "mail"}},
    {"monde", {"globe", "world"}},
    {"objectif", {"target", "goal"}},
    {"ordinateur", {"laptop", "monitor"}},
    {"parametres", {"settings", "sliders"}},
    {"personne", {"user"}},
    {"recherche", {"search"}},
    {"reglages", {"settings"}},
    {"securite", {"shield", "lock", "security"}},
    {"telephone", {"phone"}},
    {"temps", {"clock", "time", "timer"}},
    {"utilisateur", {"user"}},
    {"validation", {"check", "done"}},
    {"voyage", {"plane", "travel"}},
}};

struct Fold {
  std::u32string_view letters;
  std::string_view plain;
};

constexpr std::array<Fold, 10> folds = {{{U"àáâãäå", "a"},
                                         {U"æ", "ae"},
                                         {U"ç", "c"},
                                         {U"èéêë", "e"},
                                         {U"ìíîï", "i"},
                                         {U"ñ", "n"},
                                         {U"òóôõö", "o"},
                                         {U"ùúûü", "u"},
                                         {U"ýÿ", "y"},
                                         {U"œ", "oe"}}};

// The plain letters of a lower-case accented Latin letter; empty for any other.
std::string_view unaccented(char32_t c) {
  for (const Fold& fold : folds) {
    if (fold.letters.find(c) != std::u32string_view::npos) return fold.plain;
  }
  return {};
}

// Current name -> the older names that lead to it.
const std::multimap<std::string_view, std::string_view>& aliases_by_name() {
  static const auto map = [] {
    std::multimap<std::string_view, std::string_view> out;
    for (const auto& [old_name, name] : core::icon_catalogue().aliases) out.emplace(name, old_name);
    return out;
  }();
  return map;
}

}  // namespace

std::span<const std::string_view> default_icon_names() { return default_icons; }

std::string fold_search_text(std::string_view text) {
  const std::string lower = unicode_lower(core::trim_unicode_whitespace(text));
  std::string out;
  out.reserve(lower.size());
  for (std::size_t at = 0; at < lower.size();) {
    const base::Utf8Char c = base::decode_utf8(lower, at);
    const std::string_view plain = c.valid ? unaccented(c.code_point) : std::string_view{};
    if (plain.empty()) {
      out.append(lower, at, c.length);
    } else {
      out.append(plain);
    }
    at += c.length;
  }
  return out;
}

std::vector<std::string_view> icon_search_synonyms(std::string_view folded_query) {
  if (folded_query.size() < 3) return {};
  for (const auto& row : synonyms) {
    if (!row.key.starts_with(folded_query) && !folded_query.starts_with(row.key)) continue;
    std::vector<std::string_view> terms;
    for (std::string_view term : row.terms) {
      if (!term.empty()) terms.push_back(term);
    }
    return terms;
  }
  return {};
}

std::vector<std::string_view> search_icons(std::span<const std::string_view> names, std::string_view query) {
  const std::string folded = fold_search_text(query);
  if (folded.empty()) return {default_icons.begin(), default_icons.end()};
  std::vector<std::string_view> terms = icon_search_synonyms(folded);
  terms.insert(terms.begin(), folded);
  const auto matches = [&](std::string_view name) {
    for (std::string_view term : terms) {
      if (name.find(term) != std::string_view::npos) return true;
    }
    return false;
  };
  const auto& aliases = aliases_by_name();
  std::vector<std::string_view> found;
  for (std::string_view name : names) {
    bool hit = matches(name);
    for (auto [it, end] = aliases.equal_range(name); !hit && it != end; ++it) hit = matches(it->second);
    if (hit) found.push_back(name);
  }
  return found;
}

}  // namespace lumivale::editor
