#pragma once
// The three CANX exports: the message objects selected in the project tree, one message object
// from its dialog, and a power unit's standard streams. Each asks for a file in the user's
// CANX folder and writes it.
#include "model/projectitems/canbus_mob_adapter.h"

#include <cstdint>
#include <utility>
#include <vector>

class wxString;
class wxWindow;

// selection: (element index, element kind) pairs in selection order.
void exportSelectedMessageObjects(wxWindow* parent, const std::vector<std::pair<int32_t, int32_t>>& selection);
// The time-out is not written.
void exportMessageObject(wxWindow* parent, const wxString& name, int32_t index, uint32_t identifier, uint32_t type,
                         uint32_t frames, uint32_t timeout, const eCanbusMuxSettings& mux);
void exportKvqStandardStreams(wxWindow* parent);
