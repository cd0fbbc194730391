// Variable layout, the default image and its check value, and the three images' life cycle.
#include "model/memorymap/element_kinds.h"
#include "model/memorymap/image_log_link.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/texture_bank.h"
#include "core/crc16.h"
#include "foundation/trace.h"

#include <wx/xml/xml.h>

#include <cstring>

using namespace imageLayout;

namespace {
int64_t roundUp(int64_t n, int64_t step) { return (n + step - 1) / step * step; }

bool isPasswordVariable(const wxString& id) { return id == "passwordStr" || id == "passwordEnabled"; }

wxXmlNode* childElement(wxXmlNode* node, const wxString& name, const wxString& id)
{
    for (wxXmlNode* c = node ? node->GetChildren() : nullptr; c; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == name && c->GetAttribute("id", "") == id)
            return c;
    return nullptr;
}

uint32_t countChildren(wxXmlNode* node, const wxString& name)
{
    uint32_t n = 0;
    for (wxXmlNode* c = node ? node->GetChildren() : nullptr; c; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == name)
            n++;
    return n;
}

const char* const capacityMessage =
    "This project could not fit into existing firmware.\n(e.g. trying to load %u %ss, but only %u possible in "
    "existing firmware)\n\nPlease upgrade to version %u.0 or newer.";
} // namespace

bool eMemoryMap::layoutVariables(wxString* error)
{
    for (eEntryStructure& s : structures)
        if (!s.layout()) {
            if (error)
                *error = wxString::Format("Structure '%s' does not fit into the variables area.", s.name);
            return false;
        }
    storedVariableCount = 0;
    imageOrder.clear();
    int64_t pos = 4;
    for (const eMemoryMapScope& scope : scopes) {
        const int32_t first = std::max(scope.first, 0);
        const int32_t end = std::min(scope.end, variables.getCount());
        bool aligned = false;
        for (int32_t i = first; i < end; i++)
            if (variables[i].alignmentClass() == 0)
                aligned = true;
        if (aligned)
            pos = roundUp(pos, 4);
        for (int32_t placement = 0; placement <= 5; placement++)
            for (int32_t i = first; i < end; i++) {
                eMemoryMapVarEntry& v = variables[i];
                if (v.alignmentClass() != placement)
                    continue;
                v.offset = int32_t(std::min<int64_t>(pos, INT32_MAX));
                imageOrder.add(&v);
                pos += v.getSize();
                if (v.type != varTypeCategory)
                    storedVariableCount++;
            }
        pos = roundUp(pos, 2);
        if (aligned)
            pos = roundUp(pos, 4);
        if (pos > int64_t(variablesSize))
            break;
    }
    variablesUsed = uint32_t(std::min<int64_t>(pos, variablesSize));
    if (pos > int64_t(variablesSize)) {
        // Past the area the variables would overlap the tables.
        if (error)
            *error = wxString::Format("The variables need more than the %u bytes of the variables area.",
                                      unsigned(variablesSize));
        return false;
    }
    return true;
}

