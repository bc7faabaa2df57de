// The window model the Linux program is built on: Qt widgets.
#pragma once

#include "ui/qt/qt_window_model.h"

namespace qinglan::app {

using PlatformWindowModel = ui::qt::QtWindowModel;
using PlatformSeams = ui::qt::Seams;

}  // namespace qinglan::app
