// A window built from its description, and the controls it holds by name.
#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <map>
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

  const WindowDesc& desc_;
  std::map<std::string, LiveControl, std::less<>> controls_;
  std::function<void()> onSizeChanged_;
  bool closing_ = false;
};

}  // namespace qinglan::ui::qt
