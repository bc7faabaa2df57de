#include "ui/qt/control_widgets.h"

#include <QMouseEvent>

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
