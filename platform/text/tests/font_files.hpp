// Font files the tests read: the Debian fonts the project installs and the
// fixtures of this folder.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lumivale/blob/blob.hpp"
#include "lumivale/text/font_data.hpp"

namespace lumivale::text::testing {

inline const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
inline const std::string liberation = "/usr/share/fonts/truetype/liberation2/";
inline const std::string inter_roman = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";
inline const std::string emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
inline const std::string sora = "/usr/share/fonts/opentype/sora/";
inline const std::string jetbrains = "/usr/share/fonts/truetype/jetbrains-mono/";
inline const std::string fixtures = LUMIVALE_FIXTURES "/";

inline std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One read per path and process, so that a file keeps its blob id between tests.
inline blob::Blob font_file(const std::string& path) {
  static std::vector<std::pair<std::string, blob::Blob>> read;
  for (const auto& [known, bytes] : read) {
    if (known == path) return bytes;
  }
  read.emplace_back(path, blob::Blob::from_bytes(read_bytes(path)));
  return read.back().second;
}

inline FontData font(const std::string& path, std::uint32_t index = 0) { return FontData{font_file(path), index}; }

}  // namespace lumivale::text::testing
