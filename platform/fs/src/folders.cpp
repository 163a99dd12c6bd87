#include "lumivale/fs/folders.hpp"

#include <cstdlib>

namespace lumivale::fs {
namespace {

// An environment value that is set, not empty and an absolute path.
std::optional<std::filesystem::path> absolute_env_path(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::filesystem::path> app_data_dir() {
  if (auto app_data = absolute_env_path("APPDATA")) return *app_data / "Lumivale";
  if (auto data_home = absolute_env_path("XDG_DATA_HOME")) return *data_home / "Lumivale";
  if (auto home = absolute_env_path("HOME")) return *home / ".local" / "share" / "Lumivale";
  return std::nullopt;
}

std::optional<std::filesystem::path> home_dir() {
  if (auto profile = absolute_env_path("USERPROFILE")) return profile;
  return absolute_env_path("HOME");
}

}  // namespace lumivale::fs
