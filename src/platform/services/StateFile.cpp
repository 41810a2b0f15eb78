/*
 * Replaces small files as a whole and reads them back under a size limit, reporting failure
 * through the return value.
 */
#include "platform/services/StateFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

bool writeAll(int fd, const std::string& s) {
  const char* p = s.data();
  std::size_t left = s.size();
  // write may take only part: of 10 bytes it may accept 4, and the loop goes on with the other 6.
  // An interrupted call is repeated.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, const std::string& contents) {
  std::error_code ec;
  const auto dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  std::filesystem::create_directories(dir, ec);
  // Beside the target, because a rename cannot cross file systems. The process id keeps processes
  // apart; within one process, writes to the same file must not overlap.
  const auto tmp = dir / ("." + file.filename().string() + ".tmp-" + std::to_string(::getpid()));
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Flushed before the rename, or the new name could reach the disk ahead of its contents.
  const bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || std::rename(tmp.c_str(), file.c_str()) != 0) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

std::optional<std::string> readSmallFile(const std::filesystem::path& file, std::size_t maxBytes) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // A missing file sets ec and gives nothing, just like one that is too long.
  if (ec || size > maxBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace platform