bool eMemoryMap::buildDefaultImage(bool resetPassword)
{
    for (eMemoryMapVarEntry& v : variables)
        if (resetPassword || !isPasswordVariable(v.id))
            v.clear();
    uint8_t* area = workingImage.tables();
    int64_t pos = 2;
    bool fits = true;
    for (int32_t i = 0; i < tables.getCount(); i++) {
        eMemoryMapTblEntry& t = tables[i];
        const bool withContent = t.subIndex == 0;
        const int32_t w = withContent ? std::clamp(t.defaultWidth, 0, 32) : 0;
        const int32_t h = withContent && w > 0 ? std::clamp(t.defaultHeight, 0, 32) : 0;
        const int64_t size = tableBlockSize(w, h, t.type & 7, 0);
        t.base = area;
        if (!fits || pos + size > int64_t(tablesSize)) {
            // Tables past the area stay without a block.
            fits = false;
            t.header = nullptr;
            t.blockOffset = 0xFFFF;
            t.blockSize = 0xFFFF;
            t.xAxis = eTableAxis();
            t.yAxis = eTableAxis();
            continue;
        }
        t.blockOffset = uint16_t(pos);
        t.header = area + pos;
        pos += initTableBlock(i, w, h, "");
        if (withContent)
            t.clear();
    }
    memoryMapCodec::write16(area, int32_t(pos));
    tracePrintf("tables: %i\n", int(pos));
    defaultTablesSize = uint32_t(pos);
    showFreeTableBytes();
    if (!fits)
        reportWarning("Tables need more than the %u bytes of the tables area.", unsigned(tablesSize));
    if (int64_t(tablesQuota) < pos + userTablesSize)
        reportWarning("Total tables size exceed quota (%i+%i > %i).", int(pos), int(userTablesSize), int(tablesQuota));

    workingImage.clearLogFrequencies();
    if (eImageLogLink* link = imageLogLink()) {
        const int32_t channels = std::min<int32_t>(link->channelCount(), channelRateCount);
        for (int32_t c = 0; c < channels; c++)
            fillChannelFrequency(uint16_t(c), link->channelDefaultRate(c));
        for (int32_t g = 0; g < link->groupCount(); g++) {
            int32_t index = -1;
            uint8_t code = notLogged;
            // A rate index past the 32 entries has no entry to fill.
            if (link->groupDefaultRate(g, index, code) && index >= 0 && index < int32_t(groupRateCount))
                fillGroupFrequency(uint16_t(index), code);
        }
    }
    resetNames();
    theElementKindsHost().imageReplaced();
    showFreeNameBytes();
    g_userTextureBank.reset(workingImage);
    updateEmulatorUserBank(workingImage);
    return fits;
}

void eMemoryMap::computeLayoutCrc()
{
    eCrc16 crc;
    // Size (8 bits), offset, id of every stored entry; headings take no bytes.
    const auto addEntry = [&crc](const eMemoryMapEntry& e) {
        if (e.type == varTypeCategory)
            return;
        crc.updateByte(uint8_t(e.getSize()));
        crc.updateU16(uint16_t(e.offset));
        crc.updateString(e.id);
    };
    crc.updateU16(uint16_t(structures.getCount()));
    for (const eEntryStructure& s : structures) {
        crc.updateString(s.name);
        for (const eMemoryMapEntry* f : s.orderedFields)
            addEntry(*f);
    }
    crc.updateU16(uint16_t(variablesUsed));
    crc.updateU16(uint16_t(storedVariableCount));
    for (const eMemoryMapVarEntry* v : imageOrder)
        addEntry(*v);
    crc.updateU16(uint16_t(defaultTablesSize));
    crc.updateU16(uint16_t(definitionVersion < 73 ? userTablesSize : 0));
    crc.updateU16(uint16_t(tables.getCount()));
    for (const eMemoryMapTblEntry& t : tables) {
        crc.updateByte(t.defaultHeight != 0 ? 1 : 0);
        crc.updateString(t.id);
    }
    layoutCrc = crc.value;
    uint8_t* header = workingImage.variables();
    memoryMapCodec::write16(header, definitionVersion);
    memoryMapCodec::write16(header + 2, definitionVersion >= 54 ? combinedCrc() : layoutCrc);
    referenceImage = workingImage;
}

uint16_t eMemoryMap::combinedCrc() const
{
    const eImageLogLink* link = imageLogLink();
    return uint16_t(layoutCrc ^ (link ? link->crc16() : 0));
}

