// Window descriptions: fixed data tables from which every window is built.
// No control is created or removed at run time; the logic reaches controls
// only by window and control name through WindowModel.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/handler_id.h"

namespace qinglan::ui {

enum class Kind {
  Window,
  EditBox,
  Label,
  HyperlinkLabel,
  PushButton,
  CheckBox,
  RadioButton,
  GroupBox,
  PictureBox,
  Canvas,
  ComboBox,
  ListBox,
  Slider,
  TabControl,
  Timer,
  StatusBar,
  WebBrowser,
};

enum class Event {
  Created,
  SizeChanged,
  Clicked,
  PositionChanged,
  Tick,
  LeftButtonPressed,
  LeftButtonReleased,
  NewWindowRequested,  // "about to open a new window"; the handler's false refuses
};

// Mouse pointer shown over a control.
enum class Pointer { Arrow, Hand, SizeAll, Unavailable, ArrowWait };

enum class Align { Left, Centre };

// A 24-bit colour, 0xRRGGBB.
using Rgb = std::uint32_t;
inline constexpr Rgb kRed = 0xFF0000;
inline constexpr Rgb kGreen = 0x008000;
inline constexpr Rgb kNavy = 0x000080;

// A font record. A control without one uses the default GUI font.
struct FontDesc {
  std::string_view face;  // empty: the default face
  int height = 0;         // pixels
  int weight = 400;       // 400 normal, 700 bold
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool gb2312 = true;  // character set
};

struct Geometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct Binding {
  Event event;
  Handler handler;
};

struct SliderDesc {
  int minimum = 0;
  int maximum = 100;
  int position = 0;
  int pageStep = 5;
  int lineStep = 1;
  bool tickMarks = false;
};

struct StatusPart {
  int width = 0;
  std::string_view text;
};

// Binary assets a description refers to (pictures and cursors).
enum class Asset { None, CrosshairCursor, MainIcon };

// One control record, in the order of the tables: name, kind, parent,
// geometry, flags, pointer, kind-specific initial values, event bindings.
struct ControlDesc {
  std::string_view name;
  Kind kind = Kind::Label;
  std::string_view parent;  // empty: the window's client area
  int page = -1;            // page index when the parent is a tab control
  Geometry rect;
  std::string_view text;  // caption or content
  bool visible = true;
  bool disabled = false;
  std::optional<bool> tabStop;  // unset: the kind's default
  Pointer pointer = Pointer::Arrow;
  std::optional<Rgb> textColor;
  std::optional<Rgb> backColor;
  std::optional<FontDesc> font;
  // Check boxes and radio buttons.
  bool checked = false;
  // Edit boxes.
  Align align = Align::Left;
  bool multiLine = false;
  char passwordMask = 0;
  int maxLength = 0;
  bool border = true;  // edit and picture boxes
  // Edit boxes: the border a one-pixel line rather than a sunken edge.
  bool plainBorder = false;
  // Combo and list boxes.
  std::vector<std::string_view> items;
  int selected = -1;
  bool editable = false;
  // Sliders.
  SliderDesc slider;
  // Timers.
  int interval = 0;
  // Status bars.
  std::vector<StatusPart> parts;
  // Tab controls.
  std::vector<std::string_view> pages;
  bool tabsWrap = false;
  int currentPage = 0;
  // Web browsers.
  std::string_view address;
  bool silent = false;
  // Picture boxes.
  Asset picture = Asset::None;
  std::vector<Binding> events;

  bool defaultTabStop() const;
  bool isTabStop() const { return tabStop.value_or(defaultTabStop()); }
};

enum class Border { FixedSingle, Sizable };
enum class StartPosition { CentreScreen };

struct WindowDesc {
  std::string_view name;
  std::string_view caption;
  int width = 0;  // outer size, frame included
  int height = 0;
  Border border = Border::FixedSingle;
  bool minimizeBox = false;
  bool maximizeBox = false;
  StartPosition start = StartPosition::CentreScreen;
  bool escCloses = true;
  bool showInTaskbar = true;
  Asset icon = Asset::None;
  std::vector<Binding> events;  // created, size changed
  std::vector<ControlDesc> controls;

  const ControlDesc* find(std::string_view control) const;
};

}  // namespace qinglan::ui
