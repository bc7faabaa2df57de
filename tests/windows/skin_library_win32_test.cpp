// The skin library file on Windows: written once under its own name when it
// is missing, hidden, never over a file already there (whose attributes stay
// as they are), with nothing left beside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/skin.h"
#include "app/skin_library.h"

namespace qinglan::app {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SkinLibraryWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("skin-test-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path library() const { return dir / kSkinLibraryFileName; }
  std::size_t files() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }

  fs::path dir;
};

const std::string kBytes = std::string(kSkinLibraryHeader) + "QLabel { color: @accent@; }";

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

DWORD attributes(const fs::path& path) {
  return GetFileAttributesW(path.c_str());
}

TEST_F(SkinLibraryWin32, AMissingLibraryIsWrittenWholeHiddenAndAlone) {
  ensure_skin_library(dir, bytes_of(kBytes));
  EXPECT_EQ(read_file(library()), kBytes);
  EXPECT_EQ(files(), 1u);
  ASSERT_NE(attributes(library()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes(library()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(load_skin_library(dir), std::string("QLabel { color: @accent@; }"));
}

TEST_F(SkinLibraryWin32, AFileAlreadyThereIsNeverReplaced) {
  for (const std::string& present : {std::string("someone else's"), std::string()}) {
    SCOPED_TRACE(present);
    std::ofstream(library(), std::ios::binary) << present;
    SetFileAttributesW(library().c_str(), FILE_ATTRIBUTE_READONLY);
    const DWORD before = attributes(library());
    ensure_skin_library(dir, bytes_of(kBytes));
    EXPECT_EQ(read_file(library()), present);
    EXPECT_EQ(attributes(library()), before);
    EXPECT_EQ(files(), 1u);
    SetFileAttributesW(library().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove(library());
  }
}

TEST_F(SkinLibraryWin32, ADirectoryThatIsNotThereWritesNothing) {
  ensure_skin_library(dir / "missing", bytes_of(kBytes));
  EXPECT_FALSE(fs::exists(dir / "missing"));
  EXPECT_EQ(files(), 0u);
}

// An installed program's folder that the program may not write: the windows
// get the skin from the carried library all the same.
TEST_F(SkinLibraryWin32, AFolderWhereTheLibraryCannotBeWrittenOrReadStillGetsTheSkin) {
  std::ofstream(dir / "plain-file") << "x";
  fs::create_directories(dir / "unreadable" / kSkinLibraryFileName);
  const fs::path directories[] = {
      dir / "missing",
      dir / "plain-file",  // not a folder at all
      L"Z:\\proc\\self",   // under Wine a read-only file system, even for root
      {},                  // the executable's folder could not be found
      dir / "unreadable",  // a folder where the file should be
  };
  for (const auto& directory : directories) {
    SCOPED_TRACE(directory.string());
    std::vector<SkinLook> looks;
    Skin(directory, bytes_of(kBytes), [&](const SkinLook& look) {
      looks.push_back(look);
    }).attach(8);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0].styleSheet,
              fill_skin_rules("QLabel { color: @accent@; }", looks[0].colours));
    EXPECT_EQ(looks[0].colours.rgb, skin_colours(8)->rgb);
  }
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
}  // namespace qinglan::app
