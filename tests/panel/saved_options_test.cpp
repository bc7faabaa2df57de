/*
 * Tests saving and restoring main window options through a file, mostly on the fake model. table()
 * is the stored option list, Window is a freshly loaded fake main window with a panel storing at a
 * given path, and reopen builds another Window and applies the saved options as the created
 * handler does. reopenFromCopy copies the file first so the reader must parse the text on disk,
 * and read_options snapshots compare whole option sets. Some tests start the writer helper at
 * OPTIONS_WRITER as a separate process to check files from an earlier run and from two writers
 * saving at once.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

#include "panel/option_table.h"
#include "panel/options_file.h"
#include "tests/panel/panel_fixture.h"
#include "ui/descriptions.h"

namespace qinglan::panel::testing {
namespace {

using ui::Handler;
using ui::Property;
using Lines = std::vector<std::string>;

const std::pair<std::string, std::string> kChatList{"主窗口", "列表框1"};

const std::vector<OptionControl>& table() {
  // Static, so the table is built once and shared by every test in this file.
  static const auto t = stored_option_controls(ui::mainWindowDescription());
  return t;
}

TEST(OptionTable, TakesEveryOptionControlOfPagesOneToSixAndNothingElse) {
  std::map<OptionKind, int> counts;
  std::map<std::string_view, OptionKind> byName;
  for (const auto& option : table()) {
    ++counts[option.kind];
    byName[option.name()] = option.kind;
  }
  // 主窗口 has 131 check boxes (two outside 选择夹1) and 13 radio buttons, 65
  // edit boxes, 6 sliders, 2 combo boxes and 4 list boxes.
  EXPECT_EQ(counts[OptionKind::Checked], 129 + 13);
  EXPECT_EQ(counts[OptionKind::Text], 65);
  EXPECT_EQ(counts[OptionKind::Position], 6);
  EXPECT_EQ(counts[OptionKind::Combo], 2);
  EXPECT_EQ(counts[OptionKind::Items], 4);
  const std::pair<std::string_view, OptionKind> samples[] = {
      {"选择框50", OptionKind::Checked},  // page 基本, in a group box
      {"编辑框8", OptionKind::Text},      // page 保护
      {"单选框1", OptionKind::Checked},   // a nested tab page of 职业
      {"组合框2", OptionKind::Combo},     // a nested tab page of 辅助
      {"列表框1", OptionKind::Items},    {"滑块条4", OptionKind::Position},
      {"组合框9", OptionKind::Combo},  // page 任务
  };
  for (auto [name, kind] : samples) {
    ASSERT_TRUE(byName.count(name)) << name;
    EXPECT_EQ(byName[name], kind) << name;
  }
  // Controls outside the option pages, and non-option controls such as the browser and a label,
  // must be absent.
  for (std::string_view outside : {"选择框16", "多开功能", "超文本浏览框1", "标签7"})
    EXPECT_FALSE(byName.count(outside)) << outside;
}

class SavedOptions : public ::testing::Test {
 protected:
  std::string file() const { return dir.filePath("options.ini").toStdString(); }

  // A freshly loaded 主窗口 with the panel bound, storing in path.
  struct Window {
    explicit Window(const std::string& path) {
      // Values go in before binding so the panel starts on a model already holding the load
      // values.
      put_description_values(model);
      bind(config(path));
    }
    void bind(PanelConfig c) { panel = std::make_unique<BoundPanel>(model, std::move(c)); }
    PanelConfig config(const std::string& path) { return {"", {}, path, logging_waits(model)}; }
    void set(std::string_view control, Property p, ui::Value v) {
      model.props[{"主窗口", std::string(control), p}] = std::move(v);
    }
    ui::Value get(std::string_view control, Property p) { return model.read("主窗口", control, p); }
    std::string status() { return model.statusParts[{"主窗口", "状态条_信息"}][1]; }
    // Reads every option in the table from this model, the form all comparisons use.
    OptionSnapshot options() { return read_options(model, table()); }

    FakeWindowModel model;
    std::unique_ptr<BoundPanel> panel;
  };

  // Loads 主窗口 again: its created handler applies the saved options.
  std::unique_ptr<Window> reopen(const std::string& path) {
    auto w = std::make_unique<Window>(path);
    // Called directly, as the created handler does when the window loads.
    w->panel->commands.apply_saved_options();
    return w;
  }

  // Reopens from a copy of the file under a new name: whatever a reader may
  // keep by the file's name, the copy is parsed from the text on disk.
  std::unique_ptr<Window> reopenFromCopy(const std::string& path) {
    // The counter gives each copy a new name, copy1.ini, copy2.ini and so on.
    const QString copy = dir.filePath(QStringLiteral("copy%1.ini").arg(++copies));
    EXPECT_TRUE(QFile::copy(QString::fromStdString(path), copy));
    return reopen(copy.toStdString());
  }
  int copies = 0;

  // Touches each kind: a box on, a described box off, a radio, a text, two sliders, a combo by
  // item, a combo with free text (-1), and a list with an empty and a repeated item.
  void changeSome(Window& w) {
    w.set("选择框50", Property::Checked, true);
    w.set("选择框29", Property::Checked, false);  // checked in the description
    w.set("单选框3", Property::Checked, true);
    w.set("编辑框8", Property::Content, std::string("75"));
    w.set("滑块条1", Property::Position, std::int64_t{150});
    w.set("滑块条4", Property::Position, std::int64_t{3});
    w.set("组合框2", Property::Selection, std::int64_t{2});
    w.set("组合框2", Property::Content, std::string("帮会"));
    w.set("组合框9", Property::Selection, std::int64_t{-1});
    w.set("组合框9", Property::Content, std::string("60 自定义"));
    w.model.listItems[kChatList] = {"喊话一", "", "喊话一"};
  }

  QTemporaryDir dir;
};

TEST_F(SavedOptions, BothSaveButtonsStoreWhatReopeningRestores) {
  for (Handler save : {Handler::SaveWithStatus, Handler::SaveWithMessage}) {
    // Removing the file makes each save button write it alone rather than leave the other's file
    // behind.
    QFile::remove(QString::fromStdString(file()));
    Window first(file());
    changeSome(first);
    first.panel->click(save);

    auto again = reopenFromCopy(file());
    EXPECT_EQ(again->options(), first.options());
    // Checked separately because false differs from the description's true and must not fall back
    // to it.
    EXPECT_EQ(std::get<bool>(again->get("选择框29", Property::Checked)), false);
    EXPECT_EQ(again->model.listItems[kChatList], (Lines{"喊话一", "", "喊话一"}));
    // The labels show the restored positions as a slider move would; a
    // slider restored at its initial position has not moved.
    EXPECT_EQ(again->model.text("主窗口", "标签7", Property::Caption), "150");
    EXPECT_EQ(again->model.text("主窗口", "标签15", Property::Caption), "0.3");
    // 滑块条2 was not moved, so 标签8 keeps its description caption.
    EXPECT_EQ(again->model.text("主窗口", "标签8", Property::Caption), "0");
  }
}

TEST_F(SavedOptions, SliderLabelsShowARestoredPositionOnlyWhereTheSliderMoved) {
  const std::vector<std::string_view> labels = {"标签7",  "标签8",  "标签9",
                                                "标签31", "标签34", "标签15"};
  struct Case {
    const char* what;
    std::vector<std::int64_t> positions;  // 滑块条1, 2, 3, 7, 8, 4; empty: untouched
    Lines expected;
  };
  const Case cases[] = {
      {"untouched", {}, {"0", "0", "0", "0", "1", "0.0"}},
      {"moved", {150, 1000, 2, 999, 10, 9}, {"150", "1000", "2", "999", "10", "0.9"}},
      {"moved back to the start", {1, 1, 1, 1, 1, 1}, {"0", "0", "0", "0", "1", "0.0"}},
  };
  const std::string_view sliders[] = {"滑块条1", "滑块条2", "滑块条3",
                                      "滑块条7", "滑块条8", "滑块条4"};
  for (const Case& c : cases) {
    Window w(file());
    // Only the first positions.size() sliders are set; the untouched case sets none.
    for (std::size_t i = 0; i < c.positions.size(); ++i)
      w.set(sliders[i], Property::Position, c.positions[i]);
    w.panel->click(Handler::SaveWithStatus);
    auto again = reopenFromCopy(file());
    Lines shown;
    for (auto label : labels)
      shown.push_back(again->model.text("主窗口", label, Property::Caption));
    EXPECT_EQ(shown, c.expected) << c.what;
  }
}

TEST_F(SavedOptions, SuccessTextsFollowTheirWaits) {
  Window w(file());
  w.panel->click(Handler::SaveWithStatus);
  EXPECT_EQ(w.status(), "配置保存成功！");
  w.panel->click(Handler::SaveWithMessage);
  EXPECT_EQ(w.model.log.back(), "messageBox 保存成功!");
  // The 2000 ms pump comes right before the message box, so the message follows its wait.
  EXPECT_EQ(w.model.log[w.model.log.size() - 2], "pump 2000");
}

TEST_F(SavedOptions, SaveWithMessageStoresTheOptionsAsClicked) {
  Window w(file());
  w.set("编辑框8", Property::Content, std::string("at the click"));
  PanelConfig config = w.config(file());
  // The pump hook changes 編辑 text during the wait; reopening must still find the click-time value,
  // so the options are read before waiting.
  config.waits.pumpMilliseconds = [&w](std::int32_t) {
    w.set("编辑框8", Property::Content, std::string("during the wait"));
  };
  w.bind(config);
  w.panel->click(Handler::SaveWithMessage);
  EXPECT_EQ(reopen(file())->model.text("主窗口", "编辑框8", Property::Content), "at the click");
}

TEST_F(SavedOptions, UnsavedChangesAreDiscardedWithTheWindow) {
  {
    Window w(file());
    w.set("编辑框8", Property::Content, std::string("saved"));
    w.panel->click(Handler::SaveWithStatus);
    // The Window is destroyed at the closing brace, dropping this unsaved value.
    w.set("编辑框8", Property::Content, std::string("not saved"));
  }
  EXPECT_EQ(reopen(file())->model.text("主窗口", "编辑框8", Property::Content), "saved");
}

TEST_F(SavedOptions, NoFileLeavesTheDescriptionValues) {
  auto w = reopen(file());
  // With no file the restore writes nothing to the model.
  EXPECT_TRUE(w->model.log.empty());
}

TEST_F(SavedOptions, UnwritableStoreReportsFailureInsteadOfSuccess) {
  // A directory that cannot exist: its parent is a file (root may write anywhere).
  QFile blocker(dir.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Two levels under a regular file, so neither directory can be created.
  const std::string path = dir.filePath("blocker/qinglan/options.ini").toStdString();
  const std::string failure = "保存失败！无法写入配置文件：" + path;

  Window w(path);
  w.panel->click(Handler::SaveWithStatus);
  EXPECT_EQ(w.status(), failure);
  w.panel->click(Handler::SaveWithMessage);
  // The message save shows the same failure text, and it is the only message.
  EXPECT_EQ(w.model.messages(), Lines{failure});
}

TEST_F(SavedOptions, CorruptOrForeignFilesGiveDefaultsAndAreReplacedByTheNextSave) {
  const std::pair<const char*, QByteArray> files[] = {
      {"binary garbage", QByteArray("\x00\xff[\x01=\n\x80\x81garbage\x00\x02", 16)},
      {"foreign settings", "[General]\nformat=7\n[options]\nvolume=3\n"},
      {"half a file", "[General]\nformat=1\n[%U4E3B%U7A97%U53E3]\n%U7F16%U8F91%U6846"},
  };
  for (const auto& [what, bytes] : files) {
    QFile f(QString::fromStdString(file()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();

    auto w = reopen(file());
    // A bad file loads as nothing, so no option is written; the next save must then replace it.
    EXPECT_TRUE(w->model.log.empty()) << what;
    w->set("编辑框8", Property::Content, std::string(what));
    w->panel->click(Handler::SaveWithStatus);
    EXPECT_EQ(w->status(), "配置保存成功！") << what;
    EXPECT_EQ(reopen(file())->model.text("主窗口", "编辑框8", Property::Content), what);
  }
}

TEST_F(SavedOptions, ValuesThatDoNotFitAreSkippedAndPositionsHeldToTheRange) {
  QFile f(QString::fromStdString(file()));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "[General]\nformat=1\n[%U4E3B%U7A97%U53E3]\n"
      "%U9009%U62E9%U6846%35%30=maybe\n"       // 选择框50: not a bool
      "%U6ED1%U5757%U6761%31=fast\n"           // 滑块条1: not a number
      "%U6ED1%U5757%U6761%38=50\n"             // 滑块条8: above its maximum 10
      "%U7EC4%U5408%U6846%32\\selection=99\n"  // 组合框2: no such item
      "%U7EC4%U5408%U6846%32\\text=hi\n"
      "%U7F16%U8F91%U6846%38=ok\n");  // 编辑框8
  f.close();
  auto w = reopen(file());
  EXPECT_EQ(w->model.logged("write 主窗口/选择框50"), Lines{});
  EXPECT_EQ(w->model.logged("write 主窗口/滑块条1"), Lines{});
  // 50 is held to the maximum 10, and 标签34 echoes the held value.
  EXPECT_EQ(w->model.logged("write 主窗口/滑块条8"), Lines{"write 主窗口/滑块条8 Position=10"});
  EXPECT_EQ(w->model.text("主窗口", "标签34", Property::Caption), "10");
  // Selection 99 names no item, so only the text is written.
  EXPECT_EQ(w->model.logged("write 主窗口/组合框2"), Lines{"write 主窗口/组合框2 Content=hi"});
  EXPECT_EQ(w->model.text("主窗口", "编辑框8", Property::Content), "ok");
}

TEST_F(SavedOptions, TextsSurviveTheFileWhateverTheyHold) {
  // Texts with separators, quotes, escapes, control characters, non-BMP characters and the empty
  // string; each goes through an edit box and a combo text.
  const Lines texts = {"a,b",
                       " lead and trail ",
                       "x;y#z",
                       "\"quoted\"",
                       "@Invalid()",
                       "back\\slash",
                       "中文，标点。",
                       "",
                       "key=value",
                       "[section]",
                       "tab\there",
                       "line\nbreak",
                       "true",
                       "-1",
                       "@@twice",
                       "\001abc",
                       "\x7f",
                       "\\x41",
                       "trailing ",
                       "😀 emoji",
                       ",",
                       "\"",
                       "=",
                       "a;b=c,d"};
  Window w(file());
  w.set("编辑框8", Property::Content, texts[0]);
  // The list holds every text and is saved on each pass too.
  w.model.listItems[kChatList] = texts;
  for (const auto& text : texts) {
    w.set("编辑框8", Property::Content, text);
    w.set("组合框2", Property::Content, text);
    w.panel->click(Handler::SaveWithStatus);
    auto again = reopenFromCopy(file());
    EXPECT_EQ(again->model.text("主窗口", "编辑框8", Property::Content), text);
    EXPECT_EQ(again->model.text("主窗口", "组合框2", Property::Content), text);
  }
  // "line\nbreak" cannot be told apart from two items in the joined list
  // text, so compare the list without it.
  Lines expected = texts;
  std::erase(expected, "line\nbreak");
  w.model.listItems[kChatList] = expected;
  w.panel->click(Handler::SaveWithStatus);
  EXPECT_EQ((reopenFromCopy(file())->model.listItems[kChatList]), expected);
}

// Runs the writer helper: another process saving a complete set tagged tag.
QProcess* startWriter(const std::string& path, const char* tag, int times) {
  // The caller owns the returned process; the tests wrap it in unique_ptr.
  auto* p = new QProcess;
  p->start(OPTIONS_WRITER, {QString::fromStdString(path), tag, QString::number(times)});
  return p;
}

TEST_F(SavedOptions, OptionsSavedByAnEarlierRunAreRestored) {
  std::unique_ptr<QProcess> writer(startWriter(file(), "earlier", 1));
  // Waits at most 10 s for the helper to finish.
  ASSERT_TRUE(writer->waitForFinished(10000));
  ASSERT_EQ(writer->exitCode(), 0);

  Window expected(file());
  // Description values are overwritten by the full tagged set, so this snapshot is what the helper
  // saved.
  put_tagged_values(expected.model, "earlier");
  auto w = reopen(file());
  EXPECT_EQ(w->options(), expected.options());
}

TEST_F(SavedOptions, FirstSaveOfAProcessReplacesACorruptFile) {
  // A process that has not read the file before meets its parse error on
  // saving; the save must still succeed.
  QFile f(QString::fromStdString(file()));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[General]\nformat=1\n[unclosed\n");
  f.close();
  std::unique_ptr<QProcess> writer(startWriter(file(), "fresh", 1));
  ASSERT_TRUE(writer->waitForFinished(10000));
  EXPECT_EQ(writer->exitCode(), 0);
  // "fresh-编辑框8" is what put_tagged_values writes into 编辑框8 for the tag "fresh".
  EXPECT_EQ(reopenFromCopy(file())->model.text("主窗口", "编辑框8", Property::Content),
            "fresh-编辑框8");
}

// The tag of a complete, one-writer snapshot, or "" when it is mixed or partial.
std::string tagOf(const OptionSnapshot& snapshot) {
  auto it = snapshot.find("编辑框8");
  if (it == snapshot.end()) return "";
  // The tag is the text before the first '-': "BB-编辑框8" gives "BB".
  const std::string tag =
      std::get<std::string>(it->second).substr(0, std::get<std::string>(it->second).find('-'));
  FakeWindowModel model;
  put_tagged_values(model, tag);
  // Rebuilds the complete set for that tag; any option that differs gives "".
  return read_options(model, table()) == snapshot ? tag : "";
}

TEST_F(SavedOptions, TwoInstancesSavingAtOnceNeverLeaveATornFile) {
  std::unique_ptr<QProcess> a(startWriter(file(), "A", 15));
  // Tags of lengths 1 and 2 make bools and positions differ as well as texts.
  std::unique_ptr<QProcess> b(startWriter(file(), "BB", 15));
  int reads = 0;
  while (a->state() != QProcess::NotRunning || b->state() != QProcess::NotRunning) {
    // Polls the file while either writer runs; empty snapshots are skipped, every other read must
    // be one whole set.
    OptionSnapshot seen = load_options_file(file(), table());
    if (!seen.empty()) {
      ++reads;
      EXPECT_NE(tagOf(seen), "") << "read " << reads << " saw a mixed or partial file";
    }
    a->waitForFinished(5);
    b->waitForFinished(5);
  }
  EXPECT_EQ(a->exitCode(), 0);
  EXPECT_EQ(b->exitCode(), 0);
  // After both finish, the final file is also one writer's complete set.
  EXPECT_NE(tagOf(load_options_file(file(), table())), "");
}

}  // namespace
}  // namespace qinglan::panel::testing
