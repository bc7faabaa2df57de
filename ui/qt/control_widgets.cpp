#include "ui/qt/control_widgets.h"

#include <QCheckBox>
#include <QRadioButton>
#include <algorithm>

#include <QAccessible>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QTimer>
#include <QWindow>

#include "ui/qt/canvas_accessible.h"
#include "ui/qt/screen_flush.h"
#include "ui/qt/server_strip.h"

namespace qinglan::ui::qt {

void LinkLabel::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) emit leftPressed();
}

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) emit leftPressed();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) emit leftReleased();
}

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
}

Canvas::~Canvas() = default;

namespace {
// Canvases whose labels a batch of timer ticks moved, shown when it is over.
int batchesRunning = 0;
QList<QPointer<Canvas>>& movedInBatch() {
  static QList<QPointer<Canvas>> canvases;
  return canvases;
}
}  // namespace

void Canvas::labelMoved() {
  // A batch of ticks moves the label several times in one wake-up: only
  // where it ends up is worth a frame.
  if (batchesRunning > 0) {
    if (!movedInBatch().contains(this)) movedInBatch().append(this);
    return;
  }
  frameForMoves();
}

void Canvas::showFramesOfBatch() {
  const QList<QPointer<Canvas>> moved = std::exchange(movedInBatch(), {});
  for (const QPointer<Canvas>& canvas : moved)
    if (canvas) canvas->frameForMoves();
}

void Canvas::frameForMoves() {
  // Moves may also come faster than a screen shows them.
  if (sinceFrame_.isValid() && sinceFrame_.elapsed() < kFrameMs) {
    if (!lateFrame_.isActive()) lateFrame_.start(kFrameMs - int(sinceFrame_.elapsed()), this);
    return;
  }
  showFrame();
}

void Canvas::labelLookChanged() {
  tellWhereLabelsAre();
  lateFrame_.stop();
  sinceFrame_.start();
  framePending_ = true;
  paintNow(*this);
}

void Canvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (QObject* child : children()) {
    auto* label = qobject_cast<CanvasLabel*>(child);
    if (!label || !label->shown()) continue;
    if (const QPixmap& picture = label->picture(); !picture.isNull())
      painter.drawPixmap(label->pos(), picture);
  }
  // Only a frame asked for counts: other paints may cover part of the canvas.
  if (framePending_) {
    framePending_ = false;
    ++frames_;
  }
}

void Canvas::timerEvent(QTimerEvent* event) {
  if (event->timerId() != lateFrame_.timerId()) return QWidget::timerEvent(event);
  showFrame();
}

void Canvas::resizeEvent(QResizeEvent* event) {
  strip_.reset();
  stripUnusable_ = false;
  QWidget::resizeEvent(event);
}

void Canvas::moveEvent(QMoveEvent* event) {
  strip_.reset();
  stripUnusable_ = false;
  QWidget::moveEvent(event);
}

void Canvas::changeEvent(QEvent* event) {
  // The ground's colour lives in the palette, which a style may set.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    strip_.reset();
    stripUnusable_ = false;
  }
  QWidget::changeEvent(event);
}

bool Canvas::eventFilter(QObject* watched, QEvent* event) {
  // An exposure makes Qt flush its backing store, where this canvas is drawn
  // as it was before the frames that went straight to the server: have Qt
  // paint it anew first, as part of that same flush.
  if (watched == watchedWindow_ && event->type() == QEvent::Expose && strip_) update();
  return QWidget::eventFilter(watched, event);
}

void Canvas::showFrame() {
  tellWhereLabelsAre();
  lateFrame_.stop();
  sinceFrame_.start();
  if (showFrameFromServer()) {
    ++frames_;
    return;
  }
  framePending_ = true;
  update();
}

void Canvas::tellWhereLabelsAre() {
  // A screen reader follows the labels as often as the screen does, and
  // costs nothing while none listens.
  if (!QAccessible::isActive()) return;
  for (QObject* child : children())
    if (auto* label = qobject_cast<CanvasLabel*>(child); label && label->shown()) {
      QAccessibleEvent event(label, QAccessible::LocationChanged);
      QAccessible::updateAccessibility(&event);
    }
}

