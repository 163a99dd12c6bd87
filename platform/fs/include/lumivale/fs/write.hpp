// Replacing a file whole: the bytes go to a temporary sibling created
// exclusively, reach the disk, and are renamed over the target, so a reader
// sees the old file or the new one and never a part of either.
//
//   if (auto written = fs::write_file_atomically(path, bytes); !written)
//     show(written.error().display());
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace lumivale::fs {

struct Error {
  enum class Kind {
    CreateTemporary,  // the temporary sibling could not be made
    Write,            // writing or flushing the temporary failed
    Rename,           // the temporary could not take the target's place
  };
  Kind kind = Kind::Write;
  std::filesystem::path path;  // the target
  std::error_code code;        // the system's reason

  // The system's text alone: "No such file or directory".
  std::string reason() const;
  // "cannot write /a/talk.deck: No such file or directory".
  std::string display() const;
  // "Rename(cannot write /a/talk.deck: No such file or directory)".
  std::string debug() const;
  friend bool operator==(const Error&, const Error&) = default;
};

// Writes `bytes` to "<path>.tmp" (or, when a file of that name is already
// there, to a fresh "<path>.XXXXXX.tmp"), created exclusively and never
// through a link, flushes it to the disk, renames it over `path` and flushes
// the folder. On failure the temporary is gone and `path` is as it was.
[[nodiscard]] std::expected<void, Error> write_file_atomically(const std::filesystem::path& path,
                                                               std::string_view bytes);

}  // namespace lumivale::fs
