// A deck's templates by pack, then by template id (both in byte order).
// Stored templates are immutable and shared between copies of a deck, so
// copying a deck (undo snapshots, export copies) costs no template copies.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace lumivale::core {

struct Template;

class TemplateStore {
 public:
  using Pack = std::map<std::string, std::shared_ptr<const Template>, std::less<>>;
  using Packs = std::map<std::string, Pack, std::less<>>;

  // Stores the template under pack and id, replacing any template there.
  void insert(std::string pack, std::string id, std::shared_ptr<const Template> stored);
  // The template stored under exactly that pack and id, or null.
  const Template* find(std::string_view pack, std::string_view id) const;
  const Packs& packs() const { return packs_; }
  bool empty() const { return packs_.empty(); }

  friend bool operator==(const TemplateStore& a, const TemplateStore& b);

 private:
  Packs packs_;
};

void template_store_insert(TemplateStore& store, std::string pack, std::string id,
                           std::shared_ptr<const Template> stored);
// Stores the template under pack and its own id, replacing any template there.
void template_store_insert(TemplateStore& store, std::string pack, Template tmpl);
void template_store_insert_str(TemplateStore& store, std::string_view pack, Template tmpl);
const Template* find_deck_template(const TemplateStore& store, std::string_view pack, std::string_view id);

// A non-empty relative "/"-separated path without "\", "" or "." or ".." segments.
bool is_safe_asset_path(std::string_view path);

}  // namespace lumivale::core
