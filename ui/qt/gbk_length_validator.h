// Limits an edit box to a number of GBK bytes, the unit its maximum length
// counts in (a Chinese character takes two).
#pragma once

#include <QValidator>

namespace qinglan::ui::qt {

class GbkLengthValidator : public QValidator {
  Q_OBJECT
 public:
  GbkLengthValidator(int maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}
  State validate(QString& input, int& position) const override;

 private:
  int maxBytes_;
};

}  // namespace qinglan::ui::qt
