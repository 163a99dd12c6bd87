#include "system_fonts.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>

#include "lumivale/base/ascii.hpp"

namespace lumivale::text {
namespace {

// Larger system files are left out rather than read whole.
constexpr std::uintmax_t max_font_file = 256u << 20;

std::mutex& fontconfig_mutex() {
  static std::mutex* mutex = new std::mutex();
  return *mutex;
}

FcConfig* config() {
  static FcConfig* loaded = FcInitLoadConfigAndFonts();
  return loaded;
}

FontStyle style_of(int slant) {
  if (slant >= FC_SLANT_OBLIQUE) return FontStyle::Oblique;
  if (slant >= FC_SLANT_ITALIC) return FontStyle::Italic;
  return FontStyle::Normal;
}

std::optional<std::string> string_of(FcPattern* pattern, const char* object, int n = 0) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(value));
}

// A number, or the ends of a range (variable faces).
std::optional<std::pair<double, double>> number_of(FcPattern* pattern, const char* object) {
  FcValue value;
  if (FcPatternGet(pattern, object, 0, &value) != FcResultMatch) return std::nullopt;
  if (value.type == FcTypeInteger) return std::pair{double(value.u.i), double(value.u.i)};
  if (value.type == FcTypeDouble) return std::pair{value.u.d, value.u.d};
  if (value.type == FcTypeRange) {
    double begin = 0;
    double end = 0;
    if (FcRangeGetDouble(value.u.r, &begin, &end)) return std::pair{begin, end};
  }
  return std::nullopt;
}

SystemFonts scan() {
  SystemFonts fonts;
  FcPattern* all = FcPatternCreate();
  FcObjectSet* objects =
      FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_SLANT, FC_WEIGHT, FC_WIDTH, FC_VARIABLE, nullptr);
  FcFontSet* set = FcFontList(config(), all, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(all);
  struct Listed {
    std::vector<std::string> names;
    FaceEntry face;
  };
  std::vector<Listed> listed;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* pattern = set->fonts[i];
    auto file = string_of(pattern, FC_FILE);
    auto family = string_of(pattern, FC_FAMILY);
    int index = 0;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    // Named instances of variable fonts carry their instance in the upper bits;
    // the variable face itself serves every weight.
    if (!file || !family || index < 0 || (index >> 16) != 0) continue;
    Listed entry;
    for (int n = 0; auto name = string_of(pattern, FC_FAMILY, n); ++n) entry.names.push_back(*name);
    FaceEntry& face = entry.face;
    face.info.source = *file;
    face.info.index = static_cast<std::uint32_t>(index);
    int slant = 0;
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    face.info.style = style_of(slant);
    if (auto weight = number_of(pattern, FC_WEIGHT)) {
      face.weight_min = static_cast<float>(FcWeightToOpenTypeDouble(weight->first));
      face.weight_max = static_cast<float>(FcWeightToOpenTypeDouble(weight->second));
      face.info.weight = std::clamp(400.0f, face.weight_min, face.weight_max);
      if (face.weight_min == face.weight_max) face.info.weight = face.weight_min;
    }
    if (auto width = number_of(pattern, FC_WIDTH)) face.info.width = static_cast<float>(width->first / 100.0);
    FcBool variable = FcFalse;
    FcPatternGetBool(pattern, FC_VARIABLE, 0, &variable);
    face.variable = variable == FcTrue;
    listed.push_back(std::move(entry));
  }
  if (set) FcFontSetDestroy(set);
  // A stable order whatever fontconfig's cache holds.
  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    const auto& pa = std::get<std::string>(a.face.info.source);
    const auto& pb = std::get<std::string>(b.face.info.source);
    return pa != pb ? pa < pb : a.face.info.index < b.face.info.index;
  });
  for (auto& entry : listed) {
    const std::string key = base::ascii_lowercase(entry.names.front());
    auto found = fonts.by_name.find(key);
    std::size_t at = 0;
    if (found == fonts.by_name.end()) {
      at = fonts.families.size();
      fonts.families.push_back({0, {entry.names.front()}, {}});
      fonts.by_name.emplace(key, at);
    } else {
      at = found->second;
    }
    SystemFamily& family = fonts.families[at];
    for (std::size_t n = 1; n < entry.names.size(); ++n) {
      const std::string alias = base::ascii_lowercase(entry.names[n]);
      if (fonts.by_name.emplace(alias, at).second) family.names.push_back(entry.names[n]);
    }
    family.faces.push_back(std::move(entry.face));
  }
  std::sort(fonts.families.begin(), fonts.families.end(),
            [](const SystemFamily& a, const SystemFamily& b) { return a.names.front() < b.names.front(); });
  fonts.by_name.clear();
  for (std::size_t at = 0; at < fonts.families.size(); ++at) {
    fonts.families[at].id = next_family_id();
    for (const auto& name : fonts.families[at].names) fonts.by_name.emplace(base::ascii_lowercase(name), at);
  }
  // A generic family is the first family its substituted pattern names that the
  // system has.
  for (std::size_t g = 0; g < generic_family_count; ++g) {
    const std::string keyword(generic_family_keyword(static_cast<GenericFamily>(g)));
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(keyword.c_str()));
    FcConfigSubstitute(config(), pattern, FcMatchPattern);
    for (int n = 0; auto name = string_of(pattern, FC_FAMILY, n); ++n) {
      if (base::ascii_lowercase(*name) == keyword) continue;
      if (auto found = fonts.by_name.find(base::ascii_lowercase(*name)); found != fonts.by_name.end()) {
        fonts.generics[g] = fonts.families[found->second].names.front();
        break;
      }
    }
    FcPatternDestroy(pattern);
  }
  return fonts;
}

}  // namespace

