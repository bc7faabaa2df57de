// Properties of a window itself: caption and outer frame.
#include "ui/qt/frame_metrics.h"
#include "ui/qt/properties.h"
#include "ui/qt/screen_flush.h"
#include "ui/qt/text.h"
#include "ui/qt/value_cast.h"
#include "ui/qt/window_builder.h"

namespace qinglan::ui::qt {

// Left and top, read and written alike, are where the frame's corner is on the
// screen; width and height are the client size plus the layouts' frame
// metrics, so that what a handler reads and writes agrees with the
// descriptions whatever frame the window manager draws.
ui::Value readWindowProperty(LiveWindow& window, Property p) {
  const QSize outer = outerSizeFor(window.desc().border, window.size());
  switch (p) {
    case Property::Caption:
      return toUtf8(window.windowTitle());
    case Property::Left:
      return number(window.frameCorner().x());
    case Property::Top:
      return number(window.frameCorner().y());
    case Property::Width:
      return number(outer.width());
    case Property::Height:
      return number(outer.height());
    default:
      return {};
  }
}

void writeWindowProperty(LiveWindow& window, Property p, const ui::Value& v) {
  if (p == Property::Caption) {
    if (const std::string* text = textOf(v)) {
      window.setWindowTitle(toQString(*text));
      flushDisplayConnection();
    }
    return;
  }
  const std::optional<int> n = intOf(v);
  if (!n) return;
  const QSize outer = outerSizeFor(window.desc().border, window.size());
  switch (p) {
    case Property::Left:
      window.moveFrameTo(QPoint(*n, window.frameCorner().y()));
      break;
    case Property::Top:
      window.moveFrameTo(QPoint(window.frameCorner().x(), *n));
      break;
    case Property::Width:
      setOuterSize(window, QSize(*n, outer.height()));
      break;
    case Property::Height:
      setOuterSize(window, QSize(outer.width(), *n));
      break;
    default:
      break;
  }
}

}  // namespace qinglan::ui::qt
