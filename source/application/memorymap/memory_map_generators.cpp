/*
 * Runs the source generators for the loaded memory map into the "Generated" folder below the
 * per-user folder. generateSymbols prepares the folder, then calls the writers that suit the
 * device family and finally the image-log link, handing each the same output path.
 */
#include "application/memorymap/memory_map.h"

#include "application/memorymap/image_log_link.h"
#include "foundation/trace.h"
#include "platform/folders.h"

// False means the folder could not be created, and then no writer has run. The writers return
// nothing, so true does not tell whether they succeeded.
bool eMemoryMap::generateSymbols()
{
    const wxString folder = eFolders::join(eFolders::perUserFolder(), "Generated");
    if (!eFolders::ensureFolder(folder)) {
        reportWarning("ERROR: Could not create folder '%s'.\n", folder.utf8_str().data());
        return false;
    }
    // The trailing slash lets a file name be appended directly.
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
    // The link may be null, in which case its source files are skipped.
    if (eImageLogLink* link = imageLogLink())
        link->createSourceFiles(out, layoutCrc);
    return true;
}

// The generators themselves: not built yet.
void eMemoryMap::writeVariablesStructs(const wxString& folder)
{
    tracePrintf("writeVariablesStructs(%s): not built yet\n", folder.utf8_str().data());
}

void eMemoryMap::writeTablesAccessors(const wxString& folder)
{
    tracePrintf("writeTablesAccessors(%s): not built yet\n", folder.utf8_str().data());
}

void eMemoryMap::writeDashboardExportsH(const wxString& folder)
{
    tracePrintf("writeDashboardExportsH(%s): not built yet\n", folder.utf8_str().data());
}

void eMemoryMap::writeDashboardExportsCpp(const wxString& folder)
{
    tracePrintf("writeDashboardExportsCpp(%s): not built yet\n", folder.utf8_str().data());
}

void eMemoryMap::writeDashboardGlobalsH(const wxString& folder)
{
    tracePrintf("writeDashboardGlobalsH(%s): not built yet\n", folder.utf8_str().data());
}

void eMemoryMap::writeDashboardGlobalsCpp(const wxString& folder)
{
    tracePrintf("writeDashboardGlobalsCpp(%s): not built yet\n", folder.utf8_str().data());
}
