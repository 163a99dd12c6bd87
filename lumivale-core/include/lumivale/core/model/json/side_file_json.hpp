// Compact JSON texts for rewriting a deck's side files (data sources,
// protections, story outline) member by member.
//
// Such a file is held as a `json::RawJsonMap`: member name to the member's JSON
// text as stored. Only the members that change are written anew with these
// functions; every other text is copied back byte for byte, so members this
// program does not know survive a rewrite. Everything the writers add is
// compact; a map is written with its keys in byte order.
//
//   json::RawJsonMap file = *json::from_text<json::RawJsonMap>(stored);
//   file["document"] = json::RawJson::from_checked_text(ulid_json(deck.id));
//   std::string bytes = json_map_bytes(file);
//
// Writing into memory cannot fail, so each writer returns its text.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "lumivale/core/model/values.hpp"
#include "lumivale/json/raw.hpp"

namespace lumivale::core {

// "\"" + the 26 upper-case Crockford characters + "\"".
std::string id_json(const SlideId& id);
std::string id_json(const ElementId& id);
std::string ulid_json(const Ulid& id);
std::string string_json(std::string_view text);
std::string u64_json(std::uint64_t value);
std::string json_empty_array();
std::string json_array_of_raw(std::span<const json::RawJson> items);
std::string json_map_bytes(const json::RawJsonMap& map);
std::string json_array_of_maps(std::span<const json::RawJsonMap> maps);
std::string json_array_of_map_refs(std::span<const std::reference_wrapper<const json::RawJsonMap>> maps);

}  // namespace lumivale::core
