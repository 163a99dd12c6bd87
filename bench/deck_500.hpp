// The 500-slide deck (20 elements each) of the store and editor benchmarks:
// four element kinds in turn, fixed ids, notes on every slide. Built in
// deck_500.cpp (replace_deck.cpp) once rather than in every benchmark unit.
#pragma once

#include "lumivale/core/model/deck.hpp"
#include "lumivale/ulid/ulid.hpp"

namespace lumivale::bench_decks {

constexpr int deck_slides = 500;
constexpr int deck_elements = 20;

// The id of `number` under `prefix`, zero-padded to a whole ULID text.
core::Ulid padded_id(const char* prefix, int number);
core::Deck bench_deck();
// The deck of BM_ReplaceAll500: "Milestone <n>" once on each slide, every
// other slide bound to template "bench/titled" whose title shows it through a
// slot, the others holding it in their first (free text) element.
core::Deck replace_deck();

}  // namespace lumivale::bench_decks
