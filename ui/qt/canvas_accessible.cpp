/*
 * Gives Qt's accessibility layer an interface for each canvas label, reporting its text, its
 * visibility by the canvas's own account and its screen rectangle clipped to the canvas. The
 * factory is registered once by presentCanvasLabelsToAssistiveTechnology and builds a
 * CanvasLabelAccessible for every CanvasLabel that Qt asks about.
 */
#include "ui/qt/canvas_accessible.h"

#include <algorithm>

#include "ui/qt/control_widgets.h"

namespace qinglan::ui::qt {

namespace {

// Returns null for any other object, so Qt keeps its usual interfaces for them.
QAccessibleInterface* accessibleForCanvasLabel(const QString&, QObject* object) {
  auto* label = qobject_cast<CanvasLabel*>(object);
  return label ? new CanvasLabelAccessible(label) : nullptr;
}

}  // namespace

CanvasLabelAccessible::CanvasLabelAccessible(CanvasLabel* label)
    : QAccessibleWidget(label, QAccessible::StaticText) {}

const CanvasLabel& CanvasLabelAccessible::label() const {
  return *static_cast<const CanvasLabel*>(widget());
}

QString CanvasLabelAccessible::text(QAccessible::Text t) const {
  // An accessible name set explicitly still wins; otherwise the label's own text is its name.
  if (t == QAccessible::Name && label().accessibleName().isEmpty()) return label().text();
  return QAccessibleWidget::text(t);
}

QAccessible::State CanvasLabelAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  const QWidget* canvas = label().parentWidget();
  // Qt's hidden flag is ignored because a canvas label is always hidden from Qt; shown() and the
  // canvas's visibility decide instead.
  state.invisible = !label().shown() || !canvas || !canvas->isVisible();
  state.offscreen = state.invisible || rect().isEmpty();
  return state;
}

QRect CanvasLabelAccessible::rect() const {
  const QWidget* canvas = label().parentWidget();
  if (!canvas) return {};
  // Both edges clamped into the canvas: a label scrolled out of it shrinks to
  // a line on the edge it left by or comes in at.
  const QRect own = label().geometry();
  const auto within = [](int value, int size) { return std::clamp(value, 0, size); };
  // Canvas width 200, label at x -50 with width 100: left clamps to 0 and right to 50, leaving a
  // 50 px strip at the left edge.
  const int left = within(own.left(), canvas->width());
  const int right = within(own.left() + own.width(), canvas->width());
  const int top = within(own.top(), canvas->height());
  const int bottom = within(own.top() + own.height(), canvas->height());
  return QRect(canvas->mapToGlobal(QPoint(left, top)), QSize(right - left, bottom - top));
}

void presentCanvasLabelsToAssistiveTechnology() {
  static const bool installed = [] {
    QAccessible::installFactory(accessibleForCanvasLabel);
    return true;
  }();
  (void)installed;
}

}  // namespace qinglan::ui::qt
