#include "lumivale/render/text/text_context.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

#include "lumivale/base/ascii.hpp"
#include "lumivale/text/font_assets.hpp"

namespace lumivale::render {
namespace {

struct BuiltinFace {
  blob::Blob data;
  text::FontOverrides overrides;
};

struct BuiltinFile {
  std::string path;
  text::FontOverrides overrides;
};

// The built-in families come from Debian's packages, read once per process; a
// family with a missing file is left out. Sora's static faces take their
// weights from their names: the package's OS/2 weight classes are wrong.
const std::vector<BuiltinFace>& builtin_faces() {
  static const std::vector<BuiltinFace> faces = [] {
    const std::string sora = "/usr/share/fonts/opentype/sora/Sora-";
    const std::string jetbrains = "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-";
    std::vector<BuiltinFile> sora_files;
    for (auto [name, weight] : {std::pair{"Thin", 100.0f},
                                {"ExtraLight", 200.0f},
                                {"Light", 300.0f},
                                {"Regular", 400.0f},
                                {"SemiBold", 600.0f},
                                {"Bold", 700.0f},
                                {"ExtraBold", 800.0f}}) {
      sora_files.push_back({sora + name + ".otf", {.family = "Sora", .weight = weight}});
    }
    std::vector<BuiltinFile> jetbrains_files;
    for (const char* name : {"Thin", "ExtraLight", "Light", "Regular", "Medium", "SemiBold", "Bold", "ExtraBold"}) {
      jetbrains_files.push_back({jetbrains + name + ".ttf", {}});
    }
    const std::vector<std::vector<BuiltinFile>> families = {
        std::move(sora_files),
        {{"/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf", {}}},
        std::move(jetbrains_files)};
    std::vector<BuiltinFace> read;
    for (const auto& family : families) {
      std::vector<BuiltinFace> family_faces;
      for (const auto& [path, overrides] : family) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
          std::fprintf(stderr, "lumivale: warning: built-in font file missing: %s\n", path.c_str());
          family_faces.clear();
          break;
        }
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        family_faces.push_back({blob::Blob::from_bytes(std::move(bytes)), overrides});
      }
      read.insert(read.end(), family_faces.begin(), family_faces.end());
    }
    return read;
  }();
  return faces;
}

void remember_names(const text::FontCollection& fonts, std::span<const text::FamilyId> ids,
                    std::set<std::string, std::less<>>& names) {
  for (text::FamilyId id : ids) {
    if (auto family = fonts.family(id)) names.insert(base::ascii_lowercase(family->name));
  }
}

}  // namespace

TextContext new_text_context() {
  TextContext context;
  context.system_repairs = &system_font_style_repairs(context.fonts);
  load_text_fonts(context, {});
  return context;
}

void load_text_fonts(TextContext& context, const core::AssetMap& assets) {
  auto& fonts = context.fonts;
  fonts.remove_registered();
  std::set<std::string, std::less<>> names;
  for (const auto& face : builtin_faces())
    remember_names(fonts, fonts.register_font_data(face.data, face.overrides), names);
  std::vector<text::FamilyId> deck;
  for (const auto& [path, bytes] : assets) {
    if (!text::is_deck_font_asset(path)) continue;
    auto data = blob::Blob::copy_of(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    auto ids = fonts.register_font_data(data);
    deck.insert(deck.end(), ids.begin(), ids.end());
  }
  remember_names(fonts, deck, names);
  repair_deck_font_styles(fonts, deck);
  if (context.system_repairs) {
    for (const auto& family : *context.system_repairs) register_repaired_family(fonts, family, names);
  }
}

std::optional<std::string> resolve_font_family(const TextContext& context, std::string_view name) {
  const std::string lowered = base::ascii_lowercase(name);
  std::optional<text::FamilyId> id;
  if (auto generic = text::parse_generic_family(lowered)) {
    id = context.fonts.generic_family(*generic);
  } else {
    id = context.fonts.family_id(name);
  }
  if (!id) return std::nullopt;
  auto family = context.fonts.family(*id);
  if (!family) return std::nullopt;
  return family->name;
}

bool font_family_available(const TextContext& context, std::string_view name) {
  return resolve_font_family(context, name).has_value();
}

text::FamilyName font_family_name(std::string_view name) {
  if (auto generic = text::parse_generic_family(base::ascii_lowercase(name))) return *generic;
  return std::string(name);
}

}  // namespace lumivale::render
