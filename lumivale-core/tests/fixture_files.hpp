// Committed fixture files of the core tests, read whole.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace lumivale::core::fixture_files {

// The bytes of tests/fixtures/<name>.
inline std::string read_fixture(const std::string& name) {
  std::ifstream file(std::string(LUMIVALE_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace lumivale::core::fixture_files
