#include "compact/speed_dialog_choice.h"

#include "compact/kd_speed_dialog.h"
#include "foundation/prompt.h"

// Shows the bit-rate dialog once and reads the choice from it.
eSpeedDialogChoice runSpeedDialog(const wxString& title)
{
    eKDSpeedDialog dialog(nullptr, title);
    eSpeedDialogChoice choice;
    choice.ok = thePrompt().showModal(dialog, eKDSpeedDialog::promptName) == wxID_OK;
    choice.autodetect = dialog.isAutodetect();
    choice.offline = dialog.isOffline();
    choice.speedCode = dialog.getSpeed();
    return choice;
}
