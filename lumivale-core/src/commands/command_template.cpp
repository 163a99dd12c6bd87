#include "command_template.hpp"

#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>

#include "command_template_context.hpp"
#include "lumivale/base/try.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/core/templates/template_instantiate.hpp"

namespace lumivale::core::template_commands {
namespace {

constexpr std::string_view missing = "<missing>";

CommandError theme_not_found(const BindingThemeError& error) {
  return command_error::ThemeRevisionNotFound{or_missing(error.theme_id), or_missing(error.revision_id)};
}

std::expected<std::size_t, CommandError> find_slide(const Deck& deck, const SlideId& id) {
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    if (deck.slides[i].id == id) return i;
  }
  return std::unexpected(command_error::SlideNotFound{id});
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

}  // namespace

std::string or_missing(const std::optional<std::string>& text) { return text ? *text : std::string(missing); }

std::optional<CommandError> regenerate_slide(Slide& slide, const Template& tmpl, const Theme& theme,
                                             ElementHook& hook) {
  auto made = instantiate_template(slide, tmpl, theme, hook);
  if (!made) return command_error::Regenerate{std::move(made.error())};
  slide.elements = std::move(made->elements);
  return std::nullopt;
}

TemplateBinding* binding_of(Slide& slide) {
  return slide.template_binding ? slide.template_binding->binding() : nullptr;
}
const TemplateBinding* binding_of(const Slide& slide) {
  return slide.template_binding ? slide.template_binding->binding() : nullptr;
}

std::expected<Context, CommandError> resolve_template_context(const Deck& deck, const Slide& slide) {
  const TemplateBinding* binding = binding_of(slide);
  if (!binding) return std::unexpected(command_error::TemplateNotBound{slide.id});
  const Template* tmpl = find_deck_template(deck.templates, binding->pack, binding->id);
  if (!tmpl) return std::unexpected(command_error::TemplateNotFound{binding->pack, binding->id});
  auto theme = resolve_binding_theme(deck, *binding);
  if (!theme) return std::unexpected(theme_not_found(theme.error()));
  return Context{tmpl, **theme};
}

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

}  // namespace lumivale::core::template_commands
