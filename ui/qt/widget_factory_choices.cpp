// Combo boxes, list boxes and sliders.
#include <QComboBox>
#include <QListWidget>
#include <QSlider>

#include "ui/qt/control_widgets.h"
#include "ui/qt/text.h"
#include "ui/qt/widget_factory.h"

namespace qinglan::ui::qt {

namespace {

// Converts each item of the record through toQString and keeps their order. No items give an empty
// list.
QStringList itemTexts(const ControlDesc& desc) {
  QStringList items;
  for (std::string_view item : desc.items) items.push_back(toQString(item));
  return items;
}

}  // namespace

// Returns nullptr for every kind except combo box, list box and slider.
QWidget* createChoiceWidget(LiveControl& record, QWidget* parent, const FactoryContext& context) {
  const ControlDesc& desc = *record.desc;
  switch (desc.kind) {
    case Kind::ComboBox: {
      auto* combo = new QComboBox(parent);
      combo->setItemDelegate(new RowDelegate(combo));
      // The editable flag is set before the items are added. An editable combo box's edit text
      // then starts as the selected item's text.
      combo->setEditable(desc.editable);
      combo->addItems(itemTexts(desc));
      // The items are added first, so desc.selected indexes into them. -1 leaves no current item.
      combo->setCurrentIndex(desc.selected);
      return combo;
    }
    case Kind::ListBox: {
      auto* list = new QListWidget(parent);
      list->setItemDelegate(new RowDelegate(list));
      list->addItems(itemTexts(desc));
      // As with the combo box, the current row is set only after the rows exist.
      list->setCurrentRow(desc.selected);
      return list;
    }
    case Kind::Slider: {
      auto* slider = new QSlider(Qt::Horizontal, parent);
      // The range is set before the value, so the position is clamped into it. For example,
      // minimum 10, maximum 50 and position 60 start the slider at 50.
      slider->setRange(desc.slider.minimum, desc.slider.maximum);
      slider->setValue(desc.slider.position);
      slider->setPageStep(desc.slider.pageStep);
      slider->setSingleStep(desc.slider.lineStep);
      slider->setTickPosition(desc.slider.tickMarks ? QSlider::TicksBelow : QSlider::NoTicks);
      // Connected after the initial values; programmatic writes block signals,
      // so only the user's moves raise position changed.
      QObject::connect(slider, &QSlider::valueChanged, slider,
                       [fire = context.fire, &desc] { fire(desc, Event::PositionChanged); });
      return slider;
    }
    default:
      return nullptr;
  }
}

}  // namespace qinglan::ui::qt
