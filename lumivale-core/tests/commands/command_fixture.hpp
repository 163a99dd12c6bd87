// The deck the command and patch tests start from (fixtures/commands_deck.json)
// and the identifiers of its slides and elements.
#pragma once

#include <string_view>

#include "lumivale/core/model/deck.hpp"

namespace lumivale::core::command_fixture {

inline Ulid ulid_of(std::string_view text) { return *ulid::from_text(text); }

inline const SlideId s1{ulid_of("01J000000000000000000000S1")};
inline const SlideId s2{ulid_of("01J000000000000000000000S2")};
inline const SlideId s3{ulid_of("01J000000000000000000000S3")};
inline const ElementId e1{ulid_of("01J000000000000000000000E1")};
inline const ElementId e2{ulid_of("01J000000000000000000000E2")};
inline const ElementId e3{ulid_of("01J000000000000000000000E3")};
inline const ElementId e4{ulid_of("01J000000000000000000000E4")};

Deck fixture_deck();

}  // namespace lumivale::core::command_fixture
