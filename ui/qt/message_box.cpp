#include "ui/qt/message_box.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "ui/qt/text.h"

namespace qinglan::ui::qt {

int showMessageBox(std::string_view text, Buttons buttons) {
  const QMessageBox::StandardButtons choice =
      buttons == Buttons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), toQString(text), choice);
  // The messages name the buttons ("如果是请点击确定！"), so the buttons say
  // so whatever the desktop's language.
  box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
  if (QAbstractButton* cancel = box.button(QMessageBox::Cancel))
    cancel->setText(QStringLiteral("取消"));
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec() == QMessageBox::Cancel ? kCancel : kOk;
}

}  // namespace qinglan::ui::qt