CanvasLabel* Canvas::soleLabel() const {
  CanvasLabel* sole = nullptr;
  for (QObject* child : children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget) continue;
    auto* label = qobject_cast<CanvasLabel*>(widget);
    if (label ? !label->shown() : widget->isHidden()) continue;
    if (!label || sole) return nullptr;  // other widgets or labels need Qt's painting
    sole = label;
  }
  return sole;
}

bool Canvas::showFrameFromServer() {
  if (stripUnusable_ || !isVisible()) return false;
  CanvasLabel* label = soleLabel();
  QWidget* native = nativeParentWidget();
  if (!label || !native || !native->windowHandle() || !native->windowHandle()->isExposed() ||
      devicePixelRatioF() != 1.0)
    return false;
  const QPixmap& picture = label->picture();
  const int w = width();
  if (!strip_ || stripKey_ != picture.cacheKey() || stripLabelTop_ != label->y()) {
    strip_.reset();
    const QBrush ground = palette().brush(backgroundRole());
    if (ground.style() != Qt::SolidPattern) return false;
    // The ground, the label just past it, the ground again: every place of
    // the label is a window of the canvas's width onto this strip.
    QImage image(2 * w + label->width(), height(), QImage::Format_RGB32);
    image.fill(ground.color());
    if (!picture.isNull()) QPainter(&image).drawPixmap(w, label->y(), picture);
    const QRect clip = visibleRegion().boundingRect().translated(mapTo(native, QPoint(0, 0)));
    strip_ = ServerStrip::create(*native, image, clip);
    if (!strip_) {
      stripUnusable_ = true;
      return false;
    }
    stripKey_ = picture.cacheKey();
    stripLabelTop_ = label->y();
    if (watchedWindow_ != native->windowHandle()) {
      if (watchedWindow_) watchedWindow_->removeEventFilter(this);
      watchedWindow_ = native->windowHandle();
      watchedWindow_->installEventFilter(this);
    }
  }
  const int left = label->x();
  const int source = left >= w || left <= -label->width() ? 0 : w - left;
  strip_->show(source, QRect(mapTo(native, QPoint(0, 0)), size()));
  return true;
}

CanvasLabel::CanvasLabel(QWidget* parent) : QLabel(parent) {
  presentCanvasLabelsToAssistiveTechnology();
  setAutoFillBackground(true);
  QLabel::setVisible(false);
}

void CanvasLabel::setVisible(bool visible) {
  const bool changed = visible != shown_;
  shown_ = visible;
  if (changed && QAccessible::isActive()) {
    QAccessibleEvent event(this, visible ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
  }
  if (auto* canvas = qobject_cast<Canvas*>(parentWidget())) canvas->labelLookChanged();
}

const QPixmap& CanvasLabel::picture() {
  ensurePolished();  // never shown, so the application's style sheet is not yet applied
  if (!pictureIsCurrent()) drawPicture();
  return picture_;
}

void CanvasLabel::paintEvent(QPaintEvent*) {
  QPainter(this).drawPixmap(0, 0, picture());
}

void CanvasLabel::changeEvent(QEvent* event) {
  // Font, palette, style sheet, enabled state: any of them changes the look.
  picture_ = QPixmap();
  QLabel::changeEvent(event);
  if (auto* canvas = qobject_cast<Canvas*>(parentWidget())) canvas->labelLookChanged();
}

bool CanvasLabel::pictureIsCurrent() const {
  return !picture_.isNull() && picture_.deviceIndependentSize() == QSizeF(size()) &&
         picture_.devicePixelRatio() == devicePixelRatioF() && pictureText_ == text();
}

void CanvasLabel::drawPicture() {
  const qreal ratio = devicePixelRatioF();
  picture_ = QPixmap((QSizeF(size()) * ratio).toSize());
  picture_.setDevicePixelRatio(ratio);
  pictureText_ = text();
  if (picture_.isNull()) return;
  picture_.fill(Qt::transparent);
  QPainter painter(&picture_);
  painter.fillRect(rect(), palette().brush(backgroundRole()));
  painter.setFont(font());
  const int m = margin();
  const int flags = static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())) |
                    (wordWrap() ? Qt::TextWordWrap : 0);
  style()->drawItemText(&painter, contentsRect().adjusted(m, m, -m, -m), flags, palette(),
                        isEnabled(), text(), foregroundRole());
}

