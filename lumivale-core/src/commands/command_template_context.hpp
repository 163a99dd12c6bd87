// What the template commands and the language and theme commands share: a
// slide's binding and the template and theme that rebuild it.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "lumivale/core/commands/command.hpp"

namespace lumivale::core::template_commands {

// The text, or "<missing>".
std::string or_missing(const std::optional<std::string>& text);
// Replaces the slide's elements by a fresh instantiation; on failure the
// slide is as it was.
std::optional<CommandError> regenerate_slide(Slide& slide, const Template& tmpl, const Theme& theme, ElementHook& hook);

TemplateBinding* binding_of(Slide& slide);
const TemplateBinding* binding_of(const Slide& slide);

// What rebuilding a slide needs. The template is immutable in the store and no
// command here changes the store, so a pointer is as good as a copy.
struct Context {
  const Template* tmpl = nullptr;
  Theme theme;
};

std::expected<Context, CommandError> resolve_template_context(const Deck& deck, const Slide& slide);

}  // namespace lumivale::core::template_commands
