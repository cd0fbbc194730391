#include "application/children_manager.h"

eChildrenManager theChildrenManager;

int eChildrenManager::filterEvent(wxEvent&) { return -1; }

// Panes come with the main frame's own issue.
void eChildrenManager::rebuildAllPanes() {}

void eChildrenManager::updateAllPanes(bool) {}
