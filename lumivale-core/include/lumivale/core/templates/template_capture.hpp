// Between slides and templates: capturing a slide as a new user template,
// whose colours and fonts become references to the nearest theme roles so
// that it follows whatever theme it is later used with, and inventing sample
// slot values so that a template can be previewed or checked before any real
// content exists.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "lumivale/core/model/template_binding.hpp"

namespace lumivale::core {

struct Slide;
struct Template;
struct Theme;
struct ThemeColors;
struct ThemeFonts;

// The format version captured templates are written with.
inline constexpr std::string_view captured_template_format_version = "0.19.0";

// A template of the slide's size with one item per element, in slide order,
// keyed by its French kind word and its position among the captured elements
// ("texte1", "forme2", "image3", "decor4", "icone5", "tableau6"). Charts and
// kinds this version does not know are left out and take no number. The
// template has no slots; a slide with nothing to capture gives no items.
Template capture_template_from_slide(const Slide& slide, const Theme& theme, std::string_view id,
                                     std::string_view name);

// "$fonts.display", "$fonts.body" or "$fonts.mono": the first theme family
// (in that order) equal to `family` ignoring ASCII letter case, else the body.
std::string font_role_reference(std::string_view family, const ThemeFonts& fonts);

// The "$colors." reference of the theme colour nearest to `color` (squared
// distance over r, g, b and a); on a tie the earlier of background, surface,
// text, accent, positive, negative, muted and the extra colours wins. Roles
// the theme leaves out stand for the colour they fall back to.
std::string nearest_color_reference(Color color, const ThemeColors& colors);

// Sample counts stay within these, so a template declaring huge minimums
// cannot make a preview allocate millions of records.
inline constexpr std::size_t max_placeholder_items = 1000;
inline constexpr std::size_t max_placeholder_cells = 100'000;

// A sample value per slot: the capitalised key for a text slot, `min` copies
// of it for a required text list (an optional one gets none), and
// max(min, 1) records for list and data slots (field names capitalised,
// series cells "10", "20", ...), each count capped by the limits above.
std::map<std::string, SlotValue> placeholder_slot_values(const Template& tmpl);

}  // namespace lumivale::core
