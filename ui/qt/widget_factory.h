// Creates the widget of one control record with its initial values.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <span>

#include "ui/description.h"
#include "ui/qt/live_window.h"

namespace qinglan::ui::qt {

struct FactoryContext {
  // Runs the handler bound to the event, if any; false when it refused.
  std::function<bool(const ControlDesc&, Event)> fire;
  std::function<std::span<const std::uint8_t>(Asset)> assets;
};

// The widget for the record, a child of parent, with its kind-specific initial
// values, font, colours, pointer and flags. Geometry is set by the caller.
QWidget* createControlWidget(LiveControl& record, QWidget* parent, const FactoryContext& context);

// One builder per family of kinds (widget_factory_*.cpp); nullptr for a kind
// outside the family.
QWidget* createTextWidget(LiveControl& record, QWidget* parent, const FactoryContext& context);
QWidget* createButtonWidget(LiveControl& record, QWidget* parent, const FactoryContext& context);
QWidget* createChoiceWidget(LiveControl& record, QWidget* parent, const FactoryContext& context);
QWidget* createSurfaceWidget(LiveControl& record, QWidget* parent, const FactoryContext& context);

}  // namespace qinglan::ui::qt
