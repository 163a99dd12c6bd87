// A font file as the text layout holds it: shared bytes with their blob id,
// and the face index inside the file (collections hold several faces).
#pragma once

#include <cstdint>

#include "lumivale/blob/blob.hpp"

namespace lumivale::text {

struct FontData {
  blob::Blob blob;
  std::uint32_t index = 0;

  friend bool operator==(const FontData&, const FontData&) = default;
};

}  // namespace lumivale::text
