/*
 * Tests the panel commands against a fake window model: each test binds a BoundPanel to the
 * fixture's FakeWindowModel, clicks one handler and checks what the fake recorded in its log,
 * messages, properties or list items. The fixture's config gives a play page address, a clip, an
 * options path and waits that only log, so timing shows up as "wait N" entries instead of real
 * delays. setAddressOnOpen installs an onCreate hook so the browser address appears only once the
 * web window is created, which is how Start's page detection is driven. Tests needing other
 * settings call bindPanel again before clicking.
 */
#include "panel/panel_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/panel/panel_fixture.h"

namespace qinglan::panel::testing {
namespace {

using ui::Handler;
using ui::Property;
using Lines = std::vector<std::string>;

constexpr char kPlayPage[] = "play.example.net/play.php";
const std::vector<std::uint8_t> kClip = {'R', 'I', 'F', 'F'};

class PanelCommandsTest : public ::testing::Test {
 protected:
  PanelConfig config() {
    // The options path sits in the test temp directory under a name no test reads back;
    // logging_waits captures this fixture's model by reference, so the config only works with this
    // model.
    return {kPlayPage, kClip, ::testing::TempDir() + "/unused-options.ini", logging_waits(model)};
  }
  void setAddressOnOpen(const std::string& address) {
    // The hook runs for every window the panel creates but writes an address only for the web
    // window's browser control, so nothing else changes.
    model.onCreate = [this, address](std::string_view window) {
      if (window == ui::kWebWindow)
        model.props[{std::string(ui::kWebWindow), "超文本浏览框1", Property::Address}] = address;
    };
  }
  // Part 1 of the status bar's parts is where the commands put their status text.
  std::string status() { return model.statusParts[{"主窗口", "状态条_信息"}][1]; }
  std::vector<std::string>& chatList() { return model.listItems[{"主窗口", "列表框1"}]; }

  // Every test starts with a panel on the default config; tests that need another config rebind
  // over it.
  void SetUp() override { bindPanel(config()); }
  // Assigning the unique_ptr destroys the earlier BoundPanel, so later clicks reach only the new
  // one.
  void bindPanel(PanelConfig cfg) { panel = std::make_unique<BoundPanel>(model, std::move(cfg)); }

