// Rebuilding the table entries and the name index from an image that replaced the working one.
#include "model/memorymap/element_kinds.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/texture_bank.h"
#include "foundation/product.h"
#include "foundation/ui_utilities.h"

#include <wx/defs.h>

using namespace imageLayout;

bool eMemoryMap::unpackImage()
{
    rebuildNameOffsets();
    wxString errors;
    unpackTables(errors);
    theElementKindsHost().imageReplaced();
    bool ok = true;
    if (!errors.empty()) {
        showMessageBox("Found errors in unpackTables:\n" + errors, wxOK | wxICON_EXCLAMATION);
        ok = false;
    } else if (dashboardFamily) {
        if (g_userTextureBank.decompressUserBank(workingImage)) {
            updateEmulatorUserBank(workingImage);
        } else {
            showMessageBox("Texture bank is corrupted", wxOK | wxICON_EXCLAMATION);
            ok = false;
        }
    }
    showFreeTableBytes();
    return ok;
}

void eMemoryMap::unpackTables(wxString& errors)
{
    uint8_t* area = workingImage.tables();
    const int64_t used = memoryMapCodec::read16(area);
    // The used size comes from the image: the walk never leaves the area.
    const int64_t limit = std::min<int64_t>(used, tablesSize);
    int64_t pos = 2;
    for (eMemoryMapTblEntry& t : tables) {
        const wxString name = t.subCount > 1 ? wxString::Format("%s[%i]", t.id, t.subIndex) : t.id;
        if (limit < pos || pos + 4 > int64_t(tablesSize)) {
            errors += wxString::Format(" - %s: offset (%i) is outside the tables space (%i)\n", name, int(pos),
                                       int(used));
            return;
        }
        t.base = area;
        t.blockOffset = uint16_t(pos);
        t.header = area + pos;
        const uint8_t* p = t.header;
        if (p[0] != tableBlockMarker)
            errors += wxString::Format(" - %s: invalid table magicE3 (0x%02X)\n", name, p[0]);
        if ((p[3] & 7) != t.type)
            errors += wxString::Format(" - %s: inconsistent storage (%i)\n", name, p[3]);
        if (!errors.empty())
            return;
        const int32_t w = p[1];
        const int32_t h = p[2];
        if (w != 0) {
            if (w > maxTableDimension)
                errors += wxString::Format(" - %s: invalid table width (w=%i)\n", name, w);
            if (h > maxTableDimension)
                errors += wxString::Format(" - %s: invalid table height (h=%i)\n", name, h);
            if (!errors.empty())
                return;
        }
        const int32_t axisBytes = w == 0 ? 0 : (2 + 2 * w) + (h != 0 ? 2 + 2 * h : 0);
        const int64_t size = (4 + axisBytes + tableDataSize(w, w == 0 ? 0 : h, p[3] & 7) + (p[3] >> 3) + 1) & ~1;
        // A block running past the used size would be read, and its axis words rewritten,
        // outside the tables.
        if (pos + size > limit) {
            errors += wxString::Format(" - %s: offset (%i) is outside the tables space (%i)\n", name,
                                       int(pos + size), int(used));
            return;
        }
        eMemoryMapTblEntry::clearAxis(t.xAxis);
        eMemoryMapTblEntry::clearAxis(t.yAxis);
        if (w != 0) {
            unpackAxis(t.xAxis, int32_t(pos + 4), w, 'x', name, errors);
            if (h != 0)
                unpackAxis(t.yAxis, int32_t(pos + 6 + 2 * w), h, 'y', name, errors);
        }
        t.offset = int32_t(pos + 4 + axisBytes);
        t.blockSize = uint16_t(size);
        pos += size;
        if (!errors.empty())
            return;
    }
    if (pos != used)
        errors += wxString::Format(" - calculated size of all tables in %s memory (%i) does not match table usage (%i)\n",
                                   productShortName, int(pos), int(used));
}

int32_t eMemoryMap::unpackAxis(eTableAxis& axis, int32_t start, int32_t bins, char letter, const wxString& tableName,
                               wxString& errors)
{
    uint8_t* area = workingImage.tables();
    uint8_t* word = area + start;
    const bool signedFound = (word[0] & 0x80) != 0;
    axis.area = area;
    axis.bins = word;
    axis.count = uint8_t(bins);
    axis.setChannel(uint16_t(((word[0] & 0x7F) << 8) | word[1]));
    if (axis.isSigned() != signedFound)
        errors += wxString::Format(" - %s: signed/unsigned mismatch for %cBins \n", tableName, letter);
    return 2 + 2 * bins;
}
