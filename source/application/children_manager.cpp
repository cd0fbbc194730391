#include "application/children_manager.h"

eChildrenManager theChildrenManager;

int eChildrenManager::filterEvent(wxEvent&) { return -1; }

// Child panes: not built yet, so there is nothing to rebuild or update.
void eChildrenManager::rebuildAllPanes() {}

void eChildrenManager::updateAllPanes(bool) {}
