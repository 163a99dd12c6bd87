#include "lumivale/core/commands/command.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <type_traits>

#include <fmt/format.h>

namespace lumivale::core {
namespace {

// The shortest digits that read back as the same 32-bit float, written out
// without an exponent: 1.5 -> "1.5", 2.0 -> "2", 1e20 -> "100000000000000000000".
std::string shortest_decimal(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  std::array<char, 64> buffer{};
  auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
  if (error != std::errc()) return fmt::format("{}", value);
  std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  std::string out;
  if (text.front() == '-') {
    out = "-";
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  std::string_view exponent = text.substr(e + 1);
  if (exponent.front() == '+') exponent.remove_prefix(1);
  int power = 0;
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), power);
  // The decimal point stands after `point` digits.
  const int point = power + 1;
  const int count = static_cast<int>(digits.size());
  if (point <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (point >= count) {
    out += digits + std::string(static_cast<std::size_t>(point - count), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

std::string pair_text(const std::string& theme_id, const std::string& revision_id) {
  return theme_id + "/" + revision_id;
}

}  // namespace

std::string_view command_op(const Command& command) {
  return std::visit([](const auto& held) { return std::remove_cvref_t<decltype(held)>::op; },
                    static_cast<const Command::variant&>(command));
}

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
          return "template regeneration failed: " + e.message;
        } else if constexpr (std::is_same_v<E, ThemeRevisionNotFound>) {
          return "theme revision not found: " + pair_text(e.theme_id, e.revision_id);
        } else if constexpr (std::is_same_v<E, ThemeRevisionInUse>) {
          return "theme revision is active or referenced: " + pair_text(e.theme_id, e.revision_id);
        } else if constexpr (std::is_same_v<E, InvalidLanguage>) {
          return "invalid language tag: " + e.tag;
        } else if constexpr (std::is_same_v<E, InvalidBackgroundImage>) {
          return e.message;
        } else if constexpr (std::is_same_v<E, DuplicateSlide>) {
          return "slide already exists: " + core::debug(e.slide);
        } else if constexpr (std::is_same_v<E, DuplicateElement>) {
          return "element already exists on the slide: " + core::debug(e.element);
        } else {
          static_assert(std::is_same_v<E, InvalidTheme>);
          return "invalid theme: " + e.message;
        }
      },
      static_cast<const variant&>(*this));
}

std::string CommandError::debug() const {
  static constexpr std::array<std::string_view, std::variant_size_v<variant>> names = {
      "SlideNotFound",         "ElementNotFound",    "TemplateNotBound", "TemplateNotFound",
      "ElementNotBound",       "Regenerate",         "ThemeRevisionNotFound", "ThemeRevisionInUse",
      "InvalidLanguage",       "InvalidBackgroundImage", "DuplicateSlide", "DuplicateElement",
      "InvalidTheme"};
  return fmt::format("{}({})", names[index()], display());
}

std::string fmt_command_error(const CommandError& error) { return error.display(); }

std::optional<CommandError> validate_background_image(const BackgroundImage& image) {
  if (!image.asset.starts_with("assets/") || !is_safe_asset_path(image.asset)) {
    return command_error::InvalidBackgroundImage{"background image asset \"" + image.asset +
                                                 "\" must be a path under assets/"};
  }
  if (!(std::isfinite(image.opacity) && image.opacity >= 0.0f && image.opacity <= 1.0f)) {
    return command_error::InvalidBackgroundImage{"background image opacity " + shortest_decimal(image.opacity) +
                                                 " is outside 0..1"};
  }
  return std::nullopt;
}

}  // namespace lumivale::core
