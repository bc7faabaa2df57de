/*
 * Derives accessible names for inputs (edit boxes, sliders, combo and list boxes) from description
 * geometry alone. RowReader gathers a control's row neighbours in the same parent and page, sorted
 * by left edge; captionOnRow walks leftward from the input, captionAbove looks just over it, and
 * introducingCaption tries these in turn before a group box's title. nameInputsAfterTheirCaptions
 * then sets the result on the live Qt widgets.
 */
#include "ui/qt/accessible_names.h"

#include <algorithm>
#include <vector>

#include "ui/qt/live_window.h"
#include "ui/qt/text.h"

namespace qinglan::ui::qt {

namespace {

constexpr int kAboveGap = 16;  // pixels between a caption and what it heads

// Only visible kinds with non-empty text count; a hidden label never names anything.
bool isCaption(const ControlDesc& c) {
  const bool kind = c.kind == Kind::Label || c.kind == Kind::HyperlinkLabel ||
                    c.kind == Kind::CheckBox || c.kind == Kind::RadioButton;
  return kind && c.visible && !c.text.empty();
}

bool isInput(const ControlDesc& c) {
  return c.kind == Kind::EditBox || c.kind == Kind::Slider || c.kind == Kind::ComboBox ||
         c.kind == Kind::ListBox;
}

bool sameParent(const ControlDesc& a, const ControlDesc& b) {
  return a.parent == b.parent && a.page == b.page;
}

int bottom(const Geometry& g) {
  return g.top + g.height;
}

int right(const Geometry& g) {
  return g.left + g.width;
}

// One row: the middle of either lies within the other's height.
bool sameRow(const Geometry& a, const Geometry& b) {
  const int middleA = a.top + a.height / 2;
  const int middleB = b.top + b.height / 2;
  return (middleA >= b.top && middleA < bottom(b)) || (middleB >= a.top && middleB < bottom(a));
}

// Removes an ASCII colon, then a full-width one, each at most once; e.g. "名称：" becomes "名称".
std::string withoutTrailingColon(std::string_view text) {
  for (std::string_view colon : {":", "："})
    if (text.ends_with(colon)) text.remove_suffix(colon.size());
  return std::string(text);
}

class RowReader {
 public:
  RowReader(const WindowDesc& window, const ControlDesc& control) {
    for (const ControlDesc& c : window.controls)
      if (&c != &control && sameParent(c, control) && sameRow(c.rect, control.rect) &&
          (isCaption(c) || isInput(c)))
        row_.push_back(&c);
    // stable_sort keeps table order for equal left edges, so lastBefore's reverse search picks the
    // later record on a tie.
    std::stable_sort(row_.begin(), row_.end(), [](const ControlDesc* a, const ControlDesc* b) {
      return a->rect.left < b->rect.left;
    });
  }

  // The nearest caption starting left of `left`, inputs stepped over.
  const ControlDesc* captionBefore(int left) const {
    return lastBefore(left, [](const ControlDesc& c) { return isCaption(c); });
  }

  // The item that starts next left of `left`.
  const ControlDesc* itemBefore(int left) const {
    return lastBefore(left, [](const ControlDesc&) { return true; });
  }

 private:
  template <typename Accept>
  const ControlDesc* lastBefore(int left, Accept accept) const {
    // Scans from the right end, so the first hit is the rightmost item starting strictly left of
    // left.
    const auto found = std::find_if(row_.rbegin(), row_.rend(), [&](const ControlDesc* c) {
      return c->rect.left < left && accept(*c);
    });
    return found == row_.rend() ? nullptr : *found;
  }

  std::vector<const ControlDesc*> row_;
};

std::string captionOnRow(const WindowDesc& window, const ControlDesc& control) {
  const RowReader row(window, control);
  const ControlDesc* nearest = row.captionBefore(control.rect.left);
  if (!nearest) return {};
  // A caption right after another input ("%" in "HP< [80] % [name]", "Y" in
  // "地图 [name] X [x] Y [y]") says little alone: the row's opening caption
  // goes first.
  const ControlDesc* opening = nearest;
  // Walks leftward while the item just before the current opening caption is an input, moving to
  // the caption before that input; e.g. starting at "%" in "HP< [80] % [name]", the item before is
  // [80], so opening becomes "HP<". It stops at a non-input or when no caption precedes the input.
  for (const ControlDesc* before = row.itemBefore(opening->rect.left); before && isInput(*before);
       before = row.itemBefore(opening->rect.left)) {
    const ControlDesc* earlier = row.captionBefore(before->rect.left);
    if (!earlier) break;
    opening = earlier;
  }
  std::string name = withoutTrailingColon(nearest->text);
  // Only the opening and nearest captions are joined; any captions between them are dropped.
  if (opening != nearest) name = withoutTrailingColon(opening->text) + " " + name;
  return name;
}

std::string captionAbove(const WindowDesc& window, const ControlDesc& control) {
  const ControlDesc* best = nullptr;
  for (const ControlDesc& c : window.controls) {
    if (!isCaption(c) || !sameParent(c, control)) continue;
    // Just above: a caption further up belongs to something else.
    const int gap = control.rect.top - bottom(c.rect);
    // The gap may go negative by up to half the caption's height, allowing slight overlap; e.g.
    // caption top 10, height 16, control top 30: gap 4, accepted.
    const bool above = gap >= -c.rect.height / 2 && gap <= kAboveGap;
    const bool overlaps = c.rect.left < right(control.rect) && control.rect.left < right(c.rect);
    if (!above || !overlaps) continue;
    auto distance = [&](const ControlDesc& d) {
      return std::pair(control.rect.top - bottom(d.rect),
                       std::abs(d.rect.left - control.rect.left));
    };
    // Pairs compare the vertical gap first, then left-edge offset, so the smallest gap wins and
    // horizontal distance breaks ties.
    if (!best || distance(c) < distance(*best)) best = &c;
  }
  return best ? withoutTrailingColon(best->text) : std::string();
}

}  // namespace

std::string introducingCaption(const WindowDesc& window, const ControlDesc& control) {
  if (std::string name = captionOnRow(window, control); !name.empty()) return name;
  if (std::string name = captionAbove(window, control); !name.empty()) return name;
  // Only a group box's text is used; a tab control or canvas parent gives no name.
  if (const ControlDesc* parent = window.find(control.parent);
      parent && parent->kind == Kind::GroupBox)
    return withoutTrailingColon(parent->text);
  return {};
}

void nameInputsAfterTheirCaptions(LiveWindow& window) {
  window.forEachControl([&](LiveControl& control) {
    // Skips non-inputs, controls without a widget, and widgets that already carry an accessible
    // name, so a name set elsewhere is kept.
    if (!isInput(*control.desc) || !control.widget || !control.widget->accessibleName().isEmpty())
      return;
    const std::string name = introducingCaption(window.desc(), *control.desc);
    if (!name.empty()) control.widget->setAccessibleName(toQString(name));
  });
}

}  // namespace qinglan::ui::qt
