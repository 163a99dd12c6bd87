// The records of recipes and deck protections: the personalisable variables of
// a recipe with the template slots they fill, and the protected blocks of a
// deck (its protections file, or a recipe manifest's "protected_blocks"), each
// naming the template elements or free elements it keeps. Plain values; their
// JSON forms are in json/recipe_json.hpp.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "lumivale/core/model/values.hpp"

namespace lumivale::core {

// The slot `slot` of the template-bound slide `slide`.
struct RecipeSlotTarget {
  SlideId slide;
  std::string slot;
  friend bool operator==(const RecipeSlotTarget&, const RecipeSlotTarget&) = default;
};

struct RecipeVariable {
  std::string key;
  std::string label;
  std::vector<RecipeSlotTarget> targets;
  friend bool operator==(const RecipeVariable&, const RecipeVariable&) = default;
};

// The template element `key` of a template-bound slide.
struct ProtectedTemplateTarget {
  SlideId slide;
  std::string key;
  friend auto operator<=>(const ProtectedTemplateTarget&, const ProtectedTemplateTarget&) = default;
  friend bool operator==(const ProtectedTemplateTarget&, const ProtectedTemplateTarget&) = default;
};

// A free element of a slide.
struct ProtectedElementTarget {
  SlideId slide;
  ElementId element;
  friend auto operator<=>(const ProtectedElementTarget&, const ProtectedElementTarget&) = default;
  friend bool operator==(const ProtectedElementTarget&, const ProtectedElementTarget&) = default;
};

struct ProtectedTarget : std::variant<ProtectedTemplateTarget, ProtectedElementTarget> {
  using Template = ProtectedTemplateTarget;
  using Element = ProtectedElementTarget;
  using variant::variant;
};

struct ProtectedBlock {
  std::string key;
  std::string label;
  std::vector<ProtectedTarget> targets;
  friend bool operator==(const ProtectedBlock&, const ProtectedBlock&) = default;
};

// The protections file of a deck, as read; its values are checked by its owner.
struct DocumentProtections {
  std::uint32_t schema_version = 0;
  Ulid document;  // the deck the policy belongs to
  std::vector<ProtectedBlock> blocks;
  friend bool operator==(const DocumentProtections&, const DocumentProtections&) = default;
};

}  // namespace lumivale::core
