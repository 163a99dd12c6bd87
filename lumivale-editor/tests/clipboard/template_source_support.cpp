#include "template_source_support.hpp"

#include <utility>

namespace lumivale::editor::testing {

MapTemplates::MapTemplates() = default;

MapTemplates::MapTemplates(std::string pack, core::Template tmpl) { add(std::move(pack), std::move(tmpl)); }

MapTemplates::~MapTemplates() = default;

void MapTemplates::add(std::string pack, core::Template tmpl) {
  std::string id = tmpl.id;
  templates_.insert_or_assign({std::move(pack), std::move(id)}, std::move(tmpl));
}

std::optional<core::Template> MapTemplates::find_template(std::string_view pack, std::string_view id) const {
  ++lookups;
  auto found = templates_.find({std::string(pack), std::string(id)});
  if (found == templates_.end()) return std::nullopt;
  return found->second;
}

core::Template album_template() {
  const auto image = [](const char* key, const char* asset, const char* box) {
    return std::string(R"({"key":")") + key + R"(","transform":)" + box + R"(,"kind":{"type":"image","asset":")" +
           asset + R"("}})";
  };
  auto parsed = core::parse_template_json(
      R"({"format_version":"0.19.0","id":"album","name":"Album","size":{"w":1920,"h":1080},"slots":{)"
      R"("title":{"type":"text"},"hero":{"type":"text"},)"
      R"("S":{"type":"list","min":1,"max":5,"item":{"pic":{"type":"text"}}}},"elements":[)"
      R"({"key":"title","transform":[100,50,1000,100],"kind":{"type":"text","content":"$slots.title",)"
      R"("font_family":"Inter","font_size":40,"weight":"regular","color":"$colors.text","align":"left"}},)" +
      image("hero", "$slots.hero", "[100,200,400,300]") + "," + image("logo", "assets/logo.png", "[1700,50,100,100]") +
      R"(,{"repeat":{"slot":"S","zone":[100,600,1500,300],"direction":"row","elements":[)" +
      image("pic", "$item.pic", "[0,0,200,100]") + "," + image("photo", "assets/lit.png", "[0,150,200,100]") + "]}}]}");
  EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error().display());
  return parsed ? *parsed : core::Template{};
}

}  // namespace lumivale::editor::testing
