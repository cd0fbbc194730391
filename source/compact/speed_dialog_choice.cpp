#include "compact/speed_dialog_choice.h"

// The bit-rate dialog comes with the compact main window; until then it answers as Cancel.
eSpeedDialogChoice runSpeedDialog(const wxString&) { return eSpeedDialogChoice(); }
