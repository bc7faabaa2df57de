// The window model the Windows program is built on: native Win32 controls.
#pragma once

#include "ui/win32/win32_window_model.h"

namespace qinglan::app {

using PlatformWindowModel = ui::win32::Win32WindowModel;
using PlatformSeams = ui::win32::Seams;

}  // namespace qinglan::app
