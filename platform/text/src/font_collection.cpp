#include "lumivale/text/font_collection.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>

#include <unicode/uchar.h>

#include "lumivale/base/ascii.hpp"
#include "lumivale/text/font.hpp"
#include "lumivale/text/font_file.hpp"
#include "lumivale/text/variation.hpp"
#include "system_fonts.hpp"

namespace lumivale::text {
namespace {

constexpr std::string_view generic_keywords[generic_family_count] = {
    "serif",         "sans-serif",   "monospace",  "cursive", "fantasy", "system-ui", "ui-serif",
    "ui-sans-serif", "ui-monospace", "ui-rounded", "emoji",   "math",    "fangsong",
};

// The oblique angle CSS gives a synthesised italic.
constexpr float synthetic_angle = 14.0f;

float width_of_class(std::uint16_t width_class) {
  constexpr float widths[] = {0.5f, 0.625f, 0.75f, 0.875f, 1.0f, 1.125f, 1.25f, 1.5f, 2.0f};
  return width_class >= 1 && width_class <= 9 ? widths[width_class - 1] : 1.0f;
}

struct RegisteredFamily {
  FamilyId id = 0;
  std::string name;
  std::vector<FaceEntry> faces;
};

// Reads one face of a registered file; nothing when it cannot be used.
std::optional<std::pair<std::string, FaceEntry>> read_registered_face(const blob::Blob& data, std::uint32_t index,
                                                                      const FontOverrides& overrides) {
  const FontData font{data, index};
  if (!Font::open(font)) return std::nullopt;
  auto facts = read_face_facts(font);
  if (!facts) return std::nullopt;
  std::optional<std::string> name = overrides.family;
  if (!name) name = face_name(font, 16);
  if (!name) name = face_name(font, 1);
  if (!name || name->empty()) return std::nullopt;
  FaceEntry face;
  face.info.source = data;
  face.info.index = index;
  if (facts->os2) {
    const std::uint16_t selection = facts->os2->fs_selection;
    face.info.style = (selection & 0x0001)   ? FontStyle::Italic
                      : (selection & 0x0200) ? FontStyle::Oblique
                                             : FontStyle::Normal;
    if (facts->os2->weight_class >= 1 && facts->os2->weight_class <= 1000) {
      face.info.weight = float(facts->os2->weight_class);
    }
    face.info.width = width_of_class(facts->os2->width_class);
  }
  face.weight_min = face.weight_max = face.info.weight;
  for (const auto& axis : facts->axes) {
    const float minimum = float(axis.minimum) / 65536.0f;
    const float maximum = float(axis.maximum) / 65536.0f;
    if (axis.tag == tag("wght") && minimum <= maximum) {
      face.weight_min = minimum;
      face.weight_max = maximum;
      face.variable = true;
    }
    if (axis.tag == tag("ital") && maximum >= 1.0f) face.italic_axis = true;
    if (axis.tag == tag("slnt") && minimum < 0.0f) face.slant_axis = true;
  }
  if (overrides.style) face.info.style = *overrides.style;
  if (overrides.width) face.info.width = *overrides.width;
  if (overrides.weight) {
    face.info.weight = *overrides.weight;
    if (!face.variable) face.weight_min = face.weight_max = *overrides.weight;
  }
  return std::pair{std::move(*name), std::move(face)};
}

bool serves_style(const FaceEntry& face, FontStyle style) {
  if (face.info.style == style) return true;
  if (face.info.style != FontStyle::Normal) return false;
  return (style == FontStyle::Italic && face.italic_axis) || (style == FontStyle::Oblique && face.slant_axis);
}

// CSS Fonts 4 font matching, steps for width, style and weight.
std::size_t choose_face(std::span<const FaceEntry> faces, const FontQuery& query) {
  std::vector<std::size_t> candidates(faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) candidates[i] = i;

  // Width: narrower first when the wanted width is normal or narrower, wider first otherwise.
  const float wanted_width = query.width;
  std::optional<float> best_width;
  auto width_rank = [&](float width) {
    const bool first_side = wanted_width <= 1.0f ? width <= wanted_width : width >= wanted_width;
    return std::pair{first_side ? 0 : 1, std::abs(width - wanted_width)};
  };
  for (std::size_t i : candidates) {
    if (!best_width || width_rank(faces[i].info.width) < width_rank(*best_width)) best_width = faces[i].info.width;
  }
  std::erase_if(candidates, [&](std::size_t i) { return faces[i].info.width != *best_width; });

  // Style.
  std::array<FontStyle, 3> order{};
  switch (query.style) {
    case FontStyle::Italic:
      order = {FontStyle::Italic, FontStyle::Oblique, FontStyle::Normal};
      break;
    case FontStyle::Oblique:
      order = {FontStyle::Oblique, FontStyle::Italic, FontStyle::Normal};
      break;
    case FontStyle::Normal:
      order = {FontStyle::Normal, FontStyle::Oblique, FontStyle::Italic};
      break;
  }
  for (FontStyle style : order) {
    if (std::any_of(candidates.begin(), candidates.end(),
                    [&](std::size_t i) { return serves_style(faces[i], style); })) {
      std::erase_if(candidates, [&](std::size_t i) { return !serves_style(faces[i], style); });
      break;
    }
  }

  // Weight: a face whose range holds it, else the nearest in the CSS order.
  const float wanted = query.weight;
  auto weight_rank = [&](const FaceEntry& face) -> std::pair<int, float> {
    if (face.weight_min <= wanted && wanted <= face.weight_max) return {0, 0.0f};
    const bool above = face.weight_min > wanted;
    const float distance = above ? face.weight_min - wanted : wanted - face.weight_max;
    if (wanted >= 400.0f && wanted <= 500.0f) {
      if (above && face.weight_min <= 500.0f) return {1, distance};
      if (!above) return {2, distance};
      return {3, distance};
    }
    if (wanted < 400.0f) return {above ? 2 : 1, distance};
    return {above ? 1 : 2, distance};
  };
  std::size_t best = candidates.front();
  for (std::size_t i : candidates) {
    if (weight_rank(faces[i]) < weight_rank(faces[best])) best = i;
  }
  return best;
}

}  // namespace

std::string_view generic_family_keyword(GenericFamily family) {
  return generic_keywords[static_cast<std::size_t>(family)];
}

std::optional<GenericFamily> parse_generic_family(std::string_view keyword) {
  for (std::size_t i = 0; i < generic_family_count; ++i) {
    if (generic_keywords[i] == keyword) return static_cast<GenericFamily>(i);
  }
  return std::nullopt;
}

// Revisions of every collection come from one counter, so that no two
// collections, nor two states of one, share a value.
std::uint64_t next_revision() {
  static std::atomic<std::uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

struct FontCollection::State {
  const SystemFonts* system = nullptr;
  std::vector<RegisteredFamily> registered;
  std::uint64_t revision = next_revision();

  const RegisteredFamily* registered_named(std::string_view name) const {
    for (const auto& family : registered) {
      if (base::equals_ignoring_ascii_case(family.name, name)) return &family;
    }
    return nullptr;
  }
  const SystemFamily* system_named(std::string_view name) const {
    if (!system) return nullptr;
    auto found = system->by_name.find(base::ascii_lowercase(name));
    return found == system->by_name.end() ? nullptr : &system->families[found->second];
  }
  // The faces of a family by id, and its name.
  std::optional<std::pair<std::string_view, std::span<const FaceEntry>>> faces_of(FamilyId id) const {
    for (const auto& family : registered) {
      if (family.id == id) return std::pair{std::string_view(family.name), std::span<const FaceEntry>(family.faces)};
    }
    if (system) {
      for (const auto& family : system->families) {
        if (family.id == id) {
          return std::pair{std::string_view(family.names.front()), std::span<const FaceEntry>(family.faces)};
        }
      }
    }
    return std::nullopt;
  }
};

FontCollection::FontCollection(Options options) : state_(std::make_unique<State>()) {
  if (options.system_fonts) state_->system = &system_fonts();
}
FontCollection::FontCollection(FontCollection&&) noexcept = default;
FontCollection& FontCollection::operator=(FontCollection&&) noexcept = default;
FontCollection::~FontCollection() = default;

std::vector<FamilyId> FontCollection::register_font_data(const blob::Blob& data, const FontOverrides& overrides) {
  std::vector<FamilyId> ids;
  const std::uint32_t faces = face_count(data.bytes());
  for (std::uint32_t index = 0; index < faces; ++index) {
    auto face = read_registered_face(data, index, overrides);
    if (!face) continue;
    auto* family = const_cast<RegisteredFamily*>(state_->registered_named(face->first));
    if (!family) {
      state_->registered.push_back({next_family_id(), face->first, {}});
      family = &state_->registered.back();
    }
    family->faces.push_back(std::move(face->second));
    state_->revision = next_revision();
    if (std::find(ids.begin(), ids.end(), family->id) == ids.end()) ids.push_back(family->id);
  }
  return ids;
}

void FontCollection::remove_registered() {
  state_->registered.clear();
  state_->revision = next_revision();
}

std::uint64_t FontCollection::revision() const { return state_->revision; }

bool FontCollection::remove_face(FamilyId id, float width, FontStyle style, float weight) {
  for (auto it = state_->registered.begin(); it != state_->registered.end(); ++it) {
    if (it->id != id) continue;
    const auto removed = std::erase_if(it->faces, [&](const FaceEntry& face) {
      return face.info.width == width && face.info.style == style && face.info.weight == weight;
    });
    if (it->faces.empty()) state_->registered.erase(it);
    if (removed > 0) state_->revision = next_revision();
    return removed > 0;
  }
  return false;
}

std::vector<std::string> FontCollection::family_names() const {
  std::vector<std::string> names;
  for (const auto& family : state_->registered) names.push_back(family.name);
  if (state_->system) {
    for (const auto& family : state_->system->families) {
      for (const auto& name : family.names) {
        if (!state_->registered_named(name)) names.push_back(name);
      }
    }
  }
  return names;
}

std::optional<FamilyInfo> FontCollection::family(FamilyId id) const {
  auto found = state_->faces_of(id);
  if (!found) return std::nullopt;
  FamilyInfo info{id, std::string(found->first), {}, false};
  info.registered = std::any_of(state_->registered.begin(), state_->registered.end(),
                                [&](const RegisteredFamily& family) { return family.id == id; });
  for (const auto& face : found->second) info.faces.push_back(face.info);
  return info;
}

std::optional<FamilyId> FontCollection::family_id(std::string_view name) const {
  if (const auto* family = state_->registered_named(name)) return family->id;
  if (const auto* family = state_->system_named(name)) return family->id;
  return std::nullopt;
}

std::optional<FamilyInfo> FontCollection::family_by_name(std::string_view name) const {
  auto id = family_id(name);
  if (!id) return std::nullopt;
  return family(*id);
}

std::optional<FamilyId> FontCollection::generic_family(GenericFamily generic) const {
  if (!state_->system) return std::nullopt;
  const auto& name = state_->system->generics[static_cast<std::size_t>(generic)];
  if (!name) return std::nullopt;
  return family_id(*name);
}

std::optional<FontData> FontCollection::face_data(const FaceInfo& face) const {
  if (const auto* data = std::get_if<blob::Blob>(&face.source)) return FontData{*data, face.index};
  auto file = system_font_file(std::get<std::string>(face.source));
  if (!file) return std::nullopt;
  return FontData{*file, face.index};
}

std::optional<FontMatch> FontCollection::match(FamilyId id, const FontQuery& query) const {
  auto found = state_->faces_of(id);
  if (!found || found->second.empty()) return std::nullopt;
  const std::size_t chosen = choose_face(found->second, query);
  FaceEntry face = found->second[chosen];
  auto data = face_data(face.info);
  if (!data) return std::nullopt;
  FontMatch result{id, chosen, *data, {}, std::nullopt};
  auto facts = read_face_facts(*data);
  std::vector<AxisValue> settings;
  if (facts) {
    for (const auto& axis : facts->axes) {
      const float maximum = float(axis.maximum) / 65536.0f;
      const float minimum = float(axis.minimum) / 65536.0f;
      if (axis.tag == tag("ital") && maximum >= 1.0f) face.italic_axis = true;
      if (axis.tag == tag("slnt") && minimum < 0.0f) face.slant_axis = true;
      if (axis.tag == tag("wght")) settings.push_back({axis.tag, query.weight});
    }
  }
  const bool slanted = query.style != FontStyle::Normal;
  if (slanted && face.info.style == FontStyle::Normal) {
    if (face.italic_axis && (query.style == FontStyle::Italic || !face.slant_axis)) {
      settings.push_back({tag("ital"), 1.0f});
    } else if (face.slant_axis) {
      settings.push_back({tag("slnt"), -synthetic_angle});
    } else {
      result.synthetic_oblique = synthetic_angle;
    }
  }
  if (facts && !facts->axes.empty()) result.coords = normalize_variation_location(*data, settings);
  return result;
}

std::optional<FontMatch> FontCollection::match_character(std::span<const FamilyChoice> families, char32_t c,
                                                         const FontQuery& query) const {
  std::vector<FamilyId> tried;
  auto try_family = [&](std::optional<FamilyId> id) -> std::optional<FontMatch> {
    if (!id || std::find(tried.begin(), tried.end(), *id) != tried.end()) return std::nullopt;
    tried.push_back(*id);
    auto matched = match(*id, query);
    if (!matched) return std::nullopt;
    auto font = Font::open(matched->font);
    if (!font || !font->glyph_for(c)) return std::nullopt;
    return matched;
  };
  // A character shown as emoji by default takes the emoji family first, even
  // where a listed family has a monochrome glyph for it.
  if (u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION)) {
    if (auto found = try_family(generic_family(GenericFamily::Emoji))) return found;
  }
  for (const auto& choice : families) {
    const auto* generic = std::get_if<GenericFamily>(&choice);
    if (auto found = try_family(generic ? generic_family(*generic) : std::get<FamilyId>(choice))) return found;
  }
  if (auto found = try_family(generic_family(GenericFamily::SansSerif))) return found;
  if (!state_->system) return std::nullopt;
  auto covering = system_family_covering(c);
  if (!covering) return std::nullopt;
  return try_family(family_id(*covering));
}

}  // namespace lumivale::text