TimerControl::TimerControl(QWidget* parent, std::function<void()> tick)
    : QWidget(parent), tick_(std::move(tick)) {
  setVisible(false);
}

void TimerControl::setIntervalMs(int ms) {
  ++start_;
  if (ms <= 0) {
    intervalMs_ = 0;
    timer_.stop();
    return;
  }
  intervalMs_ = ms;
  ticksPerWake_ = ui::ticksPerWake(ms);
  timer_.start(ms * ticksPerWake_, Qt::PreciseTimer, this);
}

void TimerControl::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) return QWidget::timerEvent(event);
  struct Batch {
    Batch() { ++batchesRunning; }
    ~Batch() {
      if (--batchesRunning == 0) Canvas::showFramesOfBatch();
    }
  } running;
  const unsigned batch = start_;
  const QPointer<TimerControl> alive(this);
  for (int i = 0; i < ticksPerWake_; ++i) {
    tick_();
    if (!alive || alive->start_ != batch) return;
  }
}

namespace {

// Controls that fill their rectangle with the ground behind them.
bool hidesWhatIsBehind(const QWidget* widget) {
  return qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget) ||
         qobject_cast<const QLabel*>(widget);
}

}  // namespace

QRect GroupBox::captionRect() const {
  QStyleOptionGroupBox option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
}

QRegion GroupBox::coveredFrame() const {
  QStyleOptionGroupBox option;
  initStyleOption(&option);
  const QRect frame =
      style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
  const QRect caption = captionRect();
  // The frame's lines, thick enough for any style's border, and the caption.
  constexpr int kLineBand = 3;
  const QRegion lines = QRegion(frame.adjusted(-kLineBand, -kLineBand, kLineBand, kLineBand)) -
                        QRegion(frame.adjusted(kLineBand, kLineBand, -kLineBand, -kLineBand));
  const QRegion drawn = lines + caption;
  QRegion covered;
  for (QObject* child : children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget && !widget->isWindow() && widget->isVisibleTo(this) && hidesWhatIsBehind(widget))
      covered += drawn & widget->geometry();
  }
  return covered;
}

void GroupBox::paintEvent(QPaintEvent* event) {
  const QRegion covered = coveredFrame();
  if (covered.isEmpty()) {
    QGroupBox::paintEvent(event);
    return;
  }
  // Styles set clip regions of their own around the caption, so the frame is
  // drawn on a layer first and the layer is clipped on the way to the screen.
  const qreal ratio = devicePixelRatioF();
  QPixmap layer((QSizeF(size()) * ratio).toSize());
  layer.setDevicePixelRatio(ratio);
  layer.fill(Qt::transparent);
  {
    QStylePainter painter(&layer, this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
  }
  QPainter painter(this);
  painter.setClipRegion(QRegion(rect()) - covered);
  painter.drawPixmap(0, 0, layer);
}

void GroupBox::childEvent(QChildEvent* event) {
  QGroupBox::childEvent(event);
  if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
}

bool GroupBox::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      update();
      break;
    default:
      break;
  }
  return QGroupBox::eventFilter(watched, event);
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  constexpr int kRowPadding = 2;
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  const QFontMetrics& metrics = option.fontMetrics;
  const int line =
      std::max(metrics.height(), metrics.boundingRect(QString(QChar(0x56FD))).height());
  size.setHeight(std::max(size.height(), line + kRowPadding));
  return size;
}

StatusBar::StatusBar(QWidget* parent, int height) : QStatusBar(parent), height_(height) {
  setSizeGripEnabled(false);
  setAutoFillBackground(true);
}

void StatusBar::addPart(int width, const QString& text) {
  auto* part = new QLabel(text, this);
  part->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  part->setGeometry(nextLeft_, 0, width, height_);
  part->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  nextLeft_ += width;
  parts_.push_back(part);
}

void StatusBar::setPartText(int index, const QString& text) {
  if (index < 0 || index >= partCount()) return;
  parts_[index]->setText(text);
  if (parts_[index]->isVisible()) parts_[index]->repaint();
}

QString StatusBar::partText(int index) const {
  if (index < 0 || index >= partCount()) return {};
  return parts_[index]->text();
}

void StatusBar::dock(const QSize& clientArea) {
  setGeometry(0, clientArea.height() - height_, clientArea.width(), height_);
}

}  // namespace qinglan::ui::qt
