// Widgets for the kinds that Qt has no exact match for.
#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

#include "ui/timer_batch.h"

class QWindow;

namespace qinglan::ui::qt {

// Label that reports a left button press (hyperlink labels).
class LinkLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void leftPressed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// Picture box: shows an image at its top-left corner and reports left button
// presses and releases. Qt's implicit grab delivers the release to the widget
// that got the press wherever the pointer is.
class PictureBox : public QLabel {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent);
 signals:
  void leftPressed();
  void leftReleased();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class CanvasLabel;
class ServerStrip;

// Canvas: a plain surface that clips its children and carries a font. Its
// labels (the scrolling announcement) are drawn by the canvas itself: a label
// moved every 10 ms would otherwise have Qt scroll, repaint and flush the
// window's backing store on every move. The canvas instead shows at most one
// frame per kFrameMs with the labels where they are at that moment; the moves
// of one batch of timer ticks make one frame.
// With one label on X11 a frame is a single CopyArea from a picture of the
// whole strip kept in the X server.
class Canvas : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFrameMs = 16;  // a 60 Hz screen shows no more

  explicit Canvas(QWidget* parent);
  ~Canvas() override;

  // A label moved: shown in the next frame, or once the batch of timer
  // ticks that moved it is over. Its look changed: shown now.
  void labelMoved();
  static void showFramesOfBatch();
  void labelLookChanged();
  // Frames shown since the canvas was made, through either path: each one
  // shows every label where it is at that moment.
  int framesShown() const { return frames_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void frameForMoves();
  void showFrame();
  void tellWhereLabelsAre();
  bool showFrameFromServer();
  CanvasLabel* soleLabel() const;

  QElapsedTimer sinceFrame_;
  QBasicTimer lateFrame_;
  QPointer<QWindow> watchedWindow_;  // its exposures flush Qt's older picture of us  // shows the
                                     // last move when no further move comes
  std::unique_ptr<ServerStrip> strip_;
  qint64 stripKey_ = 0;
  int stripLabelTop_ = 0;
  bool stripUnusable_ = false;  // not X11, or not a layout it can copy
  int frames_ = 0;
  bool framePending_ = false;  // a whole frame was asked of Qt's painting
};

// Label on a canvas: hidden from Qt's own painting (the canvas draws it),
// and drawn from a picture of itself that is made again only when its text,
// size or look changes. Laying out text is the dearest part of painting a
// label. Visibility set from outside is kept as shown().
class CanvasLabel : public QLabel {
  Q_OBJECT
 public:
  explicit CanvasLabel(QWidget* parent);
  void setVisible(bool visible) override;
  bool shown() const { return shown_; }
  // The label as it looks now, at its own size (null when it has no area).
  const QPixmap& picture();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool pictureIsCurrent() const;
  void drawPicture();

  QPixmap picture_;
  QString pictureText_;
  bool shown_ = true;
};

// Timer control: never shown. A timer faster than a frame ticks in batches:
// one wake-up every few intervals runs the ticks of those intervals one after
// another, so a 10 ms timer wakes the program 50 times a second instead of
// 100 and the moves of one batch reach the screen as one frame. The ticks
// keep their number, their order and their average rate; a tick that stops,
// restarts or destroys the timer ends its batch.
class TimerControl : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBatchMs = kTimerBatchMs;  // no batch is shorter than a frame

  explicit TimerControl(QWidget* parent, std::function<void()> tick);
  // 0 stops, above 0 (re)starts with that interval.
  void setIntervalMs(int ms);
  int intervalMs() const { return intervalMs_; }
  int ticksPerWake() const { return ticksPerWake_; }

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  std::function<void()> tick_;
  QBasicTimer timer_;
  int intervalMs_ = 0;
  int ticksPerWake_ = 1;
  unsigned start_ = 0;  // counts (re)starts, so a batch sees one made by its own ticks
};

// Group box whose frame line and caption stop where a check box, radio button
// or label lies over them: such controls show the ground behind them, so a
// check box placed on the frame reads like the group's title instead of being
// struck through.
class GroupBox : public QGroupBox {
  Q_OBJECT
 public:
  using QGroupBox::QGroupBox;
  // Where the style draws the caption.
  QRect captionRect() const;
  // The part of the frame and caption that the group box leaves undrawn.
  QRegion coveredFrame() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void childEvent(QChildEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Rows of list boxes and drop-down lists at least as high as a line of
// Chinese text: styles size rows by the font's ascent and descent, which the
// full-width characters of the Song face overrun.
class RowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Status bar: parts of fixed widths, docked along the bottom of its window's
// client area across its whole width. A QStatusBar, so that assistive tools
// see a status bar; the parts are placed by hand because their widths are
// fixed, the last one running past the window's edge as on the original.
class StatusBar : public QStatusBar {
  Q_OBJECT
 public:
  StatusBar(QWidget* parent, int height);
  void addPart(int width, const QString& text);
  int partCount() const { return static_cast<int>(parts_.size()); }
  // An index outside the parts changes nothing.
  void setPartText(int index, const QString& text);
  QString partText(int index) const;
  void dock(const QSize& clientArea);

 private:
  QVector<QLabel*> parts_;
  int height_;
  int nextLeft_ = 0;
};

}  // namespace qinglan::ui::qt
