#include "panel/options_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSettings>
#include <QString>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "panel/option_ini.h"

namespace qinglan::panel {
namespace {

QString q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Values read from the file are text; values this process has just written
// keep their own type. Lists and anything else are not ours.
std::optional<QString> stored_text(const QSettings& settings, const QString& key) {
  QVariant v = settings.value(key);
  switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
      return v.toString();
    default:
      return std::nullopt;
  }
}

std::optional<bool> stored_bool(const QSettings& settings, const QString& key) {
  auto text = stored_text(settings, key);
  if (text == QStringLiteral("true")) return true;
  if (text == QStringLiteral("false")) return false;
  return std::nullopt;
}

std::optional<std::int64_t> stored_number(const QSettings& settings, const QString& key) {
  auto text = stored_text(settings, key);
  if (!text) return std::nullopt;
  bool ok = false;
  qlonglong n = text->toLongLong(&ok);
  return ok ? std::optional<std::int64_t>(n) : std::nullopt;
}

std::optional<std::vector<std::string>> stored_items(QSettings& settings, const QString& key) {
  if (!stored_number(settings, key + QStringLiteral("/size"))) return std::nullopt;
  std::vector<std::string> items;
  const int count = settings.beginReadArray(key);
  for (int i = 0; i < count; ++i) {
    settings.setArrayIndex(i);
    auto item = stored_text(settings, QStringLiteral("item"));
    if (!item) break;
    items.push_back(item->toStdString());
  }
  settings.endArray();
  if (static_cast<int>(items.size()) != count) return std::nullopt;
  return items;
}

std::optional<OptionValue> load_value(QSettings& settings, const OptionControl& control) {
  const QString key = q(control.name());
  switch (control.kind) {
    case OptionKind::Checked:
      return stored_bool(settings, key);
    case OptionKind::Text:
      if (auto text = stored_text(settings, key)) return text->toStdString();
      return std::nullopt;
    case OptionKind::Position:
      return stored_number(settings, key);
    case OptionKind::Combo: {
      auto selection = stored_number(settings, key + QStringLiteral("/selection"));
      auto text = stored_text(settings, key + QStringLiteral("/text"));
      if (!selection || !text) return std::nullopt;
      return ComboState{*selection, text->toStdString()};
    }
    case OptionKind::Items:
      return stored_items(settings, key);
  }
  return std::nullopt;
}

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

std::string home_folder() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  // Without HOME (a service, `env -i`), the user database still knows it.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] == '/')
    return found->pw_dir;
  return "";
}

std::string config_folder() {
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
    return config;
  const std::string home = home_folder();
  return home.empty() ? "" : (home == "/" ? "" : home) + "/.config";
}

struct Place {
  std::string folder;  // the file's own folder
  std::string name;
};

std::optional<Place> place_of(const std::string& path) {
  const auto slash = path.rfind('/');
  Place place{slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash),
              slash == std::string::npos ? path : path.substr(slash + 1)};
  if (place.name.empty() || place.name == "." || place.name == "..") return std::nullopt;
  return place;
}

// The file's folder, made when missing. Folders above it may be links the
// user set up; the folder itself must not be one, so that no write in it can
// land anywhere else.
Fd open_own_folder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return Fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Another save, in this process or another, holds its lock for as long as a
// write takes; the kernel drops a lock whose holder dies, so a killed save
// never leaves a lock behind.
constexpr auto kLockPatience = std::chrono::seconds(2);
constexpr auto kLockRetry = std::chrono::milliseconds(20);

Fd lock_saves(int folder, const std::string& name) {
  // The lock file stays in place between saves: removing it would let two
  // savers lock two different files.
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
bool replace_file(int folder, const std::string& name, std::string_view bytes) {
  const std::string temp = name + ".tmp";
  // Left by a save that was killed before its rename: ours to remove. A link
  // there is removed itself, not followed.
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

std::string default_options_file() {
  const std::string config = config_folder();
  return config.empty() ? "" : config + "/qinglan/options.ini";
}

OptionSnapshot load_options_file(const std::string& path, std::span<const OptionControl> controls) {
  // Only what a save could have written: reading a pipe would block for good.
  auto place = place_of(path);
  struct stat info {};
  if (!place || ::lstat(place->folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
      ::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return {};
  QSettings settings(q(path), QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) return {};
  if (stored_number(settings, kOptionsFormatKey) != kOptionsFormat) return {};
  OptionSnapshot snapshot;
  settings.beginGroup(q(kOptionsGroup));
  for (const auto& control : controls)
    if (auto value = load_value(settings, control)) snapshot.emplace(control.name(), *value);
  settings.endGroup();
  return snapshot;
}

bool save_options_file(const std::string& path, std::span<const OptionControl> controls,
                       const OptionSnapshot& snapshot) {
  auto place = place_of(path);
  if (!place) return false;
  Fd folder = open_own_folder(place->folder);
  if (!folder) return false;
  Fd lock = lock_saves(folder.get(), place->name);
  if (!lock) return false;
  return replace_file(folder.get(), place->name, options_ini_text(controls, snapshot));
}

}  // namespace qinglan::panel
