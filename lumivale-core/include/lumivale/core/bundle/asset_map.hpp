// The bundle's asset bytes, apart from the bundle so that code handing assets
// around does not parse the whole bundle.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace lumivale::core {

// Asset bytes by full entry name ("assets/..."), in byte order.
using AssetMap = std::map<std::string, std::string, std::less<>>;

}  // namespace lumivale::core
