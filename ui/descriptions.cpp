/*
 * Looks a window description up by name, checking main, web and service windows in turn; the first
 * match wins.
 */
#include "ui/descriptions.h"

namespace qinglan::ui {

const WindowDesc* findWindowDescription(std::string_view window) {
  for (const WindowDesc* d :
       {&mainWindowDescription(), &webWindowDescription(), &serviceWindowDescription()})
    if (d->name == window) return d;
  return nullptr;
}

}  // namespace qinglan::ui
