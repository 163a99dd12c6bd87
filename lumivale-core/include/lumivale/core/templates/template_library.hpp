// The template library: the packs built into the program ("standard",
// "premium", "a4") and the user templates folder, where each sub-folder is a
// pack and each "<id>.json" file in it a template that adds to or replaces the
// built-in ones. The application data folder comes from fs::app_data_dir().
//
//   auto app_data = fs::app_data_dir();
//   auto found = find_library_template(app_data, "premium", "quote");
//   for (const LibraryTemplate& entry : list_library_templates(app_data)) ...
//   attach_library_templates(app_data, deck);  // store what the slides use
//
// The user folder is read afresh on every call; a file that cannot be read or
// parsed is skipped without a report. Nothing is cached.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivale/core/model/template.hpp"

namespace lumivale::core {

struct Deck;

// One built-in pack: its name and the text of each template file, in pack order.
struct EmbeddedPack {
  std::string_view name;
  std::span<const std::string_view> texts;
};

// "standard", "premium" and "a4", in the order they are searched and listed.
std::span<const EmbeddedPack> embedded_packs();
// The built-in pack of exactly that name, or null.
const EmbeddedPack* find_embedded_pack(std::string_view name);

// The pack's templates parsed anew, in pack order. A text that does not parse
// stops the program: the texts are fixed at build time.
std::vector<Template> pack_templates(const EmbeddedPack& pack);
std::vector<Template> standard_pack_templates();

// One entry of the library listing.
struct LibraryTemplate {
  std::string pack;
  Template tmpl;
  bool built_in = true;  // false for a template read from the user folder
  friend bool operator==(const LibraryTemplate&, const LibraryTemplate&) = default;
};

// "templates" inside the application data folder.
std::filesystem::path user_templates_dir(const std::filesystem::path& app_data);

// Whether a pack or template name may become a path part: not empty, not "."
// or "..", and without "/", "\", ":" or NUL.
bool is_safe_library_name(std::string_view name);

// The template of the file <app_data>/templates/<pack>/<id>.json, when the
// names are safe, the file is a readable regular UTF-8 file that parses, and
// its `id` equals `id`; else nothing.
std::optional<Template> load_user_template(const std::optional<std::filesystem::path>& app_data, std::string_view pack,
                                           std::string_view id);

// The user's template first, else the first built-in one of exactly that pack
// and id, else nothing.
std::optional<Template> find_library_template(const std::optional<std::filesystem::path>& app_data,
                                              std::string_view pack, std::string_view id);

// Every library template: the built-in packs in order, a user template taking
// the place of the built-in one of the same pack and id; then the remaining
// user templates by pack, then id, in byte order.
std::vector<LibraryTemplate> list_library_templates(const std::optional<std::filesystem::path>& app_data);

// Stores in the deck's template store the library templates that its slides
// are bound to and that the store lacks. Bindings found nowhere are left as they are.
void attach_library_templates(const std::optional<std::filesystem::path>& app_data, Deck& deck);

// Not empty, and only ASCII letters, ASCII digits, "-" and "_".
bool is_plain_key(std::string_view text);

// A bundle's assets by path, in byte order (the bundle's `AssetMap`).
using AssetBytes = std::map<std::string, std::string, std::less<>>;
// Stores the bytes under the path, replacing any bytes stored there.
void asset_map_insert(AssetBytes& assets, std::string path, std::string bytes);
// Takes the entry out and gives its bytes; nothing when there was none.
std::optional<std::string> asset_map_remove(AssetBytes& assets, std::string_view path);

}  // namespace lumivale::core
