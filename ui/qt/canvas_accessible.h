// What assistive technology sees of a canvas's labels. The canvas draws them
// itself and Qt never shows them, so by Qt's own account they are invisible
// and a screen reader would skip the announcement. Each one is presented
// instead as the label it looks like: its full text, shown while the canvas
// shows it, and placed where the canvas draws it.
#pragma once

#include <QAccessibleWidget>

namespace qinglan::ui::qt {

class CanvasLabel;

class CanvasLabelAccessible : public QAccessibleWidget {
 public:
  explicit CanvasLabelAccessible(CanvasLabel* label);

  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  // The part of the label within its canvas, on the screen; empty at the
  // canvas's edge while the label is scrolled out of it.
  QRect rect() const override;

 private:
  const CanvasLabel& label() const;
};

// Makes Qt present every canvas label through CanvasLabelAccessible. Once
// per process; later calls do nothing.
void presentCanvasLabelsToAssistiveTechnology();

}  // namespace qinglan::ui::qt
