#include "lumivale/editor/session/overrides.hpp"

#include <algorithm>
#include <utility>
#include <variant>

namespace lumivale::editor {

void upsert_override(std::vector<core::Override>& overrides, core::Override entry) {
  const auto same_target = [&](const core::Override& existing) {
    if (const auto* prop = std::get_if<core::PropOverride>(&entry)) {
      const auto* other = std::get_if<core::PropOverride>(&existing);
      return other && other->key == prop->key && other->prop == prop->prop;
    }
    const auto* other = std::get_if<core::DeleteOverride>(&existing);
    return other && other->key == std::get<core::DeleteOverride>(entry).key;
  };
  auto it = std::ranges::find_if(overrides, same_target);
  if (it != overrides.end()) {
    *it = std::move(entry);
  } else {
    overrides.push_back(std::move(entry));
  }
}

std::vector<core::Override> overrides_upserted(const core::Slide& slide, std::vector<core::PropOverride> entries) {
  const core::TemplateBinding* binding = slide.template_binding ? slide.template_binding->binding() : nullptr;
  std::vector<core::Override> overrides = binding ? binding->overrides : std::vector<core::Override>{};
  for (auto& entry : entries) upsert_override(overrides, std::move(entry));
  return overrides;
}

}  // namespace lumivale::editor
