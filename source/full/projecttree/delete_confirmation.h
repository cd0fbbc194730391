#pragma once
// The question before elements are deleted, shown only when the deletion cuts connections.
#include "model/projectitems/deletion_check.h"

class wxWindow;

// True when the deletion may go ahead: no connections, or the user chose "Delete anyway".
bool confirmDelete(const eDeletionFlags& flags, wxWindow* parent);
