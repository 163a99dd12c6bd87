// A window that records the titles the exports give it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lumivale/app/window.hpp"

namespace lumivale::app {

struct TitleLog final : EditorWindow {
  std::vector<std::string> titles;
  void set_title(std::string_view title) override { titles.emplace_back(title); }
};

}  // namespace lumivale::app
