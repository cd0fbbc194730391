#include "model/memorymap/memory_map.h"

#include "model/memorymap/image_log_link.h"
#include "foundation/trace.h"
#include "platform/folders.h"

bool eMemoryMap::generateSymbols()
{
    const wxString folder = eFolders::join(eFolders::perUserFolder(), "Generated");
    if (!eFolders::ensureFolder(folder)) {
        reportWarning("ERROR: Could not create folder '%s'.\n", folder.utf8_str().data());
        return false;
    }
    const wxString out = folder + "/";
    writeVariablesStructs(out);
    if (engineControlFamily)
        writeTablesAccessors(out);
    if (dashboardFamily) {
        writeDashboardExportsH(out);
        writeDashboardExportsCpp(out);
        writeDashboardGlobalsH(out);
        writeDashboardGlobalsCpp(out);
    }
    if (eImageLogLink* link = imageLogLink())
        link->createSourceFiles(out, layoutCrc);
    return true;
}
