// A window built from its description, and the controls it holds by name.
#pragma once

#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ui/description.h"
#include "ui/value.h"

class QTabWidget;

namespace qinglan::ui::qt {

struct LiveControl {
  const ControlDesc* desc = nullptr;
  QPointer<QWidget> widget;
  // Position and size in description coordinates: relative to the client
  // area, a group box's outer corner, or a tab control's outer corner.
  QRect rect;
  // Set when the parent is a page: rect is relative to this tab control.
  QPointer<QTabWidget> tab;
  ui::Font font;      // the font record last given (default: Font{})
  ui::Bytes picture;  // picture boxes: the image file shown
  ui::Bytes pointer;  // picture boxes: the cursor file last written
};

class LiveWindow : public QWidget {
  Q_OBJECT
 public:
  explicit LiveWindow(const WindowDesc& desc);

  const WindowDesc& desc() const { return desc_; }
  LiveControl* find(std::string_view control);
  LiveControl& add(LiveControl control);
  template <typename Fn>
  void forEachControl(Fn&& fn) {
    for (auto& [name, control] : controls_) fn(control);
  }

  // True from the moment the window accepted closing: it counts as closed
  // even while its deletion is still pending.
  bool isClosing() const { return closing_; }
  // After created: size changes from here on raise the size-changed event.
  void setSizeChangedHandler(std::function<void()> onSizeChanged);

  // Puts the outer frame's top-left corner at `corner` (screen coordinates).
  // Until the window manager has framed a shown window Qt can only place its
  // client area, so the corner is kept and applied again once the frame is
  // known.
  void moveFrameTo(QPoint corner);
  // Centres the outer frame in the primary screen's available area, keeping
  // the title bar on it (centredCorner); centred again once the real frame is
  // known.
  void centreOnScreen();
  // Where the outer frame's corner is, or is about to be.
  QPoint frameCorner() const;
  // The outer size: the frame the window manager draws once it is known,
  // otherwise the client size plus the layouts' frame metrics.
  QSize outerSize() const;

  // Places the control's widget from its description rectangle.
  void place(LiveControl& control);
  // Re-places the children of a tab control's pages once its pages moved.
  void placePagesOf(const QTabWidget* tab);

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void dockStatusBars();
  bool focusIsInBrowser() const;
  bool frameIsKnown() const;
  void placeFrameOnceKnown();

  const WindowDesc& desc_;
  std::map<std::string, LiveControl, std::less<>> controls_;
  std::function<void()> onSizeChanged_;
  bool closing_ = false;
  std::optional<QPoint> pendingFrameCorner_;
  bool centreWhenFramed_ = false;
  bool frameRequested_ = false;
  QPoint frameRequest_;  // what the window manager was last asked for
  QPoint frameSeen_;     // where it last reported the frame
  int framePollsStill_ = 0;
  int frameCorrections_ = 0;
  // Looks for the frame while a corner waits for it.
  QTimer framePoll_;
  int framePollsLeft_ = 0;
};

}  // namespace qinglan::ui::qt
