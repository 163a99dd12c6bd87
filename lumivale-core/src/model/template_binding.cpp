#include "lumivale/core/model/template_binding.hpp"

#include <fmt/format.h>

namespace lumivale::core {

PropOverride new_prop_override(std::string key, std::string prop, json::Value value) {
  return PropOverride{std::move(key), std::move(prop), std::move(value)};
}

std::string BindingThemeError::display() const {
  if (kind == Kind::RevisionNotFound) {
    return fmt::format("theme revision not found: {}/{}", theme_id.value_or(""), revision_id.value_or(""));
  }
  return "template binding has an incomplete theme reference";
}

std::string BindingThemeError::debug() const {
  auto quoted = [](const std::optional<std::string>& text) {
    return text ? fmt::format("Some(\"{}\")", *text) : std::string("None");
  };
  if (kind == Kind::RevisionNotFound) {
    return fmt::format("RevisionNotFound {{ theme_id: \"{}\", revision_id: \"{}\" }}", theme_id.value_or(""),
                       revision_id.value_or(""));
  }
  return fmt::format("IncompleteReference {{ theme_id: {}, revision_id: {} }}", quoted(theme_id), quoted(revision_id));
}

}  // namespace lumivale::core
