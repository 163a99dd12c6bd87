#include "command_template.hpp"

#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>

#include "lumivale/base/try.hpp"
#include "lumivale/core/commands/decimal_separator.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"
#include "lumivale/core/text/language.hpp"

namespace lumivale::core::template_commands {
namespace {

constexpr std::string_view missing = "<missing>";

std::string or_missing(const std::optional<std::string>& text) { return text ? *text : std::string(missing); }

CommandError theme_not_found(const BindingThemeError& error) {
  return command_error::ThemeRevisionNotFound{or_missing(error.theme_id), or_missing(error.revision_id)};
}

std::expected<std::size_t, CommandError> find_slide(const Deck& deck, const SlideId& id) {
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    if (deck.slides[i].id == id) return i;
  }
  return std::unexpected(command_error::SlideNotFound{id});
}

TemplateBinding* binding_of(Slide& slide) {
  return slide.template_binding ? slide.template_binding->binding() : nullptr;
}
const TemplateBinding* binding_of(const Slide& slide) {
  return slide.template_binding ? slide.template_binding->binding() : nullptr;
}

// What rebuilding a slide needs. The template is immutable in the store and no
// command here changes the store, so a pointer is as good as a copy.
struct Context {
  const Template* tmpl = nullptr;
  Theme theme;
};

std::expected<Context, CommandError> resolve_template_context(const Deck& deck, const Slide& slide) {
  const TemplateBinding* binding = binding_of(slide);
  if (!binding) return std::unexpected(command_error::TemplateNotBound{slide.id});
  const Template* tmpl = find_deck_template(deck.templates, binding->pack, binding->id);
  if (!tmpl) return std::unexpected(command_error::TemplateNotFound{binding->pack, binding->id});
  auto theme = resolve_binding_theme(deck, *binding);
  if (!theme) return std::unexpected(theme_not_found(theme.error()));
  return Context{tmpl, **theme};
}

// Replaces the slide's elements by a fresh instantiation; on failure the
// slide is as it was.
std::optional<CommandError> regenerate_slide(Slide& slide, const Template& tmpl, const Theme& theme,
                                             ElementHook& hook) {
  auto made = instantiate_template(slide, tmpl, theme, hook);
  if (!made) return command_error::Regenerate{std::move(made.error())};
  slide.elements = std::move(made->elements);
  return std::nullopt;
}

bool same_target(const Override& a, const Override& b) {
  if (const auto* da = std::get_if<DeleteOverride>(&a)) {
    const auto* db = std::get_if<DeleteOverride>(&b);
    return db && db->key == da->key;
  }
  const auto& pa = std::get<PropOverride>(a);
  const auto* pb = std::get_if<PropOverride>(&b);
  return pb && pb->key == pa.key && pb->prop == pa.prop;
}

const std::string& override_key(const Override& o) {
  return std::visit([](const auto& held) -> const std::string& { return held.key; },
                    static_cast<const Override::variant&>(o));
}

// Installs a new override list on a bound slide and rebuilds it; the inverse
// puts the old list back.
CommandResult change_overrides(Deck& deck, const SlideId& slide_id, ElementHook& hook, auto&& make_list) {
  auto k = LUMIVALE_TRY(find_slide(deck, slide_id));
  Slide& slide = deck.slides[k];
  auto context = LUMIVALE_TRY(resolve_template_context(deck, slide));
  TemplateBinding& binding = *binding_of(slide);
  auto list = LUMIVALE_TRY(make_list(slide, binding.overrides));
  std::vector<Override> kept = std::exchange(binding.overrides, std::move(list));
  if (auto error = regenerate_slide(slide, *context.tmpl, context.theme, hook)) {
    binding.overrides = std::move(kept);
    return std::unexpected(std::move(*error));
  }
  return cmd::SetOverrides{slide_id, std::move(kept)};
}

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

CommandResult apply(Deck& deck, const cmd::SetSlotValue& c, ElementHook& hook) {
  auto k = LUMIVALE_TRY(find_slide(deck, c.slide));
  Slide& slide = deck.slides[k];
  auto context = LUMIVALE_TRY(resolve_template_context(deck, slide));
  auto& slots = binding_of(slide)->slots;
  std::optional<SlotValue> kept;
  if (auto it = slots.find(c.key); it != slots.end()) {
    kept = std::move(it->second);
    slots.erase(it);
  }
  if (c.value) slots.insert_or_assign(c.key, *c.value);
  if (auto error = regenerate_slide(slide, *context.tmpl, context.theme, hook)) {
    if (kept) {
      slots.insert_or_assign(c.key, *kept);
    } else {
      slots.erase(c.key);
    }
    return std::unexpected(std::move(*error));
  }
  return cmd::SetSlotValue{c.slide, c.key, std::move(kept)};
}

CommandResult apply(Deck& deck, const cmd::SetOverride& c, ElementHook& hook) {
  return change_overrides(
      deck, c.slide, hook,
      [&](const Slide&, const std::vector<Override>& current) -> std::expected<std::vector<Override>, CommandError> {
        std::vector<Override> list = current;
        auto same = std::ranges::find_if(list, [&](const Override& o) { return same_target(o, c.retouch); });
        if (same != list.end()) {
          *same = c.retouch;
        } else {
          list.push_back(c.retouch);
        }
        return list;
      });
}

CommandResult apply(Deck& deck, const cmd::SetOverrides& c, ElementHook& hook) {
  return change_overrides(
      deck, c.slide, hook,
      [&](const Slide&, const std::vector<Override>&) -> std::expected<std::vector<Override>, CommandError> {
        return c.overrides;
      });
}

CommandResult apply(Deck& deck, const cmd::ClearOverrides& c, ElementHook& hook) {
  return change_overrides(
      deck, c.slide, hook,
      [&](const Slide& slide,
          const std::vector<Override>& current) -> std::expected<std::vector<Override>, CommandError> {
        auto element = std::ranges::find_if(slide.elements, [&](const Element& e) { return e.id == c.element; });
        if (element == slide.elements.end()) {
          return std::unexpected(command_error::ElementNotFound{c.element});
        }
        if (!element->template_key) {
          return std::unexpected(command_error::ElementNotBound{c.element});
        }
        std::vector<Override> list;
        for (const Override& o : current) {
          if (override_key(o) != *element->template_key) list.push_back(o);
        }
        return list;
      });
}

CommandResult apply(Deck& deck, const cmd::DetachTemplate& c, ElementHook&) {
  auto k = LUMIVALE_TRY(find_slide(deck, c.slide));
  Slide& slide = deck.slides[k];
  if (!binding_of(slide)) return std::unexpected(command_error::TemplateNotBound{slide.id});
  cmd::RestoreTemplateState inverse{c.slide, slide.template_binding, slide.elements};
  detach_slide_template(slide);
  return inverse;
}

CommandResult apply(Deck& deck, const cmd::ApplyTemplate& c, ElementHook& hook) {
  const Template* tmpl = find_deck_template(deck.templates, c.binding.pack, c.binding.id);
  if (!tmpl) return std::unexpected(command_error::TemplateNotFound{c.binding.pack, c.binding.id});
  TemplateBinding binding = c.binding;
  if (!binding.theme_id && !binding.theme_revision_id) {
    const ThemeSnapshot* active = active_theme_revision(deck);
    if (!active) {
      return std::unexpected(command_error::ThemeRevisionNotFound{or_missing(deck.active_theme_id),
                                                                  or_missing(deck.active_theme_revision_id)});
    }
    binding.theme_id = active->theme_id;
    binding.theme_revision_id = active->revision_id;
  }
  auto theme = resolve_binding_theme(deck, binding);
  if (!theme) return std::unexpected(theme_not_found(theme.error()));
  const Theme resolved = **theme;
  auto k = LUMIVALE_TRY(find_slide(deck, c.slide));
  Slide& slide = deck.slides[k];
  cmd::RestoreTemplateState inverse{c.slide, slide.template_binding, slide.elements};
  slide.template_binding = SlideTemplate(std::move(binding));
  if (auto error = regenerate_slide(slide, *tmpl, resolved, hook)) {
    slide.template_binding = std::move(inverse.template_value);
    return std::unexpected(std::move(*error));
  }
  return inverse;
}

CommandResult apply(Deck& deck, const cmd::RestoreTemplateState& c, ElementHook&) {
  auto k = LUMIVALE_TRY(find_slide(deck, c.slide));
  // Read from a patch, the element list is outside input: an id given twice
  // would let later commands act on the wrong element.
  std::set<ElementId> ids;
  for (const Element& element : c.elements) {
    if (!ids.insert(element.id).second) return std::unexpected(command_error::DuplicateElement{element.id});
  }
  Slide& slide = deck.slides[k];
  cmd::RestoreTemplateState inverse{c.slide, std::exchange(slide.template_binding, c.template_value),
                                    std::exchange(slide.elements, c.elements)};
  return inverse;
}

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
