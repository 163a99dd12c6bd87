#include "lumivale/core/model/template_store.hpp"

#include "lumivale/core/model/template.hpp"

namespace lumivale::core {

void TemplateStore::insert(std::string pack, std::string id, std::shared_ptr<const Template> stored) {
  packs_[std::move(pack)].insert_or_assign(std::move(id), std::move(stored));
}

const Template* TemplateStore::find(std::string_view pack, std::string_view id) const {
  auto found_pack = packs_.find(pack);
  if (found_pack == packs_.end()) return nullptr;
  auto found = found_pack->second.find(id);
  return found == found_pack->second.end() ? nullptr : found->second.get();
}

bool operator==(const TemplateStore& a, const TemplateStore& b) {
  // Stored templates are immutable: the same object means the same template.
  return a.packs_ == b.packs_;
}

void template_store_insert(TemplateStore& store, std::string pack, std::string id,
                           std::shared_ptr<const Template> stored) {
  store.insert(std::move(pack), std::move(id), std::move(stored));
}

void template_store_insert(TemplateStore& store, std::string pack, Template tmpl) {
  std::string id = tmpl.id;
  store.insert(std::move(pack), std::move(id), std::make_shared<const Template>(std::move(tmpl)));
}

void template_store_insert_str(TemplateStore& store, std::string_view pack, Template tmpl) {
  template_store_insert(store, std::string(pack), std::move(tmpl));
}

const Template* find_deck_template(const TemplateStore& store, std::string_view pack, std::string_view id) {
  return store.find(pack, id);
}

bool is_safe_asset_path(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t end = path.find('/', start);
    std::string_view segment = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace lumivale::core
