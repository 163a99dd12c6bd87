#include "lumivale/fs/write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace lumivale::fs {
namespace {

Error failed(Error::Kind kind, const std::filesystem::path& path) {
  return Error{kind, path, std::error_code(errno, std::generic_category())};
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Creates the temporary sibling exclusively (never through a link, never over
// another file); a leftover "<name>.tmp" makes way for a unique name instead.
int create_temporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
  temporary = target;
  temporary += ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd >= 0 || errno != EEXIST) return fd;
  std::string pattern = target.string() + ".XXXXXX.tmp";
  fd = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
  if (fd >= 0) {
    ::fchmod(fd, 0644);
    temporary = pattern;
  }
  return fd;
}

}  // namespace

std::string Error::reason() const { return code.message(); }

std::string Error::display() const { return "cannot write " + path.string() + ": " + reason(); }

std::string Error::debug() const {
  constexpr std::string_view names[] = {"CreateTemporary", "Write", "Rename"};
  return std::string(names[static_cast<int>(kind)]) + "(" + display() + ")";
}

std::expected<void, Error> write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary;
  const int fd = create_temporary(path, temporary);
  if (fd < 0) return std::unexpected(failed(Error::Kind::CreateTemporary, path));
  auto fail = [&](Error error) -> std::expected<void, Error> {
    ::unlink(temporary.c_str());
    return std::unexpected(std::move(error));
  };
  if (!write_all(fd, bytes) || ::fsync(fd) != 0) {
    Error error = failed(Error::Kind::Write, path);
    ::close(fd);
    return fail(std::move(error));
  }
  if (::close(fd) != 0) return fail(failed(Error::Kind::Write, path));
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(failed(Error::Kind::Rename, path));
  // The rename is durable only once the folder itself reaches the disk.
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace lumivale::fs
