#include "lumivale/core/model/values.hpp"

#include <algorithm>
#include <cmath>

#include "lumivale/base/hex.hpp"
#include "lumivale/crypto/sha256.hpp"

namespace lumivale::core {

std::string_view display(PageOrientation orientation) {
  return orientation == PageOrientation::Portrait ? "portrait" : "landscape";
}

std::string debug(const SlideId& id) { return "SlideId(Ulid(" + ulid::to_decimal(id.value) + "))"; }
std::string debug(const ElementId& id) { return "ElementId(Ulid(" + ulid::to_decimal(id.value) + "))"; }

SlideId new_slide_id() { return SlideId{ulid::generate()}; }
ElementId new_element_id() { return ElementId{ulid::generate()}; }
Ulid new_deck_id() { return ulid::generate(); }

std::optional<Color> parse_hex_color(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  std::uint8_t channels[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int high = base::hex_digit_value(text[i]);
    int low = base::hex_digit_value(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string color_to_hex(const Color& color) {
  std::string text = "#";
  auto push = [&](std::uint8_t channel) { base::append_hex(text, channel, base::upper_hex_digits); };
  push(color.r);
  push(color.g);
  push(color.b);
  if (color.a != 255) push(color.a);
  return text;
}

Color color_with_opacity(const Color& color, float opacity) {
  if (opacity >= 1.0f) return color;
  Color faded = color;
  if (std::isnan(opacity)) {
    faded.a = 0;
    return faded;
  }
  float alpha = std::round(std::max(opacity, 0.0f) * static_cast<float>(color.a));
  faded.a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 255.0f));
  return faded;
}

SlideSizePreset slide_size_preset(double width, double height) {
  auto within = [](double value, double low, double high) { return value >= low && value <= high; };
  if (within(width, 1919.99, 1920.01) && within(height, 1079.99, 1080.01)) {
    return SlideSizePreset::Widescreen;
  }
  if (within(width, 595.27, 595.29) && within(height, 841.88, 841.9)) {
    return SlideSizePreset::A4Portrait;
  }
  return SlideSizePreset::Custom;
}

PageOrientation page_orientation(double width, double height) {
  return width < height ? PageOrientation::Portrait : PageOrientation::Landscape;
}

bool is_slug(std::string_view text) {
  if (text.empty() || text.size() > 32) return false;
  if (text.front() == '-' || text.back() == '-') return false;
  char previous = 0;
  for (char c : text) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!allowed || (c == '-' && previous == '-')) return false;
    previous = c;
  }
  return true;
}

ElementId template_element_id(const SlideId& slide, std::string_view template_key) {
  std::uint8_t slide_bytes[17];
  for (int i = 0; i < 8; ++i) {
    slide_bytes[i] = static_cast<std::uint8_t>(slide.value.high >> (56 - 8 * i));
    slide_bytes[8 + i] = static_cast<std::uint8_t>(slide.value.low >> (56 - 8 * i));
  }
  slide_bytes[16] = 0;  // separates the id from the key
  auto digest = crypto::Sha256()
                    .update(std::string_view("lumivale/tpl-id/v1"))
                    .update(std::span<const std::uint8_t>(slide_bytes))
                    .update(template_key)
                    .finish();
  unsigned char first[16];
  std::copy_n(digest.begin(), 16, first);
  return ElementId{ulid::from_bytes(first)};
}

}  // namespace lumivale::core
