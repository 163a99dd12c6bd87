// The commands that touch a slide's template binding, the deck's language or
// its themes. Most of them rebuild slides from their templates, which can fail
// after the deck has changed: each then puts back what it changed.
#pragma once

#include "lumivale/core/commands/command.hpp"

namespace lumivale::core::template_commands {

CommandResult apply(Deck& deck, const cmd::SetSlotValue& c, ElementHook& hook);
CommandResult apply(Deck& deck, const cmd::SetOverride& c, ElementHook& hook);
CommandResult apply(Deck& deck, const cmd::SetOverrides& c, ElementHook& hook);
CommandResult apply(Deck& deck, const cmd::ClearOverrides& c, ElementHook& hook);
CommandResult apply(Deck& deck, const cmd::DetachTemplate& c, ElementHook& hook);
CommandResult apply(Deck& deck, const cmd::ApplyTemplate& c, ElementHook& hook);
CommandResult apply(Deck& deck, const cmd::RestoreTemplateState& c, ElementHook& hook);
CommandResult apply(Deck& deck, const cmd::SetLanguage& c, ElementHook& hook);
CommandResult apply(Deck& deck, const cmd::RestoreLanguage& c, ElementHook& hook);
CommandResult apply(Deck& deck, const cmd::SetTheme& c, ElementHook& hook);
CommandResult apply(Deck& deck, const cmd::UpsertThemeRevision& c, ElementHook& hook);
CommandResult apply(Deck& deck, const cmd::RemoveThemeRevision& c, ElementHook& hook);
CommandResult apply(Deck& deck, const cmd::SetActiveTheme& c, ElementHook& hook);

}  // namespace lumivale::core::template_commands
