// The per-user folders found from the environment.
#include "lumivale/fs/folders.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumivale::fs {
namespace {

// Sets or unsets environment variables for one test and restores them after.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const char* name : {"APPDATA", "XDG_DATA_HOME", "HOME", "USERPROFILE"}) {
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(name);
    }
    for (const auto& [name, value] : values) setenv(name, value, 1);
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Folders, application_data_and_home_folders_come_from_the_environment) {
  struct Case {
    std::initializer_list<std::pair<const char*, const char*>> env;
    std::optional<std::string> app_data;
    std::optional<std::string> home;
  };
  const Case cases[] = {
      {{}, {}, {}},
      {{{"APPDATA", "/data/roaming"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/ada"}},
       "/data/roaming/Lumivale",
       "/home/ada"},
      {{{"APPDATA", ""}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/ada"}}, "/xdg/Lumivale", "/home/ada"},
      {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/ada"}}, "/home/ada/.local/share/Lumivale", "/home/ada"},
      {{{"APPDATA", "relative"}, {"HOME", ""}}, {}, {}},
      {{{"HOME", "home/ada"}}, {}, {}},
      {{{"USERPROFILE", "/profiles/ada"}, {"HOME", "/home/ada"}}, "/home/ada/.local/share/Lumivale", "/profiles/ada"},
      {{{"USERPROFILE", ""}, {"HOME", "/home/ada"}}, "/home/ada/.local/share/Lumivale", "/home/ada"},
      {{{"APPDATA", "/data"}}, "/data/Lumivale", {}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ScopedEnvironment env(cases[i].env);
    auto app_data = app_data_dir();
    auto home = home_dir();
    EXPECT_EQ(app_data ? std::optional<std::string>(app_data->string()) : std::nullopt, cases[i].app_data) << i;
    EXPECT_EQ(home ? std::optional<std::string>(home->string()) : std::nullopt, cases[i].home) << i;
  }
}

}  // namespace
}  // namespace lumivale::fs
