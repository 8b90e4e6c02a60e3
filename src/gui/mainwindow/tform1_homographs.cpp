// TForm1: the homograph page. Only what the page switch and the start-up need is
// here so far; its commands are listed in disableUnbuiltCommands().
#include "tform1.h"

#include <QAction>
#include <QTabWidget>
#include <QTableView>

void TForm1::HomographPopupMenuItem1Click() { PageControl1->setCurrentWidget(OmografTabSheet); }

// The filter panel and the frequency column are visible exactly while the item is ticked.
void TForm1::FilterMenuItemClick() {
    FilterMenuItem->setChecked(!FilterMenuItem->isChecked());
    const bool on = FilterMenuItem->isChecked();
    Panel4->setVisible(on);
    DBGrid1->setColumnHidden(0, !on);
}
