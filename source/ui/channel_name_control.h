#pragma once
// A dialog's channel name field checked as the element's name: a refused name gets the focus
// back, so the user can change it at once.
#include <cstdint>

class eAdapterManager;
class eCustomAdapter;
class wxTextCtrl;

bool validateChannelNameControl(const eAdapterManager& manager, const eCustomAdapter* edited, int32_t element,
                                wxTextCtrl* control, int32_t button, bool showMessages);
