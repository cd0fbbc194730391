#include "compact/speed_dialog_choice.h"

// Until the start loop comes with the compact main window this answers as Cancel, so that the
// program still ends by itself after its start-up (not built yet).
eSpeedDialogChoice runSpeedDialog(const wxString&) { return eSpeedDialogChoice(); }
