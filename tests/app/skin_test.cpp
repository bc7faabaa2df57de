/*
 * Tests the skin attacher and its colour table. Attaching writes the carried library under a
 * hidden name in the given folder when no file is there, and leaves an existing file's bytes, time
 * and permissions as they are. It then fills the rules with the numbered skin's colours and hands
 * the resulting look to the callback. When the folder cannot be written or read, the look still
 * comes from the carried bytes. The rest checks the table: every slot is filled, text keeps its
 * contrast, and no two skins are alike.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/skin.h"
#include "app/skin_library.h"
#include "assets/assets.h"

namespace fs = std::filesystem;
using namespace qinglan::app;

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened reads as empty.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, std::string_view content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Returns 0 when stat fails. Comparing inodes shows whether the file was replaced by a new one
// rather than left in place.
ino_t inode_of(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

std::span<const std::uint8_t> carried_library() {
  return qinglan::assets::asset(kSkinLibraryAsset);
}

std::string carried_text() {
  auto bytes = carried_library();
  return {bytes.begin(), bytes.end()};
}

// Six lower-case hex digits after '#', so 0xABCDEF gives "#abcdef", the form the filled rules are
// compared against.
std::string hex(SkinRgb rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", rgb);
  return text;
}

class SkinTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in the buffer itself, so each test gets its own fresh folder under
  // that name.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "skin-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Every look the skin produces is appended to looks, so a test can count how many times attach
  // drew a skin.
  Skin skinIn(const fs::path& directory) {
    return Skin(directory, carried_library(),
                [this](const SkinLook& look) { looks.push_back(look); });
  }
  fs::path library() const { return dir / ".qinglan_skin.dat"; }

  fs::path dir;
  std::vector<SkinLook> looks;
};

TEST_F(SkinTest, FirstAttachWritesTheCarriedLibraryUnderAHiddenName) {
  skinIn(dir).attach(8);

  ASSERT_TRUE(fs::is_regular_file(library()));
  EXPECT_EQ(library().filename().string().front(), '.');
  EXPECT_EQ(read_file(library()), carried_text());
  // Only the library: no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // A newly written library is 0644, whatever mode a temporary file had while it was being
  // written.
  struct stat info {};
  ASSERT_EQ(::stat(library().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);

  ASSERT_EQ(looks.size(), 1u);
  // The accent colour of skin 8 appears in the sheet only if the slots were filled with that
  // skin's colours.
  EXPECT_NE(looks[0].styleSheet.find(hex(skin_colours(8)->rgb[size_t(SkinRole::Accent)])),
            std::string::npos);
  EXPECT_EQ(looks[0].colours.rgb, skin_colours(8)->rgb);
}

TEST_F(SkinTest, APresentLibraryIsNeverRewrittenAndIsLoadedAsItIs) {
  using namespace std::string_literals;  // the foreign bytes hold a NUL
  struct Case {
    const char* what;
    std::string content;
    bool loads;
  };
  // Only content that begins with the library header loads. The foreign and empty files produce no
  // look, yet they are still left untouched.
  const Case cases[] = {
      {"foreign bytes", "MZ\x90\x00 not a skin library"s, false},
      {"empty file", "", false},
      {"another library", std::string(kSkinLibraryHeader) + "QLabel { color: @accent@; }", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    looks.clear();
    write_file(library(), c.content);
    ::chmod(library().c_str(), 0600);
    // The write time is moved two days back, so a rewrite with identical bytes would still show up
    // as a changed time.
    const auto oldTime = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(library(), oldTime);

    skinIn(dir).attach(8);

    EXPECT_EQ(read_file(library()), c.content);
    EXPECT_EQ(fs::last_write_time(library()), oldTime);
    // The 0600 set above survives, so attach does not reset an existing file to 0644.
    EXPECT_EQ(fs::status(library()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    if (c.loads) {
      ASSERT_EQ(looks.size(), 1u);
      // Only the present file's own rule appears, with its slot filled, and nothing from the
      // carried rules.
      EXPECT_EQ(looks[0].styleSheet,
                "QLabel { color: " + hex(skin_colours(8)->rgb[size_t(SkinRole::Accent)]) + "; }");
    } else {
      EXPECT_TRUE(looks.empty());
    }
  }
}

// An installed program's folder cannot be written: the windows get the skin
// from the carried library all the same, as they do from a written file.
TEST_F(SkinTest, AFolderWhereTheLibraryCannotBeWrittenOrReadStillGetsTheSkin) {
  skinIn(dir).attach(8);
  ASSERT_EQ(looks.size(), 1u);
  // The look drawn from a written file is the reference that every fallback case must match.
  const SkinLook fromFile = looks[0];

  write_file(dir / "plain-file", "x");
  // A directory sits where the library file should be, so it can be neither written nor read as a
  // file.
  fs::create_directories(dir / "unreadable" / kSkinLibraryFileName);
  struct Case {
    fs::path directory;
    bool libraryThere;
  };
  const Case cases[] = {
      {dir / "missing", false},
      {dir / "plain-file", false},  // not a directory at all
      {"/proc/self", false},        // a read-only file system, even for root
      {{}, false},                  // the executable's directory could not be found
      {dir / "unreadable", true},   // a folder where the file should be
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory.string());
    looks.clear();
    skinIn(c.directory).attach(8);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0].styleSheet, fromFile.styleSheet);
    EXPECT_EQ(looks[0].colours.rgb, fromFile.colours.rgb);
    // An empty path has no folder in which to look for the file.
    if (!c.directory.empty()) {
      EXPECT_EQ(fs::exists(c.directory / kSkinLibraryFileName), c.libraryThere);
    }
  }
}

// The same for a folder made read-only, which only holds for a user other
// than root.
TEST_F(SkinTest, AReadOnlyFolderStillGetsTheSkin) {
  // Root ignores permission bits, so the folder would not be read-only for it.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  fs::create_directories(dir / "installed");
  ::chmod((dir / "installed").c_str(), 0555);
  // The mode is restored before any assertion, so a failing check still leaves TearDown able to
  // remove the folder.
  skinIn(dir / "installed").attach(8);
  ::chmod((dir / "installed").c_str(), 0755);
  EXPECT_FALSE(fs::exists(dir / "installed" / kSkinLibraryFileName));
  ASSERT_EQ(looks.size(), 1u);
  EXPECT_EQ(looks[0].colours.rgb, skin_colours(8)->rgb);
}

TEST_F(SkinTest, ANumberOutsideTheTableAttachesNothingButStillProvidesTheLibrary) {
  // The numbers include zero, a negative, one past the table and both int extremes.
  for (int number : {0, -1, skin_count() + 1, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(number);
    // The file is removed each time, to show that it is written afresh even when the number
    // matches no skin.
    fs::remove(library());
    skinIn(dir).attach(number);
    EXPECT_TRUE(looks.empty());
    EXPECT_EQ(read_file(library()), carried_text());
  }
}

TEST_F(SkinTest, EveryAttachDrawsTheSkinAgainFromTheSameFile) {
  Skin skin = skinIn(dir);
  skin.attach(8);
  // The same inode and write time after two more attaches, one with another skin, mean the file
  // was reused and not rewritten.
  const auto inode = inode_of(library());
  const auto written = fs::last_write_time(library());
  skin.attach(8);
  skin.attach(3);

  ASSERT_EQ(looks.size(), 3u);
  EXPECT_EQ(looks[0].styleSheet, looks[1].styleSheet);
  EXPECT_NE(looks[0].styleSheet, looks[2].styleSheet);
  EXPECT_EQ(inode_of(library()), inode);
  EXPECT_EQ(fs::last_write_time(library()), written);
}

TEST(SkinLibrary, TheCarriedRulesFillEverySlotOfEverySkin) {
  const std::string text = carried_text();
  ASSERT_TRUE(text.starts_with(kSkinLibraryHeader));
  const std::string rules = text.substr(kSkinLibraryHeader.size());
  for (int number = 1; number <= skin_count(); ++number) {
    SCOPED_TRACE(number);
    // Any '@' left over marks a slot that no role of this skin filled.
    std::string filled = fill_skin_rules(rules, *skin_colours(number));
    EXPECT_EQ(filled.find('@'), std::string::npos) << "a slot without a colour";
  }
}

TEST(SkinLibrary, FillingReplacesEveryOccurrenceOfASlot) {
  SkinColours colours;
  // Both occurrences of @text@ are replaced, and a slot that no role names stays as written.
  colours.rgb[size_t(SkinRole::Text)] = 0x0a0b0c;
  colours.rgb[size_t(SkinRole::Accent)] = 0xABCDEF;
  EXPECT_EQ(fill_skin_rules("a{color:@text@} b{color:@accent@;x:@text@} @unknown@", colours),
            "a{color:#0a0b0c} b{color:#abcdef;x:#0a0b0c} @unknown@");
}

// WCAG contrast ratio of two colours, 1 to 21.
double contrast(SkinRgb a, SkinRgb b) {
  // Relative luminance: each channel is scaled to 0..1, linearised from sRGB, then weighted
  // 0.2126, 0.7152 and 0.0722.
  auto luminance = [](SkinRgb rgb) {
    auto linear = [](unsigned channel) {
      double c = channel / 255.0;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16 & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) +
           0.0722 * linear(rgb & 0xFF);
  };
  double la = luminance(a), lb = luminance(b);
  // Black on white gives (1 + 0.05) / (0 + 0.05) = 21; identical colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(SkinTable, EverySkinKeepsTextReadable) {
  struct Pair {
    SkinRole text, ground;
    double least;
  };
  // Main text must reach 7:1 on every ground it sits on, while muted and selection text need 3:1
  // and dark accent on panels 4.5:1.
  const Pair pairs[] = {
      {SkinRole::Text, SkinRole::Window, 7.0},
      {SkinRole::Text, SkinRole::Panel, 7.0},
      {SkinRole::Text, SkinRole::Field, 7.0},
      {SkinRole::Text, SkinRole::ButtonBottom, 7.0},
      {SkinRole::MutedText, SkinRole::Window, 3.0},
      {SkinRole::SelectionText, SkinRole::Selection, 3.0},
      {SkinRole::AccentDark, SkinRole::Panel, 4.5},
  };
  // Other tests use skin 8, so the table must hold at least eight skins.
  ASSERT_GE(skin_count(), 8);
  for (int number = 1; number <= skin_count(); ++number) {
    auto colours = skin_colours(number);
    ASSERT_TRUE(colours);
    for (const auto& p : pairs) {
      SCOPED_TRACE(std::to_string(number) + ": " + std::string(skin_role_name(p.text)) + " on " +
                   std::string(skin_role_name(p.ground)));
      EXPECT_GE(contrast((*colours)[p.text], (*colours)[p.ground]), p.least);
    }
  }
}

TEST(SkinTable, SkinsDifferFromEachOther) {
  // Each pair of skins is compared once, with b always above a.
  for (int a = 1; a <= skin_count(); ++a)
    for (int b = a + 1; b <= skin_count(); ++b)
      EXPECT_NE(skin_colours(a)->rgb, skin_colours(b)->rgb) << a << " and " << b;
}

}  // namespace
