// The options file on disk under hostile or damaged conditions: links and
// other things planted where Save writes, what a killed save leaves behind, a
// lock held by another save, a protected file and a missing home folder.
// Saves run in a child process (the options writer) wherever a fault could
// hang or harm the test itself.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <functional>
#include <optional>

#include "panel/option_table.h"
#include "panel/options_file.h"
#include "tests/panel/panel_fixture.h"
#include "ui/descriptions.h"

namespace qinglan::panel::testing {
namespace {

using ui::Handler;
using Lines = std::vector<std::string>;

// Start of a failed save's message; failure() appends the options file's path, and the tests
// compare the whole text.
const std::string kFailure = "保存失败！无法写入配置文件：";
// Content of victim.txt. Every hostile case checks that it is unchanged, which catches a save that
// wrote through a link.
const QByteArray kPrecious = "precious: must stay as it is\n";

const std::vector<OptionControl>& table() {
  static const auto t = stored_option_controls(ui::mainWindowDescription());
  return t;
}

// The snapshot a save with this tag should load back as: the options read from a fake model filled
// with the tagged values.
OptionSnapshot tagged(const std::string& tag) {
  FakeWindowModel model;
  put_tagged_values(model, tag);
  return read_options(model, table());
}

// When the child had to be killed, finished stays false, exitCode stays -1 and output stays empty.
struct ChildRun {
  bool finished = false;
  int exitCode = -1;
  std::string output;
};

// Saves a complete set tagged tag from another process, as the program does.
// A save that does not end within the wait counts as hung.
ChildRun saveInAChild(const QString& path, const char* tag, int times = 1) {
  QProcess p;
  p.start(OPTIONS_WRITER, {path, tag, QString::number(times)});
  ChildRun run;
  // A child still running after 15 s is killed and reaped, so no writer keeps running after the
  // test.
  run.finished = p.waitForFinished(15000);
  if (!run.finished) {
    p.kill();
    p.waitForFinished();
    return run;
  }
  run.exitCode = p.exitCode();
  // Only standard output is kept. Tests compare it whole with failure(), so the child must print
  // just that message.
  run.output = p.readAllStandardOutput().toStdString();
  return run;
}

QByteArray contents(const QString& path) {
  QFile f(path);
  // Returns a marker instead of empty bytes, so a missing or unreadable file never equals
  // kPrecious or a saved file's bytes.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // A fatal assertion here returns only from put; the calling test carries on with the failure
  // recorded.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

// What stands at a path, without following a link: "missing", "file",
// "folder", "pipe" or "link -> target".
std::string entry(const QString& path) {
  struct stat info {};
  const QByteArray name = QFile::encodeName(path);
  // lstat describes the link itself, and including the target text makes a retargeted link compare
  // different.
  if (lstat(name.constData(), &info) != 0) return "missing";
  if (S_ISLNK(info.st_mode)) return "link -> " + QFileInfo(path).symLinkTarget().toStdString();
  if (S_ISDIR(info.st_mode)) return "folder";
  if (S_ISFIFO(info.st_mode)) return "pipe";
  return "file";
}

// Each test gets its own QTemporaryDir, removed at the end, holding config/qinglan and a
// victim.txt with kPrecious.
class OptionsFile : public ::testing::Test {
 public:
  OptionsFile() {
    QDir(dir.path()).mkpath("config/qinglan");
    put(victim(), kPrecious);
  }
  QString at(const QString& relative) const { return dir.filePath(relative); }
  QString folder() const { return at("config/qinglan"); }
  QString file() const { return at("config/qinglan/options.ini"); }
  QString victim() const { return at("victim.txt"); }
  std::string failure() const { return kFailure + file().toStdString(); }
  Lines folderEntries() const {
    Lines names;
    // Hidden and System make dot files, pipes and dangling links show up, so any leftover of a
    // save is listed.
    for (const QString& n : QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                     QDir::Hidden | QDir::System))
      names.push_back(n.toStdString());
    return names;
  }

  QTemporaryDir dir;
};

// Something planted where Save writes, by another user or a damaged set-up.
struct Planted {
  const char* what;
  std::function<void(const OptionsFile&)> plant;
  const char* place;  // relative to the test folder; must look the same afterwards
};

// The link cases point at victim.txt or at made-by-save.txt, which must never appear. A save that
// followed either link would change the victim's bytes or create that file.
const Planted kPlanted[] = {
    {"a link from the options file to another file",
     [](const OptionsFile& t) { QFile::link(t.victim(), t.file()); }, "config/qinglan/options.ini"},
    {"a link from the options file to a file that does not exist yet",
     [](const OptionsFile& t) { QFile::link(t.at("made-by-save.txt"), t.file()); },
     "config/qinglan/options.ini"},
    {"a link from the lock file to another file",
     [](const OptionsFile& t) { QFile::link(t.victim(), t.file() + ".lock"); },
     "config/qinglan/options.ini.lock"},
    {"a pipe at the options file",
     [](const OptionsFile& t) { mkfifo(QFile::encodeName(t.file()).constData(), 0600); },
     "config/qinglan/options.ini"},
    {"a folder at the options file",
     [](const OptionsFile& t) { QDir().mkpath(t.file() + "/inside"); },
     "config/qinglan/options.ini"},
    {"the options folder as a link to another folder",
     [](const OptionsFile& t) {
       // The real folder is removed first, because a link cannot be made over an existing entry.
       QDir(t.folder()).removeRecursively();
       QDir().mkpath(t.at("elsewhere"));
       QFile::link(t.at("elsewhere"), t.folder());
     },
     "config/qinglan"},
};

TEST_F(OptionsFile, SaveWritesThroughNoLinkAndIntoNothingButAPlainFile) {
  for (const Planted& c : kPlanted) {
    // Each case starts over. QFile::remove takes the folder away when an earlier case left it as a
    // link, and the folder is then made anew.
    QDir(folder()).removeRecursively();
    QFile::remove(folder());
    QDir(dir.path()).mkpath("config/qinglan");
    c.plant(*this);
    const std::string before = entry(at(c.place));

    ChildRun run = saveInAChild(file(), "hostile");
    ASSERT_TRUE(run.finished) << c.what << ": the save hung";
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_EQ(run.output, failure()) << c.what;
    EXPECT_EQ(entry(at(c.place)), before) << c.what;
    EXPECT_EQ(contents(victim()), kPrecious) << c.what;
    EXPECT_EQ(entry(at("made-by-save.txt")), "missing") << c.what;
    // elsewhere stays empty only if no save wrote through the folder link.
    EXPECT_TRUE(QDir(at("elsewhere")).isEmpty()) << c.what;
  }
}

TEST_F(OptionsFile, OnlyAPlainFileIsRead) {
  // A valid saved file comes first, so the link points at something that would load; reading
  // through the link must still give an empty snapshot.
  ASSERT_EQ(saveInAChild(at("saved.ini"), "linked").exitCode, 0);
  // The pipe has no writer, so a loader that opened it for reading would block, and the test would
  // hang instead of failing.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"a link to a saved file", [&] { QFile::link(at("saved.ini"), file()); }},
      {"a pipe nobody writes to", [&] { mkfifo(QFile::encodeName(file()).constData(), 0600); }},
  };
  for (const auto& [what, plant] : cases) {
    // Clears the last case's entry, since neither a link nor a pipe can be made over an existing
    // one.
    QFile::remove(file());
    plant();
    EXPECT_EQ(load_options_file(file().toStdString(), table()), OptionSnapshot{}) << what;
  }
}

// What a save killed at some moment leaves behind; the next save goes ahead
// at once and clears it away.
const std::pair<const char*, std::function<void(const OptionsFile&)>> kRemnants[] = {
    {"an empty lock file (killed right after making it)",
     [](const OptionsFile& t) { put(t.file() + ".lock", ""); }},
    {"a lock file naming a process that is gone",
     [](const OptionsFile& t) { put(t.file() + ".lock", "2147483646\nqinglan\nhost\n"); }},
    {"a half-written temporary file",
     [](const OptionsFile& t) { put(t.file() + ".tmp", "[General]\nformat=1\n[%U4E3B"); }},
    {"a link where the temporary file goes",
     [](const OptionsFile& t) { QFile::link(t.victim(), t.file() + ".tmp"); }},
};

TEST_F(OptionsFile, WhatAKilledSaveLeftBehindNeitherStopsNorOutlivesTheNextSave) {
  for (const auto& [what, plant] : kRemnants) {
    QDir(folder()).removeRecursively();
    QDir(dir.path()).mkpath("config/qinglan");
    plant(*this);

    ChildRun run = saveInAChild(file(), "next");
    // A save that waited on a lock left behind would run out the child's 15 s and fail here.
    ASSERT_TRUE(run.finished) << what << ": the save waited for a lock nobody holds";
    EXPECT_EQ(run.exitCode, 0) << what << ": " << run.output;
    EXPECT_EQ(load_options_file(file().toStdString(), table()), tagged("next")) << what;
    Lines left = folderEntries();
    // A lock file may stay behind; anything else besides options.ini counts as left over.
    std::erase(left, "options.ini.lock");
    EXPECT_EQ(left, Lines{"options.ini"}) << what;
    // An unchanged victim.txt shows the save did not write through a link planted as the temporary
    // file.
    EXPECT_EQ(contents(victim()), kPrecious) << what;
  }
}

TEST_F(OptionsFile, ASaveKilledAtAnyMomentLeavesNothingInTheWay) {
  // Each round kills a writer that repeats its save a million times, 700 µs later than the last
  // round (700 to 3500 µs), so the kills land at different points of a save. In the first round
  // the timing starts once the file appears; later rounds find the file already there from the
  // previous round's save.
  for (int kill = 1; kill <= 5; ++kill) {
    QProcess busy;
    busy.start(OPTIONS_WRITER, {file(), "killed", "1000000"});
    ASSERT_TRUE(busy.waitForStarted());
    while (!QFile::exists(file()) && busy.state() == QProcess::Running) QThread::msleep(1);
    // SIGKILL gives the writer no chance to clean up. The call is written ::kill because the loop
    // variable kill hides the function.
    QThread::usleep(static_cast<unsigned long>(kill) * 700);
    ::kill(static_cast<pid_t>(busy.processId()), SIGKILL);
    busy.waitForFinished();

    ChildRun run = saveInAChild(file(), "after");
    ASSERT_TRUE(run.finished) << "after kill " << kill;
    EXPECT_EQ(run.exitCode, 0) << "after kill " << kill << ": " << run.output;
    Lines left = folderEntries();
    std::erase(left, "options.ini.lock");
    EXPECT_EQ(left, Lines{"options.ini"}) << "after kill " << kill;
  }
}

// Saves through a panel in the test process itself, so a lock taken on one of this process's
// descriptors stands in the save's way.
class SaveInThisProcess : public OptionsFile {
 protected:
  // Clicks a Save button of a freshly loaded 主窗口 whose options are tagged tag.
  std::string save(Handler button, const std::string& tag) {
    FakeWindowModel model;
    put_description_values(model);
    put_tagged_values(model, tag);
    BoundPanel panel(model, {"", {}, file().toStdString(), logging_waits(model)});
    panel.click(button);
    // The status save reports in the second part of the status field, and the message save reports
    // in the last message.
    return button == Handler::SaveWithStatus ? model.statusParts[{"主窗口", "状态条_信息"}][1]
                                             : model.messages().back();
  }
};

TEST_F(SaveInThisProcess, ALockHeldByAnotherSaveFailsTheSaveInsteadOfWaiting) {
  ASSERT_EQ(save(Handler::SaveWithStatus, "before"), "配置保存成功！");
  const QByteArray before = contents(file());
  // Another save in progress: the lock belongs to whoever holds it, here a
  // second descriptor of this process.
  const int holder =
      ::open(QFile::encodeName(file() + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(holder, 0);
  // flock locks belong to an open file description, so this separate open conflicts with the
  // save's own lock even within one process. LOCK_NB keeps the test itself from blocking.
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

  // Both buttons must fail without waiting: the holder is closed only afterwards, so a save that
  // waited would hang here.
  EXPECT_EQ(save(Handler::SaveWithStatus, "blocked"), failure());
  EXPECT_EQ(save(Handler::SaveWithMessage, "blocked"), failure());
  EXPECT_EQ(contents(file()), before);

  ::close(holder);
  EXPECT_EQ(save(Handler::SaveWithStatus, "after"), "配置保存成功！");
}

TEST_F(SaveInThisProcess, ASaveKeepsTheFilesPermissionsAndLeavesAReadOnlyFileAlone) {
  struct Case {
    mode_t mode;
    bool saves;
  };
  // Modes the owner can write must save and keep their exact bits; read-only modes must fail and
  // leave the bytes alone.
  const Case cases[] = {{0600, true}, {0640, true}, {0664, true}, {0444, false}, {0400, false}};
  for (const Case& c : cases) {
    QFile::remove(file());
    ASSERT_EQ(save(Handler::SaveWithStatus, "first"), "配置保存成功！");
    ASSERT_EQ(::chmod(QFile::encodeName(file()).constData(), c.mode), 0);
    const QByteArray before = contents(file());

    EXPECT_EQ(save(Handler::SaveWithStatus, "second"), c.saves ? "配置保存成功！" : failure())
        << std::oct << c.mode;
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &info), 0);
    // The mask 07777 compares the permission, setuid, setgid and sticky bits and ignores the file
    // type.
    EXPECT_EQ(info.st_mode & 07777, c.mode) << std::oct << c.mode;
    if (c.saves)
      EXPECT_EQ(load_options_file(file().toStdString(), table()), tagged("second"));
    else
      EXPECT_EQ(contents(file()), before) << std::oct << c.mode;
  }
}

// Sets or unsets environment variables for one scope.
class Environment {
 public:
  // Each name once per scope.
  void set(const char* name, const char* value) {
    // Records the old value, or nullopt when unset, so the destructor can restore either. Setting
    // one name twice would record the changed value second, and restoring in order would apply
    // that value last; hence each name only once per scope.
    if (const char* old = std::getenv(name))
      saved_.emplace_back(name, std::string(old));
    else
      saved_.emplace_back(name, std::nullopt);
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name, value->c_str(), 1);
      else
        ::unsetenv(name);
    }
  }

 private:
  // Names are kept as pointers, so they must outlive the scope; string literals do.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The effective user's home from the password database, or empty when there is no entry.