void eMemoryMap::takeReferenceImage(bool keepDefaultPassword)
{
    // The project password survives a reset unless the caller wants the defaults.
    const eMemoryMapScope* general = findScope("general");
    eMemoryMapVarEntry* password = getVarInScope(general, "passwordStr");
    eMemoryMapVarEntry* enabled = getVarInScope(general, "passwordEnabled");
    std::vector<uint8_t> savedText;
    if (password && password->dataPointer())
        savedText.assign(password->dataPointer(), password->dataPointer() + password->getSize());
    const int32_t savedEnabled = enabled ? enabled->getRaw() : 0;
    workingImage = referenceImage;
    if (!keepDefaultPassword) {
        if (password && password->dataPointer() && !savedText.empty())
            std::memcpy(password->dataPointer(), savedText.data(), savedText.size());
        if (enabled)
            enabled->setRaw(savedEnabled);
    }
    unpackImage();
    showFreeTableBytes();
    showFreeNameBytes();
    theElementKindsHost().imageReplaced();
}

void eMemoryMap::restoreDeviceImage() { workingImage = deviceImage; }

bool eMemoryMap::imagesEqual(const eConfigImage& a, const eConfigImage& b) const
{
    if (std::memcmp(a.bytes, b.bytes, std::min<uint32_t>(variablesUsed, variablesSize)) != 0)
        return false;
    // Used sizes come from the images: never past their areas.
    if (a.tablesSize() != b.tablesSize() ||
        std::memcmp(a.bytes + tablesOffset, b.bytes + tablesOffset, std::min<uint32_t>(a.tablesSize(), tablesSize)))
        return false;
    if (std::memcmp(a.bytes + channelRatesOffset, b.bytes + channelRatesOffset, 4 * channelRateCount) != 0 ||
        std::memcmp(a.bytes + groupRatesOffset, b.bytes + groupRatesOffset, 4 * groupRateCount) != 0)
        return false;
    if (a.namesSize() != b.namesSize() ||
        std::memcmp(a.bytes + namesOffset, b.bytes + namesOffset, std::min<uint32_t>(a.namesSize(), namesSize)))
        return false;
    if (dashboardFamily) {
        if (a.textureBankSize != b.textureBankSize ||
            std::memcmp(a.bytes + texturesOffset, b.bytes + texturesOffset,
                        std::min<uint32_t>(a.textureBankSize, texturesSize)))
            return false;
    }
    return true;
}

bool eMemoryMap::checkProjectCapacity(wxXmlNode* projectNode, wxString& message, uint16_t projectVersion) const
{
    wxXmlNode* variablesNode = projectNode;
    if (projectNode && projectNode->GetName() != "variables")
        for (wxXmlNode* c = projectNode->GetChildren(); c; c = c->GetNext())
            if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == "variables") {
                variablesNode = c;
                break;
            }
    wxXmlNode* functions = childElement(variablesNode, "scope", "functions");
    if (!functions)
        return true;
    uint64_t operations = 0;
    eElementKindsHost& kinds = theElementKindsHost();
    for (int kind = 0; kind < kinds.kindCount(); kind++) {
        wxXmlNode* array = childElement(functions, "array", kinds.kindListName(kind));
        uint32_t n = 0;
        for (wxXmlNode* item = array ? array->GetChildren() : nullptr; item; item = item->GetNext()) {
            if (item->GetType() != wxXML_ELEMENT_NODE || item->GetName() != "item")
                continue;
            n++;
            for (wxXmlNode* p = item->GetChildren(); p; p = p->GetNext())
                if (p->GetType() == wxXML_ELEMENT_NODE && p->GetName() == "program")
                    operations += countChildren(p, "item");
        }
        const uint32_t capacity = kinds.kindCapacity(kind);
        if (capacity < n) {
            message = wxString::Format(capacityMessage, n, kinds.kindDisplayName(kind), unsigned(capacity),
                                       unsigned(projectVersion));
            return false;
        }
    }
    const int32_t ops = findVarIndex("functions", "operations0");
    const uint32_t opsCount = ops >= 0 ? variables[ops].arrayCount : 0;
    if (opsCount < operations) {
        message = wxString::Format(capacityMessage, unsigned(std::min<uint64_t>(operations, UINT32_MAX)),
                                   "Operations", opsCount, unsigned(projectVersion));
        return false;
    }
    return true;
}
