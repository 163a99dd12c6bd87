// How an export tells its caller where it is, without knowing who shows it:
// a window title, a command-line line, nothing.
//
//   export_png(deck, images, folder, "Rapport", [&](std::size_t number, std::size_t count) {
//     show(number, count);   // before slide `number` of `count`
//   });
#pragma once

#include <cstddef>
#include <functional>

namespace lumivale::exporting {

// Called before the export works on item `number` (from 1) of `count`: a slide,
// or a decor element. Empty: nobody is told.
using ItemProgress = std::function<void(std::size_t number, std::size_t count)>;

}  // namespace lumivale::exporting
