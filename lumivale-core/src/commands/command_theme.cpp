// The commands that change the deck's language or its themes; each rebuilds
// the slides bound to templates.
#include <algorithm>
#include <utility>

#include "command_template.hpp"
#include "command_template_context.hpp"
#include "lumivale/base/try.hpp"
#include "lumivale/core/commands/decimal_separator.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/core/text/language.hpp"

namespace lumivale::core::template_commands {
namespace {

// An absent active id makes both ids of the error, the missing ones written
// "<missing>"; an active pair that names no revision, the pair itself.
std::optional<CommandError> check_active_revision(const Deck& deck) {
  if (!deck.active_theme_id || !deck.active_theme_revision_id) {
    return command_error::ThemeRevisionNotFound{or_missing(deck.active_theme_id),
                                                or_missing(deck.active_theme_revision_id)};
  }
  if (!find_theme_revision(deck, *deck.active_theme_id, *deck.active_theme_revision_id)) {
    return command_error::ThemeRevisionNotFound{*deck.active_theme_id, *deck.active_theme_revision_id};
  }
  return std::nullopt;
}

bool names_revision(const TemplateBinding& binding, std::string_view theme_id, std::string_view revision_id) {
  return binding.theme_id && binding.theme_revision_id && *binding.theme_id == theme_id &&
         *binding.theme_revision_id == revision_id;
}

}  // namespace

CommandResult apply(Deck& deck, const cmd::SetLanguage& c, ElementHook& hook) {
  if (!is_valid_language_tag(c.language)) return std::unexpected(command_error::InvalidLanguage{c.language});
  std::string old_language = std::exchange(deck.language, c.language);
  const bool old_local_only = std::exchange(deck.language_local_only, false);
  cmd::RestoreLanguage plain{old_language, old_local_only};
  auto change = decimal_separator_change(old_language, c.language);
  if (!change) return plain;
  const auto& [old_separator, new_separator] = *change;

  struct Recorded {
    std::size_t position;
    std::optional<SlideTemplate> template_value;
    std::vector<Element> elements;
  };
  std::vector<Recorded> recorded;
  auto put_back = [&] {
    for (Recorded& r : recorded) {
      deck.slides[r.position].template_binding = std::move(r.template_value);
      deck.slides[r.position].elements = std::move(r.elements);
    }
    deck.language = std::move(old_language);
    deck.language_local_only = old_local_only;
  };
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    Slide& slide = deck.slides[i];
    auto context = resolve_template_context(deck, slide);
    const bool has_context = context.has_value();
    if (!slide_uses_decimal_separator(slide, old_separator, new_separator, has_context)) continue;
    recorded.push_back(Recorded{i, slide.template_binding, slide.elements});
    const auto replaced = replace_chart_decimal_separator(slide, old_separator, new_separator, has_context);
    if (has_context && replaced.chart_labels) {
      if (auto error = regenerate_slide(slide, *context->tmpl, context->theme, hook)) {
        put_back();
        return std::unexpected(std::move(*error));
      }
    }
  }
  if (recorded.empty()) return plain;
  cmd::Batch inverse;
  inverse.commands.reserve(recorded.size() + 1);
  inverse.commands.emplace_back(std::move(plain));
  for (Recorded& r : recorded) {
    inverse.commands.emplace_back(
        cmd::RestoreTemplateState{deck.slides[r.position].id, std::move(r.template_value), std::move(r.elements)});
  }
  return inverse;
}

CommandResult apply(Deck& deck, const cmd::RestoreLanguage& c, ElementHook&) {
  // Read from a patch this is outside input like any language change, so it
  // gets the same check.
  if (!is_valid_language_tag(c.language)) return std::unexpected(command_error::InvalidLanguage{c.language});
  return cmd::RestoreLanguage{std::exchange(deck.language, c.language),
                              std::exchange(deck.language_local_only, c.language_local_only)};
}

