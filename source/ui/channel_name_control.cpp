#include "ui/channel_name_control.h"

#include "model/projectitems/adapter_manager.h"

#include <wx/textctrl.h>

bool validateChannelNameControl(const eAdapterManager& manager, const eCustomAdapter* edited, int32_t element,
                                wxTextCtrl* control, int32_t button, bool showMessages)
{
    if (manager.validateChannelName(edited, element, control->GetValue(), button, showMessages))
        return true;
    control->SetFocus();
    return false;
}
