#include "ui/qt/control_widgets.h"

#include <QCheckBox>
#include <QRadioButton>
#include <algorithm>

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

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

CanvasLabel::CanvasLabel(QWidget* parent) : QLabel(parent) {
  setAutoFillBackground(true);
}

void CanvasLabel::paintEvent(QPaintEvent*) {
  if (!pictureIsCurrent()) drawPicture();
  QPainter(this).drawPixmap(0, 0, picture_);
}

void CanvasLabel::changeEvent(QEvent* event) {
  // Font, palette, style sheet, enabled state: any of them changes the look.
  picture_ = QPixmap();
  QLabel::changeEvent(event);
}

bool CanvasLabel::pictureIsCurrent() const {
  return !picture_.isNull() && picture_.deviceIndependentSize() == QSizeF(size()) &&
         picture_.devicePixelRatio() == devicePixelRatioF() && pictureText_ == text();
}

// What QLabel draws for a plain-text caption without a frame, on its own
// ground.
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

TimerControl::TimerControl(QWidget* parent) : QWidget(parent), timer_(this) {
  setVisible(false);
}

void TimerControl::setIntervalMs(int ms) {
  if (ms <= 0) {
    timer_.stop();
    return;
  }
  timer_.start(ms);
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
