// The image list of the video export, in the form of ffmpeg's concatenation
// input: each frame file with how long it stays on screen.
//
//   const std::string list = concat_entries(frame_paths, 5);
//   // file 'frame-1.png'\nduration 5\nfile 'frame-2.png'\nduration 5\n
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace lumivale::exporting {

// "file '<name>'" and "duration <seconds>" lines per name, in order; the empty
// text for no names. An apostrophe in a name closes the quote, comes escaped
// and reopens it ('it'\''s.png'), so every entry names exactly its file.
std::string concat_entries(std::span<const std::string> names, std::uint64_t seconds);

}  // namespace lumivale::exporting
