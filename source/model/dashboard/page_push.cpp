// What the page editor sends: the synchronous page push after structural changes (the byte
// moves' items, then the page element and the page's records), the page selection, and the
// changed members of a drag or a value change through the deferred sender.
#include "model/dashboard/page_editor.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "core/deferred_packet_sender.h"
#include "core/packet_buffer.h"
#include "core/transport.h"

#include <algorithm>
#include <cstring>

namespace {
// The page's records go in writes of this size: a page larger than one packet takes several.
constexpr int32_t writePiece = 4096;
constexpr uint8_t selectPageItem = 0xAE;
constexpr int transportChannel = 1;
} // namespace

bool eDashboardPageEditor::preparePagePush(ePagePackets& packets)
{
    sender->clear();
    if (!pages || pageElement < 0)
        return false;
    const int32_t variable = pages->firstVariableIndex + pageIndex;
    bool ok = packets.add([&](ePacketBuffer& p) { return g_memoryMap.prepareSingleVariable(p, variable); });
    for (int32_t done = 0; done < pageSize; done += writePiece) {
        const int32_t n = std::min(writePiece, pageSize - done);
        const int32_t at = imageOffset(pageStart + done);
        ok = packets.add([&](ePacketBuffer& p) { return g_memoryMap.prepareVariables(p, at, n, 0); }) && ok;
    }
    return ok;
}

bool eDashboardPageEditor::addPageSelection(ePagePackets& packets)
{
    const uint8_t page = uint8_t(std::clamp(pageIndex, 0, 255));
    return packets.add([&](ePacketBuffer& p) {
        if (!p.hasRoom(4) || !p.beginItem(selectPageItem))
            return false;
        p.addU8(page);
        p.endItem();
        return true;
    });
}

void eDashboardPageEditor::send(ePagePackets& packets)
{
    for (const std::unique_ptr<ePacketBuffer>& p : packets.packets)
        if (p->payloadLength() > 0)
            transport.sendPacketLocked(*p, transportChannel);
    packets.packets.clear();
    packets.packets.push_back(std::make_unique<ePacketBuffer>());
}

void eDashboardPageEditor::queueMember(const eMemoryMapEntry& member, int32_t base)
{
    // Longer members (a 64-byte text) go as 32-byte entries, the last one shorter.
    const int32_t size = member.getSize();
    for (int32_t done = 0; done < size; done += eDeferredPacketSender::maxEntryLength) {
        const int32_t n = std::min<int32_t>(eDeferredPacketSender::maxEntryLength, size - done);
        sender->enqueue(uint32_t(base), n, uint32_t(member.offset + done));
    }
}

void eDashboardPageEditor::queueMembers(const eEntryStructure* s, const eDashboardControlNode& n, int depth)
{
    if (!s || depth >= maxStructureDepth)
        return;
    const uint8_t* now = pages->area() + n.offset;
    const uint8_t* before = snapshot.data() + (n.offset - pageStart);
    for (const eMemoryMapEntry& f : s->fields) {
        const int32_t size = f.getSize();
        if (size <= 0 || f.offset < 0 || int64_t(f.offset) + size > n.size)
            continue;
        if (std::memcmp(now + f.offset, before + f.offset, size_t(size)) != 0)
            queueMember(f, imageOffset(n.offset));
    }
    queueMembers(s->getBase(), n, depth + 1);
}

namespace {

// The first offset in [from, to) where the two buffers differ, else to. Whole blocks are
// compared first: a drag step changes a few bytes of a page of thousands.
int32_t firstDifference(const uint8_t* a, const uint8_t* b, int32_t from, int32_t to)
{
    constexpr int32_t block = 256;
    int32_t o = from;
    while (o < to) {
        const int32_t n = std::min(block, to - o);
        if (std::memcmp(a + o, b + o, size_t(n)) != 0)
            break;
        o += n;
    }
    while (o < to && a[o] == b[o])
        ++o;
    return o;
}

} // namespace

void eDashboardPageEditor::queueChangedFields()
{
    if (!pages || pageSize <= 0 || snapshot.size() < size_t(pageSize))
        return;
    const uint8_t* now = pages->area() + pageStart;
    const uint8_t* before = snapshot.data();
    // [scanned, difference) is known equal; records come in page order, so the page is
    // scanned once. A record before what was scanned is compared on its own.
    int32_t scanned = 0;
    int32_t difference = firstDifference(now, before, 0, pageSize);
    std::vector<eDashboardControlNode*> resume;
    eDashboardControlNode* n = pageNode.firstChild;
    while (n || !resume.empty()) {
        if (!n) {
            n = resume.back();
            resume.pop_back();
            continue;
        }
        const int32_t at = n->offset - pageStart;
        bool changed = false;
        if (at >= 0 && n->size > 0 && int64_t(at) + n->size <= pageSize) {
            const int32_t end = at + n->size;
            if (at < scanned) {
                changed = std::memcmp(now + at, before + at, size_t(n->size)) != 0;
            } else {
                if (difference < at) {
                    scanned = at;
                    difference = firstDifference(now, before, at, pageSize);
                }
                changed = difference < end;
            }
        }
        if (changed) {
            const int32_t type = pages->getControlType(n->offset);
            if (type >= 0 && size_t(type) < pages->controlTypes.size())
                queueMembers(pages->controlTypes[size_t(type)].structure, *n, 0);
        }
        if (n->firstChild) {
            if (n->next)
                resume.push_back(n->next);
            n = n->firstChild;
        } else {
            n = n->next;
        }
    }
}

void eDashboardPageEditor::updatePreview()
{
    if (!preview || !pages)
        return;
    const bool page = pageElement >= 0;
    preview->setPage(page ? pages->area() + pageStart : nullptr, page ? pageSize : 0,
                     page ? pages->getBackgroundColorAddress(pageIndex) : -1,
                     page ? pages->getBackgroundStyle(pageIndex) : 0);
    preview->sendAlarms();
    preview->repaint();
}
