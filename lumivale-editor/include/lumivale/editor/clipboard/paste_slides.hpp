// Slides pasted from a slides fragment become slides of this deck: fresh
// slide, element and group ids, this deck's size and active theme, pictures
// under the names they took in this bundle, and a template binding this deck
// can instantiate (the template copied in from the library when the deck
// lacks it), or no binding at all.
//
//   const LibraryTemplates library(app_data);
//   const auto added = paste_slides(state, fragment, slides, library);   // register `added` for painting
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/editor/clipboard/fragment.hpp"

namespace lumivale::editor {

struct EditorState;

// Where a pasted slide's template is looked up when the deck lacks it.
class TemplateSource {
 public:
  virtual ~TemplateSource() = default;
  virtual std::optional<core::Template> find_template(std::string_view pack, std::string_view id) const = 0;
};

// The template library: the user's templates folder under `app_data` (none:
// no user folder), then the built-in packs.
class LibraryTemplates final : public TemplateSource {
 public:
  explicit LibraryTemplates(std::optional<std::filesystem::path> app_data) : app_data_(std::move(app_data)) {}
  std::optional<core::Template> find_template(std::string_view pack, std::string_view id) const override;

 private:
  std::optional<std::filesystem::path> app_data_;
};

// Where a template's pictures come from.
struct TemplateImageSources {
  std::set<std::string> image_slots;                          // "$slots." keys
  std::set<std::pair<std::string, std::string>> item_fields;  // (zone slot, field) of "$item." pictures
  // Element key pattern ("photo", or "cards[*].photo" inside the zone on
  // "cards") -> the literal path.
  std::map<std::string, std::string> literal_assets;
  friend bool operator==(const TemplateImageSources&, const TemplateImageSources&) = default;
};

// Inserts the slides after the current one, in order, as one change; the
// first becomes current with nothing selected and the focus on the slide
// list. Returns the asset paths newly stored in the bundle. Nothing while
// busy, for no slides, or on a deck without slides.
std::vector<std::string> paste_slides(EditorState& state, const Fragment& fragment,
                                      const std::vector<core::Slide>& slides, const TemplateSource& templates);

// The slide as this deck inserts it. `recorded` is the background colour of
// the theme it was shown with when copied. May store the slide's template in
// the deck and the shared document.
core::Slide adapt_pasted_slide(EditorState& state, const core::Slide& pasted, std::optional<core::Color> recorded,
                               const std::map<std::string, std::string>& renames, const TemplateSource& templates);

// `zone`: the list slot of the repeat zone the items are in.
void collect_template_image_sources(std::span<const core::TemplateElement> items,
                                    const std::optional<std::string>& zone, TemplateImageSources& sources);

// The "asset" override that points the template picture keyed `key` at the
// new name of its literal path; none when that path was not renamed.
std::optional<core::PropOverride> asset_path_override(const TemplateImageSources& sources,
                                                      const std::map<std::string, std::string>& renames,
                                                      std::string_view key);

}  // namespace lumivale::editor
