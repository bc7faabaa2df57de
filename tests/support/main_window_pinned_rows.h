// Values of 主窗口's controls copied by hand from the layout tables, read back
// through the window model by each backend's layout test: a walk or a
// generator that misreads the descriptions cannot agree with itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/value.h"

namespace qinglan::ui::testing {

// One expected reading: `control` names a control of the main window, `property` one of its
// properties, and `expected` what the layout test must read back through the window model.
struct PinnedValue {
  const char* control;
  Property property;
  Value expected;
};

// Builds the list anew on each call. A control appears once per property it pins. Integers are
// written as std::int64_t and text as std::string, so each row's Value is made from exactly those
// types rather than from int or a character pointer. Booleans stay plain true and false, and
// std::string() rows pin an empty value.
inline std::vector<PinnedValue> main_window_pinned_rows() {
  return {
      {"选择框29", Property::Checked, true},
      {"选择框29", Property::Caption, std::string("死亡自动回挂机点[小退继续挂机]")},
      {"选择框50", Property::Checked, false},
      {"组合框9", Property::Content, std::string("20 死亡矿区")},
      {"组合框9", Property::Selection, std::int64_t{0}},
      {"组合框2", Property::Selection, std::int64_t{-1}},
      {"组合框2", Property::Content, std::string()},
      {"滑块条1", Property::Position, std::int64_t{1}},
      {"滑块条2", Property::Position, std::int64_t{1}},
      {"滑块条3", Property::Position, std::int64_t{1}},
      {"滑块条7", Property::Position, std::int64_t{1}},
      {"滑块条8", Property::Position, std::int64_t{1}},
      {"滑块条4", Property::Position, std::int64_t{1}},
      {"标签7", Property::Caption, std::string("0")},
      {"标签8", Property::Caption, std::string("0")},
      {"标签9", Property::Caption, std::string("0")},
      {"标签31", Property::Caption, std::string("0")},
      {"标签34", Property::Caption, std::string("1")},
      {"标签15", Property::Caption, std::string("0.0")},
      {"选择框111", Property::Top, std::int64_t{-4}},
      {"选择框111", Property::Left, std::int64_t{84}},
      {"编辑框64", Property::Content, std::string("30")},
      {"编辑框2", Property::Content, std::string("强效金疮药")},
      {"标_软件版本", Property::Caption, std::string("软件版本：1008")},
      {"标_软件版本", Property::Font, Font{"宋体", 12, 700, false, true, false, true}},
      {"标签2", Property::Caption, std::string("请拖动十字光标到游戏窗口处绑定游戏窗口")},
      {"公告时钟", Property::Interval, std::int64_t{0}},
      {"画板1", Property::Width, std::int64_t{384}},
      {"选择夹1", Property::Left, std::int64_t{-2}},
      {"超文本浏览框1", Property::Width, std::int64_t{376}},
      {"列表框1", Property::Selection, std::int64_t{-1}},
      {"列表框1", Property::Items, std::string()},
  };
}

}  // namespace qinglan::ui::testing
