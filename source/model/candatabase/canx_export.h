#pragma once
// Where the CANX exports and the import look, and the names they propose; the exports
// themselves start in ui/candatabase/canx_export_commands.h.
#include "model/projectitems/canbus_mob_adapter.h"

#include <wx/string.h>

#include <cstdint>
#include <utility>
#include <vector>

// Where the exports propose to save: <per-user>/CANX/USER.
wxString canxExportFolder();
// Where the import starts: <per-user>/CANX.
wxString canxImportFolder();

// "front" for "m_front": the name a message object's file is proposed under.
wxString canxFileNameOf(const wxString& mobName);