CommandResult apply(Deck& deck, const cmd::SetTheme& c, ElementHook& hook) {
  if (auto error = check_active_revision(deck)) return std::unexpected(std::move(*error));
  if (auto problem = validate_theme(c.theme)) {
    return std::unexpected(command_error::InvalidTheme{std::move(*problem)});
  }
  const std::string& active_theme = *deck.active_theme_id;
  const std::string& active_revision = *deck.active_theme_revision_id;
  auto revision = std::ranges::find_if(deck.theme_revisions, [&](const ThemeSnapshot& s) {
    return s.theme_id == active_theme && s.revision_id == active_revision;
  });

  struct Selected {
    std::size_t position;
    const Template* tmpl;
    std::vector<Element> elements;
  };
  std::vector<Selected> selected;
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    const TemplateBinding* binding = binding_of(deck.slides[i]);
    if (!binding) continue;
    const bool follows_active =
        names_revision(*binding, active_theme, active_revision) || (!binding->theme_id && !binding->theme_revision_id);
    if (!follows_active) continue;
    const Template* tmpl = find_deck_template(deck.templates, binding->pack, binding->id);
    if (!tmpl) continue;
    selected.push_back(Selected{i, tmpl, deck.slides[i].elements});
  }

  Theme kept_theme = std::exchange(deck.theme, c.theme);
  Theme kept_style = std::exchange(revision->style, c.theme);
  for (const Selected& s : selected) {
    if (auto error = regenerate_slide(deck.slides[s.position], *s.tmpl, c.theme, hook)) {
      deck.theme = std::move(kept_theme);
      revision->style = std::move(kept_style);
      for (Selected& back : selected) deck.slides[back.position].elements = std::move(back.elements);
      return std::unexpected(std::move(*error));
    }
  }
  return cmd::SetTheme{std::move(kept_theme)};
}

CommandResult apply(Deck& deck, const cmd::UpsertThemeRevision& c, ElementHook&) {
  const auto& snapshot = c.snapshot;
  auto found = std::ranges::find_if(deck.theme_revisions, [&](const ThemeSnapshot& s) {
    return s.theme_id == snapshot.theme_id && s.revision_id == snapshot.revision_id;
  });
  if (found == deck.theme_revisions.end()) {
    deck.theme_revisions.push_back(snapshot);
    return cmd::RemoveThemeRevision{snapshot.theme_id, snapshot.revision_id};
  }
  ThemeSnapshot replaced = std::exchange(*found, snapshot);
  if (deck.active_theme_id && deck.active_theme_revision_id && *deck.active_theme_id == snapshot.theme_id &&
      *deck.active_theme_revision_id == snapshot.revision_id) {
    deck.theme = snapshot.style;
  }
  return cmd::UpsertThemeRevision{std::move(replaced)};
}

CommandResult apply(Deck& deck, const cmd::RemoveThemeRevision& c, ElementHook&) {
  auto found = std::ranges::find_if(deck.theme_revisions, [&](const ThemeSnapshot& s) {
    return s.theme_id == c.theme_id && s.revision_id == c.revision_id;
  });
  if (found == deck.theme_revisions.end()) {
    return std::unexpected(command_error::ThemeRevisionNotFound{c.theme_id, c.revision_id});
  }
  const bool active = deck.active_theme_id && deck.active_theme_revision_id && *deck.active_theme_id == c.theme_id &&
                      *deck.active_theme_revision_id == c.revision_id;
  const bool referenced = std::ranges::any_of(deck.slides, [&](const Slide& slide) {
    const TemplateBinding* binding = binding_of(slide);
    return binding && names_revision(*binding, c.theme_id, c.revision_id);
  });
  if (active || referenced) return std::unexpected(command_error::ThemeRevisionInUse{c.theme_id, c.revision_id});
  ThemeSnapshot removed = std::move(*found);
  deck.theme_revisions.erase(found);
  return cmd::UpsertThemeRevision{std::move(removed)};
}

CommandResult apply(Deck& deck, const cmd::SetActiveTheme& c, ElementHook&) {
  const ThemeSnapshot* target = find_theme_revision(deck, c.theme_id, c.revision_id);
  if (!target) return std::unexpected(command_error::ThemeRevisionNotFound{c.theme_id, c.revision_id});
  if (auto error = check_active_revision(deck)) return std::unexpected(std::move(*error));
  Theme style = target->style;
  deck.theme = std::move(style);
  cmd::SetActiveTheme inverse{std::exchange(*deck.active_theme_id, c.theme_id),
                              std::exchange(*deck.active_theme_revision_id, c.revision_id)};
  return inverse;
}

}  // namespace lumivale::core::template_commands