  FakeWindowModel model;
  std::unique_ptr<BoundPanel> panel;
};

constexpr char kDetected[] = "网页端游戏检测成功！";
constexpr char kDriverFailed[] = "辅助驱动加载失败！请查看是否存在或被杀毒软件拦截！";
constexpr char kNoClient[] = "系统未检测到游戏端！请进入游戏后开启辅助！";

// Waits are logged in microseconds, so 3000000 is a 3 s pause before the no-client message and
// 500000 a 0.5 s pause after loading the web window.
TEST_F(PanelCommandsTest, StartRunsItsStepsInOrderOnThePlayPage) {
  setAddressOnOpen(std::string("http://") + kPlayPage + "?game_id=7");
  panel->click(Handler::Start);
  EXPECT_EQ(model.log,
            (Lines{"sound",
                   "status 主窗口/状态条_信息 1 网页启动请将网页置于顶端，微端启动请先进入游戏！",
                   "wait 3000000", std::string("messageBox ") + kNoClient, "load 网页端窗口",
                   "wait 500000", std::string("messageBox ") + kDetected, "wait 2000000",
                   std::string("messageBox ") + kDriverFailed}));
}

struct AddressCase {
  const char* what;
  std::string address;
  bool detected;
};

class StartAddress : public PanelCommandsTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(StartAddress, DetectsOnlyThePlayPageAndAlwaysEndsWithTheDriverMessage) {
  setAddressOnOpen(GetParam().address);
  panel->click(Handler::Start);
  // The no-client message is always first and the driver message always last; the detection
  // message goes between them only when the case expects it.
  Lines expected = {kNoClient};
  if (GetParam().detected) expected.push_back(kDetected);
  expected.push_back(kDriverFailed);
  EXPECT_EQ(model.messages(), expected) << GetParam().what;
}

// A std::string copy of the char array lets the case table build addresses with +.
const std::string kPage = kPlayPage;
INSTANTIATE_TEST_SUITE_P(
    Cases, StartAddress,
    ::testing::Values(
        AddressCase{"play page", "http://" + kPage + "?game_id=1", true},
        AddressCase{"any query after game_id", "http://" + kPage + "?game_id=9&server=3&x=?y",
                    true},
        AddressCase{"bare game_id", "http://" + kPage + "?game_id", true},
        AddressCase{"https", "https://" + kPage + "?game_id=1", false},
        AddressCase{"another host", "http://play.example.org/play.php?game_id=1", false},
        AddressCase{"other letter case", "http://PLAY.example.net/play.php?game_id=1", false},
        AddressCase{"path before play.php", "http://play.example.net/x/play.php?game_id=1", false},
        AddressCase{"no game_id", "http://" + kPage + "?server=1", false},
        AddressCase{"other query first", "http://" + kPage + "?a=1&game_id=1", false},
        AddressCase{"empty address", "", false},
        AddressCase{"no scheme", kPage + "?game_id=1", false}));

TEST_F(PanelCommandsTest, StartReadsTheAddressRightAfterOpeningTheWebWindow) {
  // The browser reports the play page only once the window has been created.
  setAddressOnOpen("http://" + kPage + "?game_id=1");
  panel->click(Handler::Start);
  // One load per Start, and detection as the second message, shows the address was read after the
  // hook set it on creation.
  EXPECT_EQ(model.logged("load "), Lines{"load 网页端窗口"});
  EXPECT_EQ(model.messages()[1], kDetected);
}

TEST_F(PanelCommandsTest, EmptyPlayPageSettingNeverDetects) {
  PanelConfig cfg = config();
  // With an empty play page even a present address such as about:blank is not detected.
  cfg.playPageAddress = "";
  bindPanel(cfg);
  setAddressOnOpen("about:blank");
  panel->click(Handler::Start);
  EXPECT_EQ(model.messages(), (Lines{kNoClient, kDriverFailed}));
}

TEST_F(PanelCommandsTest, SecondStartDuringTheFirstWaitFinishesFirst) {
  bool nested = false;
  PanelConfig cfg = config();
  // This wait hook clicks Start again from inside the first Start's first wait; only once, guarded
  // by nested, so the recursion stops.
  cfg.waits.microseconds = [&](std::int32_t us) {
    model.log.push_back("wait " + std::to_string(us));
    if (!nested) {
      nested = true;
      panel->click(Handler::Start);  // the user clicks 启动 again while waiting
    }
  };
  bindPanel(cfg);
  panel->click(Handler::Start);
  // The nested Start runs to its end before the outer one resumes, so its two messages come first;
  // each Start plays its sound once.
  EXPECT_EQ(model.messages(), (Lines{kNoClient, kDriverFailed, kNoClient, kDriverFailed}));
  EXPECT_EQ(model.soundsPlayed, 2);
}

TEST_F(PanelCommandsTest, CharacterActionsReportMissingCharacter) {
  panel->click(Handler::CharacterAction);
  EXPECT_EQ(status(), "未获取到角色信息！请先启动辅助！");
  EXPECT_TRUE(model.messages().empty());
}

TEST_F(PanelCommandsTest, SliderMovesAreEchoedInTheirLabels) {
  // Each row is handler, slider, position set, echoing label and expected caption; 滑块条4 is shown
  // in tenths, so position 3 reads "0.3".
  const std::tuple<Handler, const char*, std::int64_t, const char*, const char*> cases[] = {
      {Handler::EchoSlider1, "滑块条1", 37, "标签7", "37"},
      {Handler::EchoSlider2, "滑块条2", 1000, "标签8", "1000"},
      {Handler::EchoSlider3, "滑块条3", 2, "标签9", "2"},
      {Handler::EchoSlider7, "滑块条7", 500, "标签31", "500"},
      {Handler::EchoSlider8, "滑块条8", 10, "标签34", "10"},
      {Handler::EchoSlider4, "滑块条4", 3, "标签15", "0.3"},
  };
  for (auto [handler, slider, position, label, shown] : cases) {
    model.props[{"主窗口", slider, Property::Position}] = position;
    panel->click(handler);
    EXPECT_EQ(model.text("主窗口", label, Property::Caption), shown) << slider;
  }
}

// Empty and repeated texts are appended like any other; no filtering happens.
TEST_F(PanelCommandsTest, AddAppendsTheChatTextEvenWhenEmptyOrRepeated) {
  for (const char* text : {"欢迎使用青岚辅助！", "", "欢迎使用青岚辅助！"}) {
    model.props[{"主窗口", "喊话内容", Property::Content}] = std::string(text);
    panel->click(Handler::AddChatMessage);
  }
  EXPECT_EQ(chatList(), (Lines{"欢迎使用青岚辅助！", "", "欢迎使用青岚辅助！"}));
}

TEST_F(PanelCommandsTest, DeleteRemovesOnlyTheSelectedItem) {
  chatList() = {"a", "b", "c"};
  // Selection 1 in {"a","b","c"} removes "b".
  model.props[{"主窗口", "列表框1", Property::Selection}] = std::int64_t{1};
  panel->click(Handler::DeleteChatMessage);
  EXPECT_EQ(chatList(), (Lines{"a", "c"}));

  // -1 and an empty Value both mean nothing selected; neither deletes, and the log shows only the
  // first click issued a deleteItem.
  for (const ui::Value& none : {ui::Value{std::int64_t{-1}}, ui::Value{}}) {
    model.props[{"主窗口", "列表框1", Property::Selection}] = none;
    panel->click(Handler::DeleteChatMessage);
    EXPECT_EQ(chatList(), (Lines{"a", "c"})) << qinglan::testing::describe(none);
  }
  EXPECT_TRUE(model.logged("deleteItem").size() == 1);
}

TEST_F(PanelCommandsTest, SoundButtonPlaysTheNoticeFourTimesAtOnce) {
  panel->click(Handler::PlayNoticeFourTimes);
  // The four sounds follow each other with no wait entries between them.
  EXPECT_EQ(model.log, (Lines{"sound", "sound", "sound", "sound"}));
}

}  // namespace
}  // namespace qinglan::panel::testing