std::string homeInUserDatabase() {
  const passwd* entry = getpwuid(geteuid());
  return entry ? entry->pw_dir : "";
}

// An absolute XDG_CONFIG_HOME is used as is. An unset, empty or relative one falls back to
// HOME/.config, and an unset or empty HOME falls back to the database home.
TEST(DefaultOptionsFile, LiesInTheUsersOwnConfigFolderWhateverTheEnvironmentSays) {
  const std::string database = homeInUserDatabase();
  ASSERT_FALSE(database.empty());
  struct Case {
    const char* config;  // XDG_CONFIG_HOME, nullptr: unset
    const char* home;    // HOME, nullptr: unset
    std::string expected;
  };
  const Case cases[] = {
      {"/srv/cfg", "/srv/home", "/srv/cfg/qinglan/options.ini"},
      {nullptr, "/srv/home", "/srv/home/.config/qinglan/options.ini"},
      {"", "/srv/home", "/srv/home/.config/qinglan/options.ini"},
      {"relative/cfg", "/srv/home", "/srv/home/.config/qinglan/options.ini"},
      {nullptr, nullptr, database + "/.config/qinglan/options.ini"},
      {nullptr, "", database + "/.config/qinglan/options.ini"},
  };
  for (const Case& c : cases) {
    // A fresh Environment per case restores both variables before the next case sets them.
    Environment env;
    env.set("XDG_CONFIG_HOME", c.config);
    env.set("HOME", c.home);
    EXPECT_EQ(default_options_file(), c.expected)
        << "XDG_CONFIG_HOME=" << (c.config ? c.config : "(unset)")
        << " HOME=" << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
}  // namespace qinglan::panel::testing
