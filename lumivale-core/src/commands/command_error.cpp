// The texts of `CommandError` and its comparison, apart from the commands' special members.
#include <array>
#include <type_traits>

#include <fmt/format.h>

#include "lumivale/core/commands/command.hpp"

namespace lumivale::core {

namespace {

std::string pair_text(const std::string& theme_id, const std::string& revision_id) {
  return theme_id + "/" + revision_id;
}

}  // namespace

std::string CommandError::display() const {
  using namespace command_error;
  return std::visit(
      [](const auto& e) -> std::string {
        using E = std::remove_cvref_t<decltype(e)>;
        if constexpr (std::is_same_v<E, SlideNotFound>) {
          return "slide not found: " + core::debug(e.slide);
        } else if constexpr (std::is_same_v<E, ElementNotFound>) {
          return "element not found: " + core::debug(e.element);
        } else if constexpr (std::is_same_v<E, TemplateNotBound>) {
          return "slide " + core::debug(e.slide) + " has no interpretable template binding";
        } else if constexpr (std::is_same_v<E, TemplateNotFound>) {
          return "template not found in the deck store: " + e.pack + "/" + e.id;
        } else if constexpr (std::is_same_v<E, ElementNotBound>) {
          return "element " + core::debug(e.element) + " is not bound to a template";
        } else if constexpr (std::is_same_v<E, Regenerate>) {
          return "template regeneration failed: " + e.error.display();
        } else if constexpr (std::is_same_v<E, ThemeRevisionNotFound>) {
          return "theme revision not found: " + pair_text(e.theme_id, e.revision_id);
        } else if constexpr (std::is_same_v<E, ThemeRevisionInUse>) {
          return "theme revision is active or referenced: " + pair_text(e.theme_id, e.revision_id);
        } else if constexpr (std::is_same_v<E, InvalidLanguage>) {
          return "invalid language tag: " + e.tag;
        } else if constexpr (std::is_same_v<E, InvalidBackgroundImage>) {
          return e.error.display();
        } else if constexpr (std::is_same_v<E, DuplicateSlide>) {
          return "slide already exists: " + core::debug(e.slide);
        } else if constexpr (std::is_same_v<E, DuplicateElement>) {
          return "element already exists on the slide: " + core::debug(e.element);
        } else {
          static_assert(std::is_same_v<E, InvalidTheme>);
          return "invalid theme: " + e.error.display();
        }
      },
      static_cast<const variant&>(*this));
}

std::string CommandError::debug() const {
  static constexpr std::array<std::string_view, std::variant_size_v<variant>> names = {
      "SlideNotFound",  "ElementNotFound",       "TemplateNotBound",   "TemplateNotFound", "ElementNotBound",
      "Regenerate",     "ThemeRevisionNotFound", "ThemeRevisionInUse", "InvalidLanguage",  "InvalidBackgroundImage",
      "DuplicateSlide", "DuplicateElement",      "InvalidTheme"};
  return fmt::format("{}({})", names[index()], display());
}

std::optional<CommandError> validate_background_image(const BackgroundImage& image) {
  if (auto error = check_background_image(image)) return command_error::InvalidBackgroundImage{std::move(*error)};
  return std::nullopt;
}

bool operator==(const CommandError&, const CommandError&) = default;

}  // namespace lumivale::core
