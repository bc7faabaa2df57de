#include "ui/qt/control_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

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

StatusBar::StatusBar(QWidget* parent, int height) : QFrame(parent), height_(height) {
  setFrameStyle(QFrame::NoFrame);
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
