// A template source answering from a fixed list, counting the look-ups, and
// "library/album", a template whose pictures come from a slot ("hero"), a
// literal path ("logo") and, in the repeat zone on "S", a record field
// ("pic") and a literal path ("photo").
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "../session/editor_support.hpp"
#include "lumivale/core/model/deck.hpp"
#include "lumivale/core/model/template.hpp"
#include "lumivale/editor/clipboard/paste_slides.hpp"

namespace lumivale::editor::testing {

// Defined in template_source_support.cpp: the template copies they make are
// costly to compile in every test unit.
class MapTemplates final : public TemplateSource {
 public:
  MapTemplates();
  MapTemplates(std::string pack, core::Template tmpl);
  ~MapTemplates() override;
  void add(std::string pack, core::Template tmpl);
  std::optional<core::Template> find_template(std::string_view pack, std::string_view id) const override;
  mutable int lookups = 0;

 private:
  std::map<std::pair<std::string, std::string>, core::Template> templates_;
};

core::Template album_template();

}  // namespace lumivale::editor::testing
