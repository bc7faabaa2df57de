#include "ui/qt/widget_factory.h"

#include "ui/qt/appearance.h"
#include "ui/qt/text.h"

namespace qinglan::ui::qt {

namespace {

void applyCommonAttributes(QWidget& widget, LiveControl& record) {
  const ControlDesc& desc = *record.desc;
  widget.setObjectName(toQString(desc.name));
  if (desc.font) record.font = fontRecord(*desc.font);
  // Every control carries its font itself: a control with a style sheet of
  // its own stops inheriting its window's font once an application-wide
  // sheet (the skin) is set, and would fall back to the toolkit's default.
  widget.setFont(toQFont(record.font));
  const QString colours = colourStyleSheet(desc);
  if (!colours.isEmpty()) widget.setStyleSheet(colours);
  if (desc.pointer != Pointer::Arrow) widget.setCursor(cursorShape(desc.pointer));
  if (!desc.visible || desc.kind == Kind::Timer) widget.setVisible(false);
  widget.setEnabled(!desc.disabled);
  if (!desc.isTabStop() && (widget.focusPolicy() & Qt::TabFocus))
    widget.setFocusPolicy(Qt::ClickFocus);
}

}  // namespace

QWidget* createControlWidget(LiveControl& record, QWidget* parent, const FactoryContext& context) {
  QWidget* widget = nullptr;
  for (auto family :
       {createTextWidget, createButtonWidget, createChoiceWidget, createSurfaceWidget}) {
    widget = family(record, parent, context);
    if (widget) break;
  }
  if (!widget) return nullptr;
  applyCommonAttributes(*widget, record);
  record.widget = widget;
  return widget;
}

}  // namespace qinglan::ui::qt