FamilyId next_family_id() {
  static std::atomic<FamilyId> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

const SystemFonts& system_fonts() {
  static std::once_flag once;
  static const SystemFonts* fonts = nullptr;
  std::call_once(once, [] {
    std::lock_guard lock(fontconfig_mutex());
    fonts = new SystemFonts(scan());
  });
  return *fonts;
}

std::optional<std::string> system_family_covering(char32_t c) {
  const SystemFonts& fonts = system_fonts();
  static auto* covering = new std::unordered_map<char32_t, std::optional<std::string>>();
  std::lock_guard lock(fontconfig_mutex());
  if (auto found = covering->find(c); found != covering->end()) return found->second;
  std::optional<std::string> family;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, c);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  FcCharSetDestroy(wanted);
  FcConfigSubstitute(config(), pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* sorted = FcFontSort(config(), pattern, FcTrue, nullptr, &result);
  for (int i = 0; sorted && i < sorted->nfont && !family; ++i) {
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch) continue;
    if (!FcCharSetHasChar(charset, c)) continue;
    auto name = string_of(sorted->fonts[i], FC_FAMILY);
    if (name && fonts.by_name.contains(base::ascii_lowercase(*name))) family = name;
  }
  if (sorted) FcFontSetDestroy(sorted);
  FcPatternDestroy(pattern);
  covering->emplace(c, family);
  return family;
}

std::optional<blob::Blob> system_font_file(const std::string& path) {
  static std::mutex mutex;
  static auto* files = new std::unordered_map<std::string, std::optional<blob::Blob>>();
  {
    std::lock_guard lock(mutex);
    if (auto found = files->find(path); found != files->end()) return found->second;
  }
  std::optional<blob::Blob> loaded;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (in) {
    const auto size = static_cast<std::streamoff>(in.tellg());
    if (size > 0 && std::uintmax_t(size) <= max_font_file) {
      std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
      in.seekg(0);
      if (in.read(reinterpret_cast<char*>(bytes.data()), size)) loaded = blob::Blob::from_bytes(std::move(bytes));
    }
  }
  std::lock_guard lock(mutex);
  // Another thread may have read it meanwhile: keep one blob (one id) per file.
  return files->emplace(path, loaded).first->second;
}

}  // namespace lumivale::text
