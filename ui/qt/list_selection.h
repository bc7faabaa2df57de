// The selection of a list box as the user made it. Qt's current row follows
// the keyboard focus (a list that gets the focus makes its first item current
// without selecting it), so it is no measure of what the user chose.
#pragma once

class QListWidget;

namespace qinglan::ui::qt {

// The selected row, or -1 when no item is selected.
int selectedRow(const QListWidget& list);

// Removes one item. A selected item takes the selection with it: Qt would
// select the next one, and a second delete would then remove that one too.
// Another selected item stays selected.
void removeListItem(QListWidget& list, int index);

}  // namespace qinglan::ui::qt
