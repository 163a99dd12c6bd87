// The three-way deck merge: two decks that diverged from a common base are
// reconciled on their JSON forms, slide by slide, element by element and
// override by override; anything else both sides changed differently is a
// conflict, and one conflict anywhere gives no deck.
//
//   std::optional<core::Deck> merged = merge_decks_three_way(base, ours, theirs);
//
// Ours and theirs are treated alike, except that the result keeps theirs'
// template store, and ours' language flag when ours changed it.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lumivale/core/model/deck.hpp"
#include "lumivale/json/value.hpp"

namespace lumivale::editor {

// Components from the deck's root: object keys, and "*" for an item of a keyed list.
using MergePath = std::vector<std::string_view>;

struct MergeAbsent {
  friend bool operator==(const MergeAbsent&, const MergeAbsent&) = default;
};
struct MergeConflict {
  friend bool operator==(const MergeConflict&, const MergeConflict&) = default;
};
using MergeOutcome = std::variant<json::Value, MergeAbsent, MergeConflict>;

// How the items of a keyed list are told apart: their string "id", or for
// template overrides the text ["key","prop"] (["key",null] for a deletion).
enum class ItemIdentity { Id, Override };

struct IndexedList {
  std::vector<std::string> order;
  // By identity; the values belong to the indexed list.
  std::map<std::string, json::Value*, std::less<>> items;
};

std::optional<core::Deck> merge_decks_three_way(const core::Deck& base, const core::Deck& ours,
                                                const core::Deck& theirs);

// The deck's JSON form with its bound slides' overrides sorted and their
// "slots" and "overrides" filled in; none when it cannot be merged.
std::optional<json::Value> deck_merge_value(const core::Deck& deck);

// Merges the values (none: absent), taking from them as it goes.
MergeOutcome merge_json_three_way(std::optional<json::Value> base, std::optional<json::Value> ours,
                                  std::optional<json::Value> theirs, MergePath& path);

// None when an item lacks its identity or two items share one.
std::optional<IndexedList> index_keyed_items(json::Array& list, ItemIdentity identity);

// The merged order of the identities that kept an item (`merged`, any order);
// none when the sides' constraints form a cycle.
std::optional<std::vector<std::string>> merge_keyed_list(const std::vector<std::string>& base,
                                                         const std::vector<std::string>& ours,
                                                         const std::vector<std::string>& theirs,
                                                         std::vector<std::string> merged);

// For each of the numbered identities, its position in `order`, or none.
std::vector<std::optional<std::size_t>> key_positions(const std::vector<std::string>& numbered,
                                                      const std::vector<std::string>& order);

// The identity text of an override item, or none when it has none.
std::optional<std::string> override_identity(const json::Value& item);

}  // namespace lumivale::editor
