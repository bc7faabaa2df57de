// Small helpers that let a description read like a layout table:
//   checkBox("选择框32", in("分组框18"), {8, 13, 40, 16}, "HP<") | textGreen,
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>

#include "ui/description.h"

namespace qinglan::ui::build {

// Where a control sits: a parent control name (empty for the client area) and, for a tab control
// parent, a page index; -1 otherwise.
struct Parent {
  std::string_view name;
  int page = -1;
};
inline constexpr Parent client{};
inline constexpr Parent in(std::string_view group) {
  return {group, -1};
}
// Places the control on one page of the named tab control; the index is stored as given, with no
// check against that tab's page list.
inline constexpr Parent onPage(std::string_view tab, int page) {
  return {tab, page};
}

// A deferred edit of a control record; operator| applies modifiers left to right, so a later one
// overwrites what an earlier one set on the same field.
struct Modifier {
  std::function<void(ControlDesc&)> apply;
};
// Takes the record by value, edits the copy and returns it, so a chain like button(...) | hidden |
// on(...) builds one record step by step.
inline ControlDesc operator|(ControlDesc c, const Modifier& m) {
  m.apply(c);
  return c;
}

// Combines two modifiers into one that runs a, then b; e.g. textRed | textGreen leaves the text
// green.
inline Modifier operator|(Modifier a, Modifier b) {
  return {[a = std::move(a), b = std::move(b)](ControlDesc& c) {
    a.apply(c);
    b.apply(c);
  }};
}

// Fills only the fields every table row has; all others keep ControlDesc's defaults until
// modifiers set them.
inline ControlDesc control(Kind kind, std::string_view name, Parent parent, Geometry rect,
                           std::string_view text = {}) {
  ControlDesc c;
  c.name = name;
  c.kind = kind;
  c.parent = parent.name;
  c.page = parent.page;
  c.rect = rect;
  c.text = text;
  return c;
}

// One named builder per Kind so tables read as kind names; each forwards to control() with its
// Kind, and the macro is undefined right after use.
#define QINGLAN_KIND_BUILDER(fn, kind)                                       \
  inline ControlDesc fn(std::string_view name, Parent parent, Geometry rect, \
                        std::string_view text = {}) {                        \
    return control(Kind::kind, name, parent, rect, text);                    \
  }
QINGLAN_KIND_BUILDER(editBox, EditBox)
QINGLAN_KIND_BUILDER(label, Label)
QINGLAN_KIND_BUILDER(link, HyperlinkLabel)
QINGLAN_KIND_BUILDER(button, PushButton)
QINGLAN_KIND_BUILDER(checkBox, CheckBox)
QINGLAN_KIND_BUILDER(radio, RadioButton)
QINGLAN_KIND_BUILDER(group, GroupBox)
QINGLAN_KIND_BUILDER(pictureBox, PictureBox)
QINGLAN_KIND_BUILDER(canvas, Canvas)
QINGLAN_KIND_BUILDER(comboBox, ComboBox)
QINGLAN_KIND_BUILDER(listBox, ListBox)
QINGLAN_KIND_BUILDER(slider, Slider)
QINGLAN_KIND_BUILDER(tabControl, TabControl)
QINGLAN_KIND_BUILDER(timer, Timer)
QINGLAN_KIND_BUILDER(statusBar, StatusBar)
QINGLAN_KIND_BUILDER(browser, WebBrowser)
#undef QINGLAN_KIND_BUILDER

// Notes column.
inline const Modifier centred{[](ControlDesc& c) { c.align = Align::Centre; }};
inline const Modifier disabled{[](ControlDesc& c) { c.disabled = true; }};
inline const Modifier hidden{[](ControlDesc& c) { c.visible = false; }};
inline const Modifier checked{[](ControlDesc& c) { c.checked = true; }};
inline const Modifier multiLine{[](ControlDesc& c) { c.multiLine = true; }};
inline const Modifier editable{[](ControlDesc& c) { c.editable = true; }};
inline const Modifier silent{[](ControlDesc& c) { c.silent = true; }};
inline const Modifier noBorder{[](ControlDesc& c) { c.border = false; }};
inline const Modifier plainBorder{[](ControlDesc& c) { c.plainBorder = true; }};
inline const Modifier textRed{[](ControlDesc& c) { c.textColor = kRed; }};
inline const Modifier textGreen{[](ControlDesc& c) { c.textColor = kGreen; }};
inline const Modifier textNavy{[](ControlDesc& c) { c.textColor = kNavy; }};

inline Modifier textColor(Rgb rgb) {
  return {[rgb](ControlDesc& c) { c.textColor = rgb; }};
}
inline Modifier background(Rgb rgb) {
  return {[rgb](ControlDesc& c) { c.backColor = rgb; }};
}
inline Modifier pointer(Pointer p) {
  return {[p](ControlDesc& c) { c.pointer = p; }};
}
// Overrides the kind's default from defaultTabStop(); without this the record's tabStop stays
// unset.
inline Modifier tabStop(bool on) {
  return {[on](ControlDesc& c) { c.tabStop = on; }};
}
inline Modifier font(FontDesc f) {
  return {[f](ControlDesc& c) { c.font = f; }};
}
// Appends rather than replaces, so several on(...) modifiers bind several events; e.g. the picker
// box gets one for pressed and one for released.
inline Modifier on(Event e, Handler h) {
  return {[e, h](ControlDesc& c) { c.events.push_back({e, h}); }};
}
// Copies the list into a vector the lambda owns, since an initializer_list's array does not
// outlive the call; each application assigns a fresh copy.
inline Modifier items(std::initializer_list<std::string_view> list, int selected = -1) {
  std::vector<std::string_view> v(list);
  return {[v, selected](ControlDesc& c) {
    c.items = v;
    c.selected = selected;
  }};
}
// Sets only the three slider fields; pageStep, lineStep and tickMarks keep their values, so range
// and steps combine in either order.
inline Modifier range(int minimum, int maximum, int position) {
  return {[=](ControlDesc& c) {
    c.slider.minimum = minimum;
    c.slider.maximum = maximum;
    c.slider.position = position;
  }};
}
inline Modifier steps(int page, int line, bool ticks = false) {
  return {[=](ControlDesc& c) {
    c.slider.pageStep = page;
    c.slider.lineStep = line;
    c.slider.tickMarks = ticks;
  }};
}
inline Modifier interval(int ms) {
  return {[ms](ControlDesc& c) { c.interval = ms; }};
}
inline Modifier parts(std::initializer_list<StatusPart> list) {
  std::vector<StatusPart> v(list);
  return {[v](ControlDesc& c) { c.parts = v; }};
}
// Replaces the whole page list and tabsWrap with it, so the default wrap=false resets an earlier
// true.
inline Modifier pages(std::initializer_list<std::string_view> names, bool wrap = false) {
  std::vector<std::string_view> v(names);
  return {[v, wrap](ControlDesc& c) {
    c.pages = v;
    c.tabsWrap = wrap;
  }};
}
inline Modifier address(std::string_view a) {
  return {[a](ControlDesc& c) { c.address = a; }};
}
inline Modifier picture(Asset a) {
  return {[a](ControlDesc& c) { c.picture = a; }};
}
inline Modifier maxLength(int n) {
  return {[n](ControlDesc& c) { c.maxLength = n; }};
}
inline Modifier password(char mask) {
  return {[mask](ControlDesc& c) { c.passwordMask = mask; }};
}

}  // namespace qinglan::ui::build
