#pragma once
// A debugging aid for the application's event filter: one trace line per event, naming its
// type, the frequent housekeeping events left out.
#include <wx/event.h>

// Traces "filterEvent: eventType=<name>" unless the event is a background erase, cursor,
// timer, idle, paint, frame paint or update-UI event. Changes nothing in the event.
void filterEvent(const wxEvent& event);

// The toolkit constant's own name for the type ("wxEVT_BUTTON"), "wxEVT_ANY" for -1, else
// "custom=<number>" in a buffer of the calling thread that its next such call overwrites.
const char* eventTypeName(wxEventType type);
