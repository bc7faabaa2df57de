/*
 * These helpers work from the selection the user made, not Qt's current row. removeListItem reads
 * the selected row before takeItem, because removing an item shifts the rows that follow it.
 */
#include "ui/qt/list_selection.h"

#include <QListWidget>

namespace qinglan::ui::qt {

int selectedRow(const QListWidget& list) {
  const QList<QListWidgetItem*> selected = list.selectedItems();
  return selected.isEmpty() ? -1 : list.row(selected.front());
}

void removeListItem(QListWidget& list, int index) {
  if (index < 0 || index >= list.count()) return;
  const int selected = selectedRow(list);
  delete list.takeItem(index);
  if (selected == index || selected == -1) list.clearSelection();
}

}  // namespace qinglan::ui::qt
