// JSON forms of recipe variables and deck protections, read straight from the
// stored text by the same rules as the data-source records (object or array
// form, a declared key given twice refused, absent required keys reported at
// the closing brace in declaration order, positions in every message).
// Identifiers are 26 Crockford base-32 characters in either case.
//
// A protected target is read whole first, as the record "Wire" of "kind",
// "slide", "key" and "element" (the last two optional), and only then does its
// kind decide: "template" needs "key", "element" needs "element", and the other
// member is ignored.
//
//   auto policy = parse_document_protections_text(stored);
//   json::TextWriter w(json::Layout::Pretty);   // a manifest being written
//   json_write_pretty_field_protected_blocks(w, "protected_blocks", blocks);
#pragma once

#include <span>
#include <string_view>

#include "lumivale/base/try.hpp"
#include "lumivale/core/model/json/values_json.hpp"
#include "lumivale/core/model/recipe.hpp"

namespace lumivale::core {

[[nodiscard]] json::Result<ProtectedTarget> json_read_protected_target(json::Source& source);
void json_write_protected_target(json::TextWriter& writer, const ProtectedTarget& target);

}  // namespace lumivale::core

namespace lumivale::json {

template <>
struct Codec<core::RecipeSlotTarget> {
  static constexpr std::string_view name = "RecipeSlotTarget";
  static constexpr auto fields =
      std::make_tuple(field<&core::RecipeSlotTarget::slide>("slide"), field<&core::RecipeSlotTarget::slot>("slot"));
};

template <>
struct Codec<core::RecipeVariable> {
  static constexpr std::string_view name = "RecipeVariable";
  static constexpr auto fields =
      std::make_tuple(field<&core::RecipeVariable::key>("key"), field<&core::RecipeVariable::label>("label"),
                      field<&core::RecipeVariable::targets>("targets"));
};

template <>
struct Codec<core::ProtectedTarget> {
  [[nodiscard]] static Result<void> read(Source& source, core::ProtectedTarget& out) {
    auto target = LUMIVALE_TRY(core::json_read_protected_target(source));
    out = std::move(target);
    return {};
  }
  static void write_text(TextWriter& writer, const core::ProtectedTarget& target) {
    core::json_write_protected_target(writer, target);
  }
  static Value to_value(const core::ProtectedTarget& target);
};

template <>
struct Codec<core::ProtectedBlock> {
  static constexpr std::string_view name = "ProtectedBlock";
  static constexpr auto fields =
      std::make_tuple(field<&core::ProtectedBlock::key>("key"), field<&core::ProtectedBlock::label>("label"),
                      field<&core::ProtectedBlock::targets>("targets"));
};

template <>
struct Codec<core::DocumentProtections> {
  static constexpr std::string_view name = "DocumentProtections";
  static constexpr auto fields = std::make_tuple(field<&core::DocumentProtections::schema_version>("schema_version"),
                                                 field<&core::DocumentProtections::document>("document"),
                                                 field<&core::DocumentProtections::blocks>("blocks"));
};

}  // namespace lumivale::json

namespace lumivale::core {

// The protections asset: one record, then only whitespace. No value is checked.
[[nodiscard]] json::Result<DocumentProtections> parse_document_protections_text(std::string_view text);

// One member of the object being written: "name" and the blocks, in the
// writer's layout (a manifest writes pretty, two spaces per level).
void json_write_pretty_field_protected_blocks(json::TextWriter& writer, std::string_view name,
                                              std::span<const ProtectedBlock> blocks);

}  // namespace lumivale::core
