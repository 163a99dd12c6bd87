#include "lumivale/editor/clipboard/paste_slides.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "template_source_support.hpp"

namespace lumivale::editor {
namespace {

TEST(PasteSlides, template_pictures_are_traced_to_their_sources) {
  TemplateImageSources sources;
  collect_template_image_sources(testing::album_template().elements, std::nullopt, sources);
  EXPECT_EQ(sources.image_slots, (std::set<std::string>{"hero"}));
  EXPECT_EQ(sources.item_fields, (std::set<std::pair<std::string, std::string>>{{"S", "pic"}}));
  EXPECT_EQ(sources.literal_assets,
            (std::map<std::string, std::string>{{"S[*].photo", "assets/lit.png"}, {"logo", "assets/logo.png"}}));

  const std::map<std::string, std::string> renames = {{"assets/lit.png", "assets/lit-2.png"},
                                                      {"assets/logo.png", "assets/logo-2.png"}};
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"logo", "assets/logo-2.png"},      {"S[2].photo", "assets/lit-2.png"}, {"S[17].photo", "assets/lit-2.png"},
      {"S[*].photo", "assets/lit-2.png"}, {"S[].photo", std::nullopt},        {"S[+1].photo", std::nullopt},
      {"S[x].photo", std::nullopt},       {"S[2]photo", std::nullopt},        {"hero", std::nullopt},
      {"S[0].pic", std::nullopt},
  };
  for (const auto& [key, expected] : cases) {
    SCOPED_TRACE(key);
    const auto made = asset_path_override(sources, renames, key);
    EXPECT_EQ(made ? std::optional(std::string(made->value.as_string())) : std::nullopt, expected);
    if (made) {
      EXPECT_EQ(made->key, key);
      EXPECT_EQ(made->prop, "asset");
    }
  }
  EXPECT_FALSE(asset_path_override(sources, {}, "logo")) << "a path that kept its name";
}

}  // namespace
}  // namespace lumivale::editor
