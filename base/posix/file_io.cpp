#include "base/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace qinglan::base {
namespace {

// An owned file descriptor.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now and says whether everything written reached the file.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  void reset() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }

  int fd_;
};

struct Place {
  std::string folder;  // the file's own folder
  std::string name;
};

std::optional<Place> place_of(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  const std::string folder = path.parent_path().string();
  return Place{folder.empty() ? "." : folder, name};
}

// The file's folder, made when missing. Folders above it may be links the
// user set up; the folder itself must not be one, so that no write in it can
// land anywhere else.
Fd open_own_folder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return Fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Another replace, in this process or another, holds its lock for as long as
// a write takes; the kernel drops a lock whose holder dies, so a killed
// writer never leaves a lock behind.
constexpr auto kLockPatience = std::chrono::seconds(2);
constexpr auto kLockRetry = std::chrono::milliseconds(20);

Fd lock_writers(int folder, const std::string& name) {
  // The lock file stays in place between writes: removing it would let two
  // writers lock two different files.
  const std::string lock_name = name + ".lock";
  constexpr int kFlags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  Fd lock(::openat(folder, lock_name.c_str(), O_RDWR | kFlags, 0666));
  // One made by another user (root) may be read-only for us, which still locks.
  if (!lock && errno == EACCES) lock = Fd(::openat(folder, lock_name.c_str(), O_RDONLY | kFlags));
  struct stat info {};
  if (!lock || ::fstat(lock.get(), &info) != 0 || !S_ISREG(info.st_mode)) return Fd();
  const auto give_up = std::chrono::steady_clock::now() + kLockPatience;
  while (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return Fd();
    if (std::chrono::steady_clock::now() >= give_up) return Fd();
    std::this_thread::sleep_for(kLockRetry);
  }
  return lock;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Under the lock: writes a fresh temporary file beside the old one and renames
// it over it. The rename replaces the folder entry, never a file a link or a
// second hard link points to.
bool replace_under_lock(int folder, const std::string& name, std::string_view bytes) {
  const std::string temp = name + ".tmp";
  // Left by a write that was killed before its rename: ours to remove (the
  // lock says no live writer uses it). A link there is removed itself, not
  // followed.
  if (::unlinkat(folder, temp.c_str(), 0) != 0 && errno != ENOENT) return false;

  struct stat old {};
  const bool exists = ::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists && !S_ISREG(old.st_mode)) return false;
  // A file its owner may not write has been protected on purpose.
  if (exists && (old.st_mode & S_IWUSR) == 0) return false;

  Fd out(
      ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!out) return false;
  bool written = write_all(out.get(), bytes) &&
                 (!exists || ::fchmod(out.get(), old.st_mode & 0777) == 0) &&
                 ::fsync(out.get()) == 0;
  written = out.close() && written;
  if (!written || ::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
    ::unlinkat(folder, temp.c_str(), 0);
    return false;
  }
  // Makes the rename itself durable; the new file is complete either way.
  ::fsync(folder);
  return true;
}

}  // namespace

std::optional<std::string> read_small_file(const std::filesystem::path& path,
                                           std::uintmax_t largest) {
  auto place = place_of(path);
  struct stat info {};
  if (!place || ::lstat(place->folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return std::nullopt;
  // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused below.
  Fd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
      static_cast<std::uintmax_t>(info.st_size) > largest)
    return std::nullopt;
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
    // It grew after the size was taken: still not ours.
    if (content.size() > largest) return std::nullopt;
  }
  return content;
}

bool replace_file(const std::filesystem::path& path, std::string_view bytes) {
  auto place = place_of(path);
  if (!place) return false;
  Fd folder = open_own_folder(place->folder);
  if (!folder) return false;
  Fd lock = lock_writers(folder.get(), place->name);
  if (!lock) return false;
  return replace_under_lock(folder.get(), place->name, bytes);
}

// Written under a private name, then linked into place: link() never
// replaces a file that another process put there in the meantime.
bool create_new_file(const std::filesystem::path& path, std::string_view bytes) {
  std::string temporary = path.string() + ".XXXXXX";
  Fd out(::mkstemp(temporary.data()));
  if (!out) return false;
  bool written =
      ::fchmod(out.get(), 0644) == 0 && write_all(out.get(), bytes) && ::fsync(out.get()) == 0;
  written = out.close() && written;
  written = written && ::link(temporary.c_str(), path.c_str()) == 0;
  ::unlink(temporary.c_str());
  return written;
}

}  // namespace qinglan::base
