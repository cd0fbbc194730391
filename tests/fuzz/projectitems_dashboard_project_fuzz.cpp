// Enumerations and dashboard pages from a project document: each page's
// "layout" with its groups and gradient texts, each enumeration's items. The runs never pass
// the control area and end closed, item counts stay within the shared array and 255 per
// enumeration, bit-field texts within 128 bytes, and the pages write back (as text, a document
// that reads again).
#include "model/memorymap/migration_report.h"
#include "dashboard_fuzz_definition.h"
#include "foundation/guarded_xml.h"
#include "foundation/trace.h"
#include "foundation/xml_sink.h"

#include <wx/init.h>
#include <wx/xml/xml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace dashboardFuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool ready = (setTraceMuted(true), define(), true);
    (void)ready;
    wxXmlDocument document;
    if (!loadGuardedXml(document, data, size))
        return 0;
    eMemoryMap& m = g_memoryMap;
    m.buildDefaultImage(false);
    eDashboardPageAdapter& p = pages();
    eEnumerationAdapter& e = enumerations();
    // The kinds' arrays wherever the document holds them, as the project reader hands them on.
    eMigrationReport report(2, 84);
    std::vector<wxXmlNode*> pending{document.GetRoot()};
    size_t visited = 0;
    while (!pending.empty() && visited++ < 100000) {
        wxXmlNode* node = pending.back();
        pending.pop_back();
        if (node->GetName() == "array" && node->GetAttribute("id", "") == "enumerations")
            e.readItemsXml(node, &report);
        else if (node->GetName() == "array" && node->GetAttribute("id", "") == "dashboardPages")
            p.readItemsXml(node, &report);
        for (wxXmlNode* c = node->GetChildren(); c; c = c->GetNext())
            if (c->GetType() == wxXML_ELEMENT_NODE)
                pending.push_back(c);
    }
    report.resolveChannelReferences();
    // Pages the document left without a layout of their own are not read: use every slot.
    const eMemoryMapEntry* group = p.structure->findField("groupId");
    for (int i = 0; i < p.capacity; i++)
        const_cast<eMemoryMapEntry*>(group)->setRaw(0, p.getElementData(i));
    if (p.getControlsSize(pageSlots) > p.getControlsCapacity())
        __builtin_trap();
    for (int32_t k = 0; k < pageSlots; k++) {
        std::unique_ptr<wxXmlNode> item(new wxXmlNode(wxXML_ELEMENT_NODE, "item"));
        p.writeItemsXml(item.get(), k);
    }
    // Written as text, as the project writer does, the layouts are a document again.
    std::string text = "<array>\n";
    eXmlTextWriter writer(text, 1);
    for (int32_t k = 0; k < pageSlots; k++)
        p.writeItemsToSink(writer, k);
    text += "</array>\n";
    wxXmlDocument again;
    if (!loadGuardedXml(again, text.data(), text.size()))
        __builtin_trap();
    if (e.getUsedItemCount() > e.getItemCapacity())
        __builtin_trap();
    std::unique_ptr<char[]> buffer(new char[bitfieldTextSize]);
    for (int32_t n = 0; n < enumerationSlots; n++) {
        if (e.getItemCount(n) > 255)
            __builtin_trap();
        (void)e.getFormulaText(n);
        for (int32_t value : {0, 1, 3, -1, 0x7FFF})
            if (e.formatBitfield(buffer.get(), value, n) > bitfieldTextSize)
                __builtin_trap();
    }
    return 0;
}
