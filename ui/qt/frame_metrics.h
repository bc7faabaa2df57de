// Outer window sizes in the descriptions include a Windows frame; Qt sizes the
// client area. These are the metrics the layouts were drawn with.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>

#include "ui/description.h"

namespace qinglan::ui::qt {

struct FrameMetrics {
  int border;   // each side
  int caption;  // title bar
};

inline FrameMetrics frameMetrics(Border border) {
  return border == Border::FixedSingle ? FrameMetrics{3, 23} : FrameMetrics{4, 23};
}

inline QSize clientSizeFor(Border border, QSize outer) {
  const FrameMetrics m = frameMetrics(border);
  return QSize(qMax(0, outer.width() - 2 * m.border),
               qMax(0, outer.height() - 2 * m.border - m.caption));
}

inline QSize outerSizeFor(Border border, QSize client) {
  const FrameMetrics m = frameMetrics(border);
  return QSize(client.width() + 2 * m.border, client.height() + 2 * m.border + m.caption);
}

// Where a window of the given outer size puts its frame's corner when it opens
// centred in a screen's available area. A window that does not fit starts at
// the area's left or top edge, so that its title bar can always be reached.
inline QPoint centredCorner(const QRect& area, QSize outer) {
  return QPoint(std::max(area.x(), area.x() + (area.width() - outer.width()) / 2),
                std::max(area.y(), area.y() + (area.height() - outer.height()) / 2));
}

}  // namespace qinglan::ui::qt
