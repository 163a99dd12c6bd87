// What the JSON benchmark files share: the deck-like document of about 8 MB
// they read and print, built once from a fixed seed.
#pragma once

#include <string>

namespace bench {

const std::string& document();

}  // namespace bench
