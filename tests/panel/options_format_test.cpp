// The options file as both programs keep it, run by the Linux and the
// Windows build alike: files the earlier Linux and Windows programs saved
// still load; a save writes the one format and reads back whole; damaged
// and foreign files give what they can and the next save replaces them; a
// file too large to be ours, a read-only file, a folder that cannot be made
// and a missing settings folder are handled the same on both.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "base/path_text.h"
#include "panel/option_ini.h"
#include "panel/option_table.h"
#include "panel/options_file.h"
#include "tests/panel/panel_fixture.h"
#include "ui/descriptions.h"

namespace qinglan::panel {
namespace {

namespace fs = std::filesystem;

const std::vector<OptionControl>& table() {
  static const auto t = stored_option_controls(ui::mainWindowDescription());
  return t;
}

// What the fixtures below hold: every kind of value, with texts that need
// escaping in both formats.
const OptionSnapshot& fixture_values() {
  static const OptionSnapshot values = {
      {"选择框50", true},
      {"编辑框8", std::string("a=b [c]\t\"q\" \\ 中文,;#\nline2\r")},
      {"滑块条4", std::int64_t{-7}},
      {"组合框2", ComboState{3, " @lead "}},
      {"列表框1", std::vector<std::string>{"@@at", "x,y", "",
                                           "\xF0\x9F\x98\x80\x01"
                                           "1"}},
  };
  return values;
}

// fixture_values() as the Linux program saved them before both programs
// shared one writer (byte for byte what it wrote, in the table's order).
constexpr std::string_view kLinuxFile =
    "[General]\n"
    "format=\"1\"\n"
    "\n"
    "[%U4E3B%U7A97%U53E3]\n"
    "%U6ED1%U5757%U67614=\"-7\"\n"
    "%U9009%U62E9%U684650=\"true\"\n"
    "%U7F16%U8F91%U68468=\"a=b [c]\\x9\\\"q\\\" \\\\ 中文,;#\\xAline2\\xD\"\n"
    "%U7EC4%U5408%U68462\\selection=\"3\"\n"
    "%U7EC4%U5408%U68462\\text=\" @lead \"\n"
    "%U5217%U8868%U68461\\1\\item=\"@@@at\"\n"
    "%U5217%U8868%U68461\\2\\item=\"x,y\"\n"
    "%U5217%U8868%U68461\\3\\item=\"\"\n"
    "%U5217%U8868%U68461\\4\\item=\"\xF0\x9F\x98\x80\\x1\\x31\"\n"
    "%U5217%U8868%U68461\\size=\"4\"\n";

// The same as the Windows program saved them, with its own escapes.
constexpr std::string_view kWindowsFile =
    "[General]\r\n"
    "format=1\r\n"
    "\r\n"
    "[主窗口]\r\n"
    "滑块条4=-7\r\n"
    "选择框50=true\r\n"
    "编辑框8=a\\x3Db \\x5Bc]\\t\"q\" \\\\ 中文,;#\\nline2\\r\r\n"
    "组合框2/selection=3\r\n"
    "组合框2/text= @lead \r\n"
    "列表框1/1/item=@@at\r\n"
    "列表框1/2/item=x,y\r\n"
    "列表框1/3/item=\r\n"
    "列表框1/4/item=\xF0\x9F\x98\x80\\x011\r\n"
    "列表框1/size=4\r\n";

class OptionsFormat : public ::testing::Test {
 protected:
  OptionsFormat() {
    std::random_device random;
    dir_ = fs::temp_directory_path() /
           ("qinglan-options-format-" + std::to_string(random()) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(native().parent_path());
  }
  ~OptionsFormat() override {
    std::error_code ignored;
    if (fs::exists(native(), ignored))
      fs::permissions(native(), fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }

  // In a folder with a Chinese name: paths travel as UTF-8.
  fs::path native() const { return dir_ / base::path_from_utf8("配置") / "options.ini"; }
  std::string file() const { return base::utf8_of(native()); }

  void put(std::string_view bytes) const {
    std::ofstream(native(), std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string contents() const {
    std::ifstream in(native(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // What the options folder holds besides the file and the lock of a save.
  std::vector<std::string> left_beside() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(native().parent_path())) {
      const std::string name = base::utf8_of(entry.path().filename());
      if (name != "options.ini" && name != "options.ini.lock") names.push_back(name);
    }
    return names;
  }

  fs::path dir_;
};

TEST_F(OptionsFormat, FilesSavedByTheEarlierLinuxAndWindowsProgramsLoad) {
  for (const auto& [what, bytes] : {std::pair{"Linux", kLinuxFile}, {"Windows", kWindowsFile}}) {
    put(bytes);
    EXPECT_EQ(load_options_file(file(), table()), fixture_values()) << what;
  }
}

TEST_F(OptionsFormat, ASaveWritesTheOneFormatOnEverySystemAndLoadsBackWhole) {
  ASSERT_TRUE(save_options_file(file(), table(), fixture_values()));
  EXPECT_EQ(contents(), kLinuxFile);
  EXPECT_EQ(load_options_file(file(), table()), fixture_values());
  // Saved again over the old file, with no temporary file left beside it.
  const OptionSnapshot again = {{"编辑框8", std::string("again")}};
  ASSERT_TRUE(save_options_file(file(), table(), again));
  EXPECT_EQ(load_options_file(file(), table()), again);
  EXPECT_EQ(left_beside(), std::vector<std::string>{});
}

TEST_F(OptionsFormat, TextsReadBackWhateverTheyHold) {
  // "\1777" is DEL, then a digit.
  const std::string texts[] = {
      "",           " both ends ", "\"",          "\"quoted\"",      "@",     "@@",
      "@Invalid()", "a,b",         ";comment",    "x;y#z",           "=",     "key=value",
      "[x]",        "[section]",   "\\",          "back\\slash",     "\\x41", "\\x41\\n",
      "\1777",      "\t\r\n",      "tab\there",   "line\nbreak\r\n", "true",  "-1",
      "😀",          "%U4E3B",      "中文，标点。"};
  for (const auto& text : texts) {
    const OptionSnapshot saved = {{"编辑框8", text},
                                  {"组合框2", ComboState{1, text}},
                                  {"列表框1", std::vector<std::string>{text, "", text + "2"}}};
    ASSERT_TRUE(save_options_file(file(), table(), saved));
    EXPECT_EQ(load_options_file(file(), table()), saved) << text;
  }
}

// Each file loads as `loads`; a line or a value that does not read is passed
// over, a file without our format mark gives nothing. The next save replaces
// the file whole.
TEST_F(OptionsFormat, WhatDoesNotReadIsPassedOverAndForeignFilesGiveNothing) {
  const struct {
    const char* what;
    std::string bytes;
    OptionSnapshot loads;
  } cases[] = {
      {"binary garbage", std::string("\x00\xff[\x01=\n\x80\x81garbage\x00\x02", 16), {}},
      {"half a file", "[General]\nformat=1\n[主窗口]\n编辑框8", {}},
      {"an unclosed section", "[General]\nformat=1\n[unclosed\n", {}},
      {"another format", "[General]\nformat=2\n[主窗口]\n编辑框8=x\n", {}},
      {"no format mark", "[主窗口]\n编辑框8=x\n", {}},
      {"values of the wrong type",
       "[General]\nformat=1\n[%U4E3B%U7A97%U53E3]\n"
       "%U9009%U62E9%U684650=maybe\n%U6ED1%U5757%U67614=fast\n%U7EC4%U5408%U68462\\text=t\n"
       "%U5217%U8868%U68461\\1\\item=a\n%U5217%U8868%U68461\\size=2\n%U7F16%U8F91%U68468=ok\n",
       {{"编辑框8", std::string("ok")}}},
      {"a list or a typed value is no text",
       "[General]\nformat=1\n[%U4E3B%U7A97%U53E3]\n%U7F16%U8F91%U68468=a,b\n"
       "%U7EC4%U5408%U68462\\selection=0\n%U7EC4%U5408%U68462\\text=@Invalid()\n",
       {}},
      {"values of the wrong type, as the Windows program wrote them",
       "[General]\r\nformat=1\r\n[主窗口]\r\n选择框50=maybe\r\n滑块条4=3\r\n"
       "组合框2/selection=2\r\n列表框1/1/item=a\r\n列表框1/size=2\r\n编辑框8=ok\r\n",
       {{"滑块条4", std::int64_t{3}}, {"编辑框8", std::string("ok")}}},
      {"bad and cut-off escapes of the Windows program",
       "[General]\r\nformat=1\r\n[主窗口]\r\n编辑框8=\\q\r\n组合框2/selection=1\r\n"
       "组合框2/text=\\x4\r\n滑块条4=3\r\n",
       {{"滑块条4", std::int64_t{3}}}},
      {"lines without a value, an unclosed section",
       "[General]\nformat=1\n[%U4E3B%U7A97%U53E3]\n%U7F16%U8F91%U6846\n滑块条4=5\n[unclosed\n"
       "%U7F16%U8F91%U68468=lost\n",
       {{"滑块条4", std::int64_t{5}}}},
      {"unquoted values, spaces and a comment",
       "[General]\nformat = 1 ; mark\n[%U4E3B%U7A97%U53E3]\n%U7F16%U8F91%U68468 =  ok ;x\n",
       {{"编辑框8", std::string("ok")}}},
  };
  for (const auto& c : cases) {
    put(c.bytes);
    EXPECT_EQ(load_options_file(file(), table()), c.loads) << c.what;
    ASSERT_TRUE(save_options_file(file(), table(), fixture_values())) << c.what;
    EXPECT_EQ(load_options_file(file(), table()), fixture_values()) << c.what;
  }
}

// A file far larger than every option's text is not ours: it is not read
// (not even into memory), and the next save replaces it.
TEST_F(OptionsFormat, AFileTooLargeToBeOursIsIgnoredAndReplacedBySave) {
  for (const std::uintmax_t size : {kLargestOptionsFile + 1, std::uintmax_t{4} << 30}) {
    put(kLinuxFile);
    fs::resize_file(native(), size);  // sparse: the rest reads as zeros
    EXPECT_TRUE(load_options_file(file(), table()).empty()) << size;
    ASSERT_TRUE(save_options_file(file(), table(), fixture_values())) << size;
    EXPECT_EQ(fs::file_size(native()), kLinuxFile.size());
  }
  put(kLinuxFile);
  fs::resize_file(native(), kLargestOptionsFile);  // the largest that is still ours
  EXPECT_EQ(load_options_file(file(), table()), fixture_values());
}

TEST_F(OptionsFormat, AReadOnlyFileIsLeftAloneAndTheSaveFails) {
  put(kWindowsFile);
  fs::permissions(native(),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(save_options_file(file(), table(), {{"滑块条4", std::int64_t{2}}}));
  EXPECT_EQ(contents(), kWindowsFile);
}

// A folder that cannot exist, its parent being a file: the save fails, and
// the button says so with the file's path.
TEST_F(OptionsFormat, ASaveWhoseFolderCannotBeMadeFailsAndSaysWhere) {
  std::ofstream(dir_ / "blocker").put('x');
  const std::string path = base::utf8_of(dir_ / "blocker" / "qinglan" / "options.ini");
  EXPECT_FALSE(save_options_file(path, table(), fixture_values()));

  testing::FakeWindowModel model;
  testing::put_description_values(model);
  testing::BoundPanel panel(model, {"", {}, path, testing::logging_waits(model)});
  panel.click(ui::Handler::SaveWithMessage);
  EXPECT_EQ(model.messages(), std::vector<std::string>{"保存失败！无法写入配置文件：" + path});
}

// Without a settings folder there is no options file: a save fails and
// writes nothing, in the working folder least of all.
TEST_F(OptionsFormat, NoSettingsFolderMeansNoFileAndAFailedSave) {
  EXPECT_EQ(options_file_in({}), "");
  EXPECT_EQ(options_file_in(dir_), base::utf8_of(dir_ / "qinglan" / "options.ini"));
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  EXPECT_FALSE(save_options_file(options_file_in({}), table(), fixture_values()));
  EXPECT_TRUE(load_options_file(options_file_in({}), table()).empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  fs::current_path(before);
}

}  // namespace
}  // namespace qinglan::panel
