// The machine's fonts as fontconfig lists them, read once per process, and the
// process-wide caches over them (file bytes, character coverage).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "lumivale/text/font_collection.hpp"

namespace lumivale::text {

struct FaceEntry {
  FaceInfo info;
  // A variable face's weight range (equal for a static face) and its axes for
  // italic and oblique.
  float weight_min = 400.0f;
  float weight_max = 400.0f;
  bool variable = false;
  bool italic_axis = false;
  bool slant_axis = false;
};

struct SystemFamily {
  FamilyId id = 0;
  std::vector<std::string> names;  // the first is the family's own
  std::vector<FaceEntry> faces;
};

struct SystemFonts {
  std::vector<SystemFamily> families;
  std::unordered_map<std::string, std::size_t> by_name;  // lower-cased name → family
  std::array<std::optional<std::string>, generic_family_count> generics;
};

// Scans fontconfig on the first call.
const SystemFonts& system_fonts();

// The name of a system family fontconfig finds covering the character.
std::optional<std::string> system_family_covering(char32_t c);

// The bytes of a system font file, read once per process.
std::optional<blob::Blob> system_font_file(const std::string& path);

FamilyId next_family_id();

}  // namespace lumivale::text
