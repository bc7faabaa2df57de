// The window model's contract, one table of cases for every backend: each
// test executable links the fake, the Qt backend or the Win32 backend as its
// subject. A kind's property must read back alike on all of them; a property
// that the kinds table gives a kind needs a row here, so it is tried on every
// backend.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "tests/support/contract_subject.h"
#include "tests/support/fake_window_model.h"
#include "ui/control_kinds.h"
#include "ui/descriptions.h"

namespace qinglan::testing {
namespace {

using ui::Kind;
using ui::Property;
using ui::Value;

// Every contract test works on 主窗口.
constexpr std::string_view kMain = ui::kMainWindow;

// The first control of `kind` in 主窗口 (the window itself for Kind::Window).
const ui::ControlDesc* sample(Kind kind) {
  // Scans the description's controls in order and returns the first match, or nullptr. Callers
  // such as sampleName dereference the result unchecked, so EveryPropertyOfTheKindsTableHasARow
  // asserts first that each kind has a sample.
  const ui::WindowDesc* main = ui::findWindowDescription(kMain);
  for (const ui::ControlDesc& control : main->controls)
    if (control.kind == kind) return &control;
  return nullptr;
}

// Kind::Window has no control entry, so it is addressed as kSelf.
std::string_view sampleName(Kind kind) {
  return kind == Kind::Window ? ui::kSelf : sample(kind)->name;
}

// Decides what the read after a write must show. The slider cases check that a position outside
// the range is clamped to the bound given in the sample slider's description.
enum class Expect {
  Reads,          // reads back `expected`
  Unchanged,      // reads what it read before the write
  SomeText,       // reads some text (a navigation commits when the page answers)
  SliderMaximum,  // the sample slider's maximum
  SliderMinimum,
};

// A row's expected value is used only with Expect::Reads; the other expectations ignore it.
struct Row {
  Kind kind;
  Property property;
  Value written;
  Expect expect;
  Value expected = {};
};

Value n(std::int64_t v) {
  return Value{v};
}
Value text(const char* s) {
  return Value{std::string(s)};
}

// Must read back field for field, including the empty face and the underline, on every backend
// that gives the kind a Font.
const ui::Font kBold{.face = "", .height = 15, .weight = 700, .underline = true};
const ui::Bytes kDefaultPointer{0, 0, 0, 0};

const std::vector<Row>& rows() {
  using E = Expect;
  // Rows run in order against the same sample controls, so an Unchanged row compares with what the
  // row before it left. A value of the wrong type is ignored, but true written to Left reads 1.
  // Geometry is clamped to ±kGeometryLimit, and widths to at least 0. Any nonzero number checks a
  // box. Combo selection takes -1 but rejects 4'294'967'297 (2^32 + 1), which would read as 1 if
  // it were cut to 32 bits.
  static const std::vector<Row> table{
      {Kind::Window, Property::Caption, text("连线 caption"), E::Reads, text("连线 caption")},
      {Kind::Window, Property::Caption, n(3), E::Unchanged},
      {Kind::Window, Property::Left, n(40), E::Reads, n(40)},
      {Kind::Window, Property::Top, n(30), E::Reads, n(30)},
      {Kind::Window, Property::Width, n(420), E::Reads, n(420)},
      {Kind::Window, Property::Height, n(560), E::Reads, n(560)},
      {Kind::EditBox, Property::Content, text("喊话 text"), E::Reads, text("喊话 text")},
      {Kind::EditBox, Property::Content, n(12), E::Unchanged},
      {Kind::Label, Property::Caption, text("标签 caption"), E::Reads, text("标签 caption")},
      {Kind::Label, Property::Font, Value{kBold}, E::Reads, Value{kBold}},
      {Kind::Label, Property::Font, text("宋体"), E::Unchanged},
      {Kind::Label, Property::Left, n(7), E::Reads, n(7)},
      {Kind::Label, Property::Left, true, E::Reads, n(1)},
      {Kind::Label, Property::Left, n(5'000'000'000), E::Reads, n(ui::kGeometryLimit)},
      {Kind::Label, Property::Top, n(-5'000'000'000), E::Reads, n(-ui::kGeometryLimit)},
      {Kind::Label, Property::Width, n(-3), E::Reads, n(0)},
      {Kind::Label, Property::Height, n(19), E::Reads, n(19)},
      {Kind::HyperlinkLabel, Property::Caption, text("链接"), E::Reads, text("链接")},
      {Kind::HyperlinkLabel, Property::Font, Value{kBold}, E::Reads, Value{kBold}},
      {Kind::PushButton, Property::Caption, text("按钮"), E::Reads, text("按钮")},
      {Kind::PushButton, Property::Width, n(90), E::Reads, n(90)},
      {Kind::CheckBox, Property::Checked, true, E::Reads, true},
      {Kind::CheckBox, Property::Checked, false, E::Reads, false},
      {Kind::CheckBox, Property::Checked, n(1), E::Reads, true},
      {Kind::CheckBox, Property::Checked, n(0), E::Reads, false},
      {Kind::CheckBox, Property::Checked, n(-7), E::Reads, true},
      {Kind::CheckBox, Property::Checked, text("1"), E::Unchanged},
      {Kind::CheckBox, Property::Caption, text("绑定"), E::Reads, text("绑定")},
      {Kind::RadioButton, Property::Checked, true, E::Reads, true},
      {Kind::RadioButton, Property::Caption, text("单选"), E::Reads, text("单选")},
      {Kind::GroupBox, Property::Caption, text("分组"), E::Reads, text("分组")},
      {Kind::GroupBox, Property::Top, n(12), E::Reads, n(12)},
      {Kind::PictureBox, Property::Picture, Value{ui::Bytes{}}, E::Reads, Value{ui::Bytes{}}},
      {Kind::PictureBox, Property::MousePointer, Value{kDefaultPointer}, E::Reads,
       Value{kDefaultPointer}},
      {Kind::PictureBox, Property::MousePointer, text("arrow"), E::Unchanged},
      {Kind::Canvas, Property::Width, n(250), E::Reads, n(250)},
      {Kind::Canvas, Property::Font, Value{kBold}, E::Reads, Value{kBold}},
      {Kind::ComboBox, Property::Selection, n(1), E::Reads, n(1)},
      {Kind::ComboBox, Property::Selection, n(-1), E::Reads, n(-1)},
      {Kind::ComboBox, Property::Selection, n(99), E::Unchanged},
      {Kind::ComboBox, Property::Selection, n(-2), E::Unchanged},
      {Kind::ComboBox, Property::Selection, n(4'294'967'297), E::Unchanged},
      {Kind::ComboBox, Property::Content, text("世界 text"), E::Reads, text("世界 text")},
      {Kind::ListBox, Property::Selection, n(0), E::Unchanged},  // no items yet
      {Kind::ListBox, Property::Items, text("甲\n"), E::Unchanged},
      {Kind::Slider, Property::Position, n(3), E::Reads, n(3)},
      {Kind::Slider, Property::Position, n(1'000'000), E::SliderMaximum},
      {Kind::Slider, Property::Position, n(-1'000'000), E::SliderMinimum},
      {Kind::Timer, Property::Interval, n(250), E::Reads, n(250)},
      {Kind::Timer, Property::Interval, n(-5), E::Reads, n(0)},
      {Kind::Timer, Property::Interval, n(0), E::Reads, n(0)},
      {Kind::TabControl, Property::Left, n(4), E::Reads, n(4)},
      {Kind::StatusBar, Property::Width, n(200), E::Reads, n(200)},
      {Kind::WebBrowser, Property::Width, n(300), E::Reads, n(300)},
      {Kind::WebBrowser, Property::Height, n(200), E::Reads, n(200)},
      {Kind::WebBrowser, Property::Address, text("about:blank"), E::SomeText},
      {Kind::WebBrowser, Property::StatusText, text("状态"), E::Unchanged},  // read only
  };
  return table;
}

// Listed by hand: a new kind must be added here as well as to the kinds table, or no test will try
// it.
constexpr std::array kAllKinds{
    Kind::Window,    Kind::EditBox,     Kind::Label,    Kind::HyperlinkLabel, Kind::PushButton,
    Kind::CheckBox,  Kind::RadioButton, Kind::GroupBox, Kind::PictureBox,     Kind::Canvas,
    Kind::ComboBox,  Kind::ListBox,     Kind::Slider,   Kind::TabControl,     Kind::Timer,
    Kind::StatusBar, Kind::WebBrowser,
};

// Also listed by hand. The outside-the-table test only tries the properties named here.
constexpr std::array kAllProperties{
    Property::Caption,   Property::Content,      Property::Left,       Property::Top,
    Property::Width,     Property::Height,       Property::Font,       Property::Checked,
    Property::Picture,   Property::MousePointer, Property::Position,   Property::Interval,
    Property::Selection, Property::Address,      Property::StatusText, Property::Items,
};

// One value of every type, so that a property outside the table is tried
// with whatever a backend might take for it.
std::vector<Value> valuesOfEveryType() {
  // One value for each kind of Value the table uses: text, a number, a bool, a font and bytes.
  return {text("x"), n(5), true, Value{kBold}, Value{ui::Bytes{1, 2, 3}}};
}

// The handlers are bound before makeContractSubject so that the backend sees them from its first
// load. events records the order in which created and size-changed run. subject owns the model
// that model() hands out.
class WindowModelContract : public ::testing::Test {
 protected:
  void SetUp() override {
    handlers.bind(ui::Handler::MainCreated, [this] { events.emplace_back("created"); });
    handlers.bind(ui::Handler::WebCreated, [this] { events.emplace_back("web created"); });
    handlers.bind(ui::Handler::WebSizeChanged, [this] { events.emplace_back("web size"); });
    subject = makeContractSubject(handlers);
  }
  ui::WindowModel& model() { return subject->model(); }
  void openMain() { ASSERT_TRUE(model().loadWindow(kMain, false)); }

  ui::HandlerTable handlers;
  std::vector<std::string> events;
  std::unique_ptr<ContractSubject> subject;
};

// Every kind needs a sample control in 主窗口, and every property rule of a kind needs a row. The
// only exceptions are the four geometry properties, which follow one shared rule and so are tried
// on only some kinds.
TEST_F(WindowModelContract, EveryPropertyOfTheKindsTableHasARow) {
  for (Kind kind : kAllKinds) {
    ASSERT_TRUE(kind == Kind::Window || sample(kind))
        << "主窗口 has no control of kind " << static_cast<int>(kind);
    for (const ui::PropertyRule& rule : ui::propertiesOf(kind)) {
      const bool covered = std::any_of(rows().begin(), rows().end(), [&](const Row& row) {
        return row.kind == kind && row.property == rule.property;
      });
      // Geometry is tried on a few kinds; it is the same rule for all.
      const bool geometry = rule.property == Property::Left || rule.property == Property::Top ||
                            rule.property == Property::Width || rule.property == Property::Height;
      EXPECT_TRUE(covered || geometry) << "kind " << static_cast<int>(kind) << " property "
                                       << propertyName(rule.property) << " has no row";
    }
  }
}

// Each row compares the read after the write with the read before it, so a write that is ignored
// still passes as Unchanged. describe is compared first so that a failure prints readable values.
TEST_F(WindowModelContract, WrittenValuesReadBackAsTheTableSays) {
  openMain();
  for (const Row& row : rows()) {
    const std::string_view control = sampleName(row.kind);
    SCOPED_TRACE(std::string(control) + " " + propertyName(row.property) + " <- " +
                 describe(row.written));
    const Value before = model().read(kMain, control, row.property);
    model().write(kMain, control, row.property, row.written);
    const Value after = model().read(kMain, control, row.property);
    switch (row.expect) {
      case Expect::Reads:
        EXPECT_EQ(describe(after), describe(row.expected));
        EXPECT_EQ(after, row.expected);
        break;
      case Expect::Unchanged:
        EXPECT_EQ(after, before);
        break;
      case Expect::SomeText:
        EXPECT_TRUE(std::holds_alternative<std::string>(after)) << describe(after);
        break;
      case Expect::SliderMaximum:
        EXPECT_EQ(after, n(sample(Kind::Slider)->slider.maximum));
        break;
      case Expect::SliderMinimum:
        EXPECT_EQ(after, n(sample(Kind::Slider)->slider.minimum));
        break;
    }
  }
  // Writes are the program's own: no handler ran for them.
  EXPECT_EQ(events, (std::vector<std::string>{"created"}));
}

// Every kind and property pair without a rule gets a value of every type written to it. It must
// then read exactly like an empty Value.
TEST_F(WindowModelContract, APropertyOutsideTheKindsTableReadsEmptyWhateverIsWritten) {
  openMain();
  for (Kind kind : kAllKinds) {
    for (Property p : kAllProperties) {
      if (ui::ruleFor(kind, p)) continue;
      SCOPED_TRACE(std::string(sampleName(kind)) + " " + propertyName(p));
      for (const Value& v : valuesOfEveryType()) model().write(kMain, sampleName(kind), p, v);
      EXPECT_EQ(describe(model().read(kMain, sampleName(kind), p)), describe(Value{}));
    }
  }
}

// The status part is set before closing, so the reload below can show that the later "gone" write
// did not carry over.
TEST_F(WindowModelContract, AClosedWindowReadsEmptyAndIgnoresWrites) {
  openMain();
  model().setStatusText(kMain, sampleName(Kind::StatusBar), 1, "before");
  subject->close(kMain);
  for (Kind kind : kAllKinds) {
    for (const ui::PropertyRule& rule : ui::propertiesOf(kind)) {
      SCOPED_TRACE(std::string(sampleName(kind)) + " " + propertyName(rule.property));
      for (const Value& v : valuesOfEveryType())
        model().write(kMain, sampleName(kind), rule.property, v);
      EXPECT_EQ(describe(model().read(kMain, sampleName(kind), rule.property)), "(empty)");
    }
  }
  model().addListItem(kMain, sampleName(Kind::ListBox), "gone");
  model().setStatusText(kMain, sampleName(Kind::StatusBar), 1, "gone");
  EXPECT_EQ(model().nativeHandle(kMain, ui::kSelf), 0U);
  EXPECT_EQ(model().textHeight(kMain, sampleName(Kind::Canvas), "飘"), 0);
  // Loaded afresh: a new instance with its own created.
  openMain();
  EXPECT_EQ(model().text(kMain, sampleName(Kind::ListBox), Property::Items), "");
  EXPECT_NE(subject->partText(kMain, sampleName(Kind::StatusBar), 1), "gone");
  EXPECT_EQ(events, (std::vector<std::string>{"created", "created"}));
}

// The fake fails the test on an unknown name, so it is detected with dynamic_cast and skipped. The
// real backends must report failure instead.
TEST_F(WindowModelContract, AnUnknownWindowOrControlIsNotThere) {
  // Only the fake fails a test on unknown names: the rule itself is checked.
  if (dynamic_cast<FakeWindowModel*>(&model())) GTEST_SKIP() << "the fake fails on unknown names";
  EXPECT_FALSE(model().loadWindow("没有的窗口", false));
  openMain();
  model().write(kMain, "没有的控件", Property::Caption, text("x"));
  EXPECT_EQ(describe(model().read(kMain, "没有的控件", Property::Caption)), "(empty)");
  EXPECT_EQ(model().nativeHandle(kMain, "没有的控件"), 0U);
}

// The same native handle after the second load shows it is the same instance, and created did not
// run again.
TEST_F(WindowModelContract, LoadingAnOpenWindowMakesNoSecondInstance) {
  openMain();
  const ui::NativeHandle first = model().nativeHandle(kMain, ui::kSelf);
  EXPECT_NE(first, 0U);
  EXPECT_TRUE(model().loadWindow(kMain, false));
  EXPECT_EQ(model().nativeHandle(kMain, ui::kSelf), first);
  EXPECT_EQ(events, (std::vector<std::string>{"created"}));
}

// Two loads of the web window give one created and one size-changed between them.
TEST_F(WindowModelContract, LoadingRaisesCreatedThenSizeChangedOnce) {
  EXPECT_TRUE(model().loadWindow(ui::kWebWindow, false));
  EXPECT_TRUE(model().loadWindow(ui::kWebWindow, false));
  EXPECT_EQ(events, (std::vector<std::string>{"web created", "web size"}));
}

// closeFromLoop makes the window close from inside the modal loop. The load then returns false and
// the window has no handle afterwards.
TEST_F(WindowModelContract, AModalLoadReturnsWhenTheWindowHasClosed) {
  subject->closeFromLoop(kMain);
  EXPECT_FALSE(model().loadWindow(kMain, true));
  EXPECT_EQ(events, (std::vector<std::string>{"created"}));
  EXPECT_EQ(model().nativeHandle(kMain, ui::kSelf), 0U);
}

// The window closes while created runs inside the load, so the modal load returns false instead of
// waiting.
TEST_F(WindowModelContract, AWindowClosedByItsCreatedHandlerIsNotOpenAfterTheLoad) {
  handlers.bind(ui::Handler::MainCreated, [this] {
    events.emplace_back("created");
    subject->close(kMain);
  });
  EXPECT_FALSE(model().loadWindow(kMain, true));
  EXPECT_EQ(events, (std::vector<std::string>{"created"}));
}

// Items read as each item followed by "\n", so an empty item shows as an extra blank line. Tracing
// the steps: selecting 3 when there are three items (indices 0 to 2) leaves selection 1. Deleting
// index 3, or index -1, changes nothing. Deleting index 0 from 甲, 乙 and the empty item leaves
// "乙\n\n".
TEST_F(WindowModelContract, ListItemsAreAppendedAndDeletedByIndex) {
  openMain();
  const std::string_view list = sampleName(Kind::ListBox);
  struct Step {
    const char* add;  // null: delete `index`
    int index;
    const char* items;
    int select;  // then written to the selection
    int selection;
  };
  const std::array steps{
      Step{"甲", 0, "甲\n", 0, 0},
      Step{"乙", 0, "甲\n乙\n", 1, 1},
      Step{"", 0, "甲\n乙\n\n", 3, 1},  // past the items: unchanged
      Step{nullptr, 3, "甲\n乙\n\n", -1, -1},
      Step{nullptr, -1, "甲\n乙\n\n", 2, 2},
      Step{nullptr, 0, "乙\n\n", -1, -1},
      Step{nullptr, 1, "乙\n", 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.add ? std::string("add ") + step.add
                          : "delete " + std::to_string(step.index));
    if (step.add)
      model().addListItem(kMain, list, step.add);
    else
      model().deleteListItem(kMain, list, step.index);
    EXPECT_EQ(model().text(kMain, list, Property::Items), step.items);
    model().setNumber(kMain, list, Property::Selection, step.select);
    EXPECT_EQ(model().number(kMain, list, Property::Selection), step.selection);
  }
  // Only list boxes take items.
  model().addListItem(kMain, sampleName(Kind::ComboBox), "丙");
  EXPECT_EQ(describe(model().read(kMain, sampleName(Kind::ComboBox), Property::Items)), "(empty)");
}

// Part indices run from 0 to parts - 1. Writing at -1, at parts or at parts + 5 must leave both
// parts as they were. A label is not a status bar, so its caption does not take the text.
TEST_F(WindowModelContract, StatusTextReplacesOnePartWithinTheParts) {
  openMain();
  const std::string_view bar = sampleName(Kind::StatusBar);
  const int parts = static_cast<int>(sample(Kind::StatusBar)->parts.size());
  ASSERT_GE(parts, 2);
  const std::string first = subject->partText(kMain, bar, 0);
  model().setStatusText(kMain, bar, 1, "第二部分");
  EXPECT_EQ(subject->partText(kMain, bar, 1), "第二部分");
  EXPECT_EQ(subject->partText(kMain, bar, 0), first);
  for (int outside : {-1, parts, parts + 5}) {
    model().setStatusText(kMain, bar, outside, "outside");
    EXPECT_EQ(subject->partText(kMain, bar, 0), first);
    EXPECT_EQ(subject->partText(kMain, bar, 1), "第二部分");
  }
  // Only status bars have parts.
  model().setStatusText(kMain, sampleName(Kind::Label), 0, "no bar");
  EXPECT_NE(model().text(kMain, sampleName(Kind::Label), Property::Caption), "no bar");
}

// Only a canvas measures text. Any other kind reports 0, like a closed window or an unknown
// control.
TEST_F(WindowModelContract, TextHeightIsMeasuredOnCanvasesOnly) {
  openMain();
  EXPECT_GT(model().textHeight(kMain, sampleName(Kind::Canvas), "飘"), 0);
  EXPECT_EQ(model().textHeight(kMain, sampleName(Kind::Label), "飘"), 0);
}

}  // namespace
}  // namespace qinglan::testing
