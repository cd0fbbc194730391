// A page template read into a page, from the input: the document through the guarded loader,
// then the template's version check and its layout into a new page of a definition built in
// code. A template that is refused leaves the image as it was; one that is read keeps the
// page buffer within its capacity.
#include "model/dashboard/page_editor.h"
#include "model/projectitems/undo_history.h"
#include "core/transport.h"
#include "dashboard_fuzz_definition.h"
#include "foundation/guarded_xml.h"
#include "support/silent_prompt.h"

#include <wx/xml/xml.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace dashboardFuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startSilentWorld();
    static const std::vector<uint8_t> baseline = [] {
        define();
        const eConfigImage& image = g_memoryMap.working();
        return std::vector<uint8_t>(image.bytes, image.bytes + sizeof image.bytes);
    }();
    // Made after the toolkit and ended before it: its sender thread stops at exit.
    static eDashboardPageEditor pageEditor(theTransport);
    eDashboardPageEditor* editor = &pageEditor;
    if (size > (1u << 20))
        return 0;
    wxXmlDocument document;
    if (!loadGuardedXml(document, data, size))
        return 0;
    eConfigImage& image = g_memoryMap.working();
    std::memcpy(image.bytes, baseline.data(), baseline.size());
    g_undoManager.clear();
    editor->selectPage(0, true);
    if (editor->pageElement < 0)
        __builtin_trap();
    const std::vector<uint8_t> before(image.bytes, image.bytes + sizeof image.bytes);
    const bool read = editor->readPageXml(document.GetRoot(), true, nullptr);
    if (!read && std::memcmp(image.bytes, before.data(), before.size()) != 0)
        __builtin_trap();
    if (editor->usedBytes > editor->capacity() || editor->pageSize > editor->usedBytes)
        __builtin_trap();
    g_undoManager.clear();
    return 0;
}
