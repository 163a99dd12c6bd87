#include "lumivale/core/templates/template_library.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <system_error>
#include <utility>

#include "lumivale/base/utf8.hpp"
#include "lumivale/core/model/deck.hpp"

namespace lumivale::core {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view template_file_suffix = ".json";

// The whole file, or nothing when it is not a regular file (a FIFO or device
// would block or never end) or cannot be read.
std::optional<std::string> read_regular_file(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

// A directory entry's name as text, when it is valid UTF-8.
std::optional<std::string> entry_name(const fs::directory_entry& entry) {
  std::string name = entry.path().filename().string();
  if (!base::is_valid_utf8(name)) return std::nullopt;
  return name;
}

// Pack name -> template id -> template, both in byte order.
using UserTemplates = std::map<std::string, std::map<std::string, Template>, std::less<>>;

// The names of the entries of a folder; nothing when it cannot be listed, and
// what was listed before an error. Never throws.
std::vector<std::string> folder_entry_names(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator at(folder, error), end; !error && at != end; at.increment(error)) {
    if (auto name = entry_name(*at)) names.push_back(std::move(*name));
  }
  return names;
}

UserTemplates read_user_templates(const std::optional<fs::path>& app_data) {
  UserTemplates found;
  if (!app_data) return found;
  const fs::path root = user_templates_dir(*app_data);
  for (std::string& pack : folder_entry_names(root)) {
    if (!is_safe_library_name(pack)) continue;
    // A plain file lists as an empty folder.
    for (const std::string& file : folder_entry_names(root / pack)) {
      if (!file.ends_with(template_file_suffix)) continue;
      std::string id = file.substr(0, file.size() - template_file_suffix.size());
      // load_user_template refuses unsafe pack and id names before touching a path.
      if (auto loaded = load_user_template(app_data, pack, id)) {
        found[pack].insert_or_assign(std::move(id), std::move(*loaded));
      }
    }
  }
  return found;
}

}  // namespace

const EmbeddedPack* find_embedded_pack(std::string_view name) {
  for (const EmbeddedPack& pack : embedded_packs()) {
    if (pack.name == name) return &pack;
  }
  return nullptr;
}

std::vector<Template> pack_templates(const EmbeddedPack& pack) {
  std::vector<Template> templates;
  templates.reserve(pack.texts.size());
  for (std::string_view text : pack.texts) {
    auto parsed = parse_template_json(text);
    if (!parsed) {
      std::fprintf(stderr, "embedded template must parse: %s\n", parsed.error().debug().c_str());
      std::abort();
    }
    templates.push_back(std::move(*parsed));
  }
  return templates;
}

std::vector<Template> standard_pack_templates() { return pack_templates(*find_embedded_pack("standard")); }

fs::path user_templates_dir(const fs::path& app_data) { return app_data / "templates"; }

bool is_safe_library_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

std::optional<Template> load_user_template(const std::optional<fs::path>& app_data, std::string_view pack,
                                           std::string_view id) {
  if (!app_data || !is_safe_library_name(pack) || !is_safe_library_name(id)) return std::nullopt;
  std::string file_name(id);
  file_name += template_file_suffix;
  auto bytes = read_regular_file(user_templates_dir(*app_data) / fs::path(std::string(pack)) / fs::path(file_name));
  if (!bytes || !base::is_valid_utf8(*bytes)) return std::nullopt;
  auto parsed = parse_template_json(*bytes);
  if (!parsed || parsed->id != id) return std::nullopt;
  return std::move(*parsed);
}

std::optional<Template> find_library_template(const std::optional<fs::path>& app_data, std::string_view pack,
                                              std::string_view id) {
  if (auto user = load_user_template(app_data, pack, id)) return user;
  const EmbeddedPack* embedded = find_embedded_pack(pack);
  if (embedded == nullptr) return std::nullopt;
  for (Template& candidate : pack_templates(*embedded)) {
    if (candidate.id == id) return std::move(candidate);
  }
  return std::nullopt;
}

std::vector<LibraryTemplate> list_library_templates(const std::optional<fs::path>& app_data) {
  UserTemplates user = read_user_templates(app_data);
  std::vector<LibraryTemplate> listing;
  for (const EmbeddedPack& pack : embedded_packs()) {
    auto user_pack = user.find(pack.name);
    for (Template& built_in : pack_templates(pack)) {
      if (user_pack != user.end()) {
        if (auto replacement = user_pack->second.find(built_in.id); replacement != user_pack->second.end()) {
          listing.push_back(LibraryTemplate{std::string(pack.name), std::move(replacement->second), false});
          user_pack->second.erase(replacement);
          continue;
        }
      }
      listing.push_back(LibraryTemplate{std::string(pack.name), std::move(built_in), true});
    }
  }
  for (auto& [pack, templates] : user) {
    for (auto& [id, tmpl] : templates) listing.push_back(LibraryTemplate{pack, std::move(tmpl), false});
  }
  return listing;
}

void attach_library_templates(const std::optional<fs::path>& app_data, Deck& deck) {
  std::vector<std::pair<std::string, std::string>> wanted;
  for (const Slide& slide : deck.slides) {
    if (!slide.template_binding) continue;
    const TemplateBinding* binding = slide.template_binding->binding();
    if (binding == nullptr || find_deck_template(deck.templates, binding->pack, binding->id) != nullptr) continue;
    wanted.emplace_back(binding->pack, binding->id);
  }
  for (auto& [pack, id] : wanted) {
    if (auto found = find_library_template(app_data, pack, id)) {
      template_store_insert(deck.templates, pack, id, std::make_shared<const Template>(std::move(*found)));
    }
  }
}

bool is_plain_key(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '-' && c != '_') return false;
  }
  return true;
}

void asset_map_insert(AssetBytes& assets, std::string path, std::string bytes) {
  assets.insert_or_assign(std::move(path), std::move(bytes));
}

std::optional<std::string> asset_map_remove(AssetBytes& assets, std::string_view path) {
  auto found = assets.find(path);
  if (found == assets.end()) return std::nullopt;
  std::string bytes = std::move(found->second);
  assets.erase(found);
  return bytes;
}

}  // namespace lumivale::core
