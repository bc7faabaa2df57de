// Push buttons, check boxes, radio buttons and group boxes.
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "ui/qt/control_widgets.h"
#include "ui/qt/text.h"
#include "ui/qt/widget_factory.h"

namespace qinglan::ui::qt {

QWidget* createButtonWidget(LiveControl& record, QWidget* parent, const FactoryContext& context) {
  const ControlDesc& desc = *record.desc;
  const QString caption = toQString(desc.text);
  switch (desc.kind) {
    case Kind::PushButton: {
      auto* button = new QPushButton(caption, parent);
      button->setAutoDefault(false);
      QObject::connect(button, &QPushButton::clicked, button,
                       [fire = context.fire, &desc] { fire(desc, Event::Clicked); });
      return button;
    }
    case Kind::CheckBox: {
      auto* box = new QCheckBox(caption, parent);
      box->setChecked(desc.checked);
      // Every change the user makes raises clicked, however it is made:
      // mouse, Space, or an assistive tool's toggle action (which toggles
      // without clicking). It comes after the toggle, so the handler reads
      // the new state. Writes of checked by the program block the signal.
      QObject::connect(box, &QCheckBox::toggled, box,
                       [fire = context.fire, &desc] { fire(desc, Event::Clicked); });
      return box;
    }
    case Kind::RadioButton: {
      // Radio buttons of one container form a group (Qt's auto-exclusivity).
      auto* radio = new QRadioButton(caption, parent);
      radio->setChecked(desc.checked);
      return radio;
    }
    case Kind::GroupBox: {
      auto* group = new GroupBox(caption, parent);
      if (desc.backColor) group->setAutoFillBackground(true);
      return group;
    }
    default:
      return nullptr;
  }
}

}  // namespace qinglan::ui::qt
