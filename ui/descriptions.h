// The descriptions of the program's three windows.
#pragma once

#include <string_view>

#include "ui/description.h"

namespace qinglan::ui {

const WindowDesc& mainWindowDescription();
const WindowDesc& webWindowDescription();
const WindowDesc& serviceWindowDescription();

// nullptr for an unknown name.
const WindowDesc* findWindowDescription(std::string_view window);

}  // namespace qinglan::ui
