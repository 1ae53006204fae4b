// One open descriptor for the checks and the read, so what was checked is what is read.
#include "engine/core/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  int fd;
};

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& error,
                                         OpenedFile* opened) {
  const std::string name = file.string();
  // Non-blocking, so opening a named pipe with no writer returns at once; it is refused below.
  const Descriptor in(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (in.fd < 0) {
    error = "cannot open " + name + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(in.fd, &info) != 0) {
    error = "cannot read " + name + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    error = name + " is not a regular file";
    return std::nullopt;
  }
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    error = name + " is larger than " + std::to_string(maxBytes) + " bytes";
    return std::nullopt;
  }
  if (opened) {
    opened->mode = static_cast<std::uint32_t>(info.st_mode & 07777);
    opened->owner = static_cast<std::uint32_t>(info.st_uid);
  }
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t have = 0;
  // The file may grow while it is read: one byte past the limit is enough to refuse it.
  for (;;) {
    if (have == bytes.size()) {
      if (bytes.size() > maxBytes) break;
      bytes.resize(std::min(maxBytes + 1, std::max<std::size_t>(bytes.size() * 2, 4096)));
    }
    const ssize_t got = ::read(in.fd, bytes.data() + have, bytes.size() - have);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = "cannot read " + name + ": " + std::strerror(errno);
      return std::nullopt;
    }
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  if (have > maxBytes) {
    error = name + " is larger than " + std::to_string(maxBytes) + " bytes";
    return std::nullopt;
  }
  bytes.resize(have);
  return bytes;
}

}  // namespace engine
