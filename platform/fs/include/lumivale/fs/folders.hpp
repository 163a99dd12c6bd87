// The per-user folders the program keeps its files under, found from the
// environment. A variable that is unset, empty or not an absolute path is
// passed over.
#pragma once

#include <filesystem>
#include <optional>

namespace lumivale::fs {

// The application data folder: $APPDATA/Lumivale, else $XDG_DATA_HOME/Lumivale,
// else $HOME/.local/share/Lumivale. Nothing rather than a relative or empty path.
std::optional<std::filesystem::path> app_data_dir();
// $USERPROFILE, else $HOME; set, not empty and absolute, else nothing.
std::optional<std::filesystem::path> home_dir();

}  // namespace lumivale::fs
