// The base layer's file routines on both systems: a bounded read, a write
// that makes a file but never replaces one, and where the program lies.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "base/executable_folder.h"
#include "base/file_io.h"
#include "base/path_text.h"

namespace qinglan::base {
namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  // Each test gets a fresh folder named from a random number and the steady clock, so repeated or
  // parallel runs do not collide, and the last component is non-ASCII so paths built from UTF-8
  // are exercised.
  Files() {
    std::random_device random;
    dir_ = fs::temp_directory_path() /
           ("qinglan-base-files-" + std::to_string(random()) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())) /
           path_from_utf8("文件");
    fs::create_directories(dir_);
  }
  ~Files() override {
    std::error_code ignored;
    // Removes the random parent folder, not only 文件, so nothing is left in temp; errors are
    // swallowed because a destructor must not throw.
    fs::remove_all(dir_.parent_path(), ignored);
  }

  // Binary mode writes the bytes without newline translation; the stream closes when the temporary
  // dies at the end of the statement.
  static void put(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
};

TEST_F(Files, ASmallFileIsReadWholeUpToItsBoundAndNothingElseIs) {
  const fs::path file = dir_ / "f.bin";
  // Holds a NUL, CR LF and 0xFF, so the read must be binary and must not stop at a zero byte.
  const std::string bytes("a\0b\r\n\xFF", 6);
  put(file, bytes);
  EXPECT_EQ(read_small_file(file, 6), bytes);
  // The bound is inclusive: the 6-byte file reads whole with bound 6, but bound 5 gives nullopt
  // rather than a cut-off string.
  EXPECT_EQ(read_small_file(file, 5), std::nullopt);
  put(file, "");
  // An empty file under bound 0 gives an empty string, which is distinct from nullopt.
  EXPECT_EQ(read_small_file(file, 0), "");
  EXPECT_EQ(read_small_file(dir_ / "missing", 100), std::nullopt);
  EXPECT_EQ(read_small_file(dir_, 1 << 20), std::nullopt);  // a folder
}

TEST_F(Files, ANewFileIsMadeButNeverReplacesWhatIsThere) {
  const fs::path file = dir_ / "library.txt";
  EXPECT_TRUE(create_new_file(file, "first"));
  EXPECT_EQ(contents(file), "first");
  // A second create on the same path fails and leaves the first bytes in place.
  EXPECT_FALSE(create_new_file(file, "second"));
  EXPECT_EQ(contents(file), "first");
  fs::create_directory(dir_ / "taken");
  // An existing folder counts as taken, and a missing parent folder is not created.
  EXPECT_FALSE(create_new_file(dir_ / "taken", "x"));
  EXPECT_FALSE(create_new_file(dir_ / "no folder" / "f", "x"));
  // Nothing of the attempts is left beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(Files, AReplacedFileHoldsTheNewBytesAndNothingIsLeftBeside) {
  const fs::path file = dir_ / "sub" / "options.ini";
  // The first call succeeds although the folder sub does not exist yet, so replace_file creates
  // it.
  ASSERT_TRUE(replace_file(file, "one"));
  ASSERT_TRUE(replace_file(file, std::string(100000, 'x')));
  EXPECT_EQ(contents(file), std::string(100000, 'x'));
  // Only the target or a .lock file may remain, so any temporary copy left behind by the replace
  // fails here.
  for (const auto& entry : fs::directory_iterator(file.parent_path()))
    EXPECT_TRUE(entry.path() == file || entry.path().extension() == ".lock") << entry.path();
  // A path ending in a separator names no file, so the replace must fail.
  EXPECT_FALSE(replace_file(dir_ / "", "x"));
}

TEST(ExecutablePath, IsThisTestProgram) {
  const fs::path self = executable_path();
  EXPECT_TRUE(fs::is_regular_file(self)) << self;
  // Holds only when the test binary is built under the name base_files_test.
  EXPECT_EQ(self.stem(), "base_files_test");
  EXPECT_EQ(executable_folder(), self.parent_path());
}

}  // namespace
}  // namespace qinglan::base
