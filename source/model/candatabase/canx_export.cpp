/*
 * Derives the CANX folders from one another, so the export folder sits below the import one, and
 * makes file names by dropping a single leading m_, leaving other names as they are.
 */
#include "model/candatabase/canx_export.h"

#include "model/candatabase/canx_format.h"
#include "model/candatabase/canx_writer.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"
#include "platform/folders.h"

#include <wx/xml/xml.h>

#include <algorithm>

wxString canxImportFolder() { return eFolders::join(eFolders::perUserFolder(), "CANX"); }
wxString canxExportFolder() { return eFolders::join(canxImportFolder(), "USER"); }

wxString canxFileNameOf(const wxString& mobName) { return mobName.StartsWith("m_") ? mobName.Mid(2) : mobName; }
