/*
 * Edits the dashboard pages and the controls they own in the memory image, then queues the changed
 * bytes for upload. The controls of all pages share one area: each page has a run of records, the
 * runs lie in page order, and a flag on the last record ends a run. No page stores where its run
 * starts, so additions, copies, deletions and swaps must keep the order of runs equal to the order
 * of pages. Channel searches and rewrites all go through walkControls, which finds the runs by
 * stepping over the records. XML is written and read page by page with a carried offset, so it
 * must start at page 0 and go upwards.
 */
#include "model/projectitems/dashboard_page_adapter.h"

#include "model/logmap/channel_names.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/dashboard_layouts.h"
#include "model/projectitems/item_packets.h"
#include "core/packet_buffer.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/string_functions.h"
#include "foundation/xml_sink.h"

#include <wx/defs.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr uint16_t never = 0xFFFF;
// Pieces of the control area per write item.
constexpr int32_t areaPiece = 256;

// Children of an XML node can also be text or comments, so the node type is tested along with the
// name.
bool isElementNode(const wxXmlNode* node, const wxChar* name)
{
    return node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name;
}

// Operand codes that name a channel: no constant, bits 0-9 the channel.
bool namesChannel(int32_t code) { return (code & 0x8000) == 0 && code != noOperand; }

// A channel field's code (the fields taken are of the channel type: two bytes).
int32_t channelCode(const eMemoryMapEntry* f, int32_t displacement)
{
    // A field with no data at this displacement gives 0 instead of a read through null.
    const uint8_t* p = f->dataPointer(displacement);
    return p ? memoryMapCodec::read16(p) : 0;
}

// Names are ISO-8859-1 bytes: each byte is its code point.
void appendLatin1(wxString& text, const std::string& bytes)
{
    // A fixed chunk on the stack does the widening: a name of 130 bytes is appended as 64, 64 and
    // 2 characters.
    wxChar chunk[64];
    for (size_t done = 0; done < bytes.size();) {
        const size_t n = std::min(bytes.size() - done, sizeof chunk / sizeof chunk[0]);
        // The step through uint8_t stops bytes above 0x7F from being sign-extended where char is
        // signed: 0xE9 must become U+00E9.
        for (size_t k = 0; k < n; k++)
            chunk[k] = wxChar(uint8_t(bytes[done + k]));
        text.append(chunk, n);
        done += n;
    }
}

} // namespace

eDashboardPageAdapter::eDashboardPageAdapter(const wxString& namePrefix, const wxString& iconName)
    : eCustomAdapter("&Page", "dashboardPages0", "", "", namePrefix, iconName, 0, 4, never)
{
    // Done before the test of present, because the early return skips the build at the end.
    resetControlLayouts();
    if (!present)
        return;
    bindControls();
    // The member pointers stay null without a structure, and a lookup may leave one null too; the
    // getters below test for that and answer with a default.
    if (structure) {
        backgroundColorMember = member("backgroundColor");
        activateChannelMember = member("activateChannel");
        pageTypeMember = structure->findFieldOrConstant("type", 48, 0);
        backgroundStyleMember = structure->findFieldOrConstant("backgroundStyle", 50, 0);
    }
    buildControlLayouts();
}

int32_t eDashboardPageAdapter::getBackgroundColorAddress(int32_t i) const
{
    // -1 stands for no address, as 0 could be a real displacement in the image.
    return backgroundColorMember ? getElementData(i) + backgroundColorMember->offset : -1;
}

int32_t eDashboardPageAdapter::getBackgroundStyle(int32_t i) const
{
    return backgroundStyleMember ? backgroundStyleMember->getRaw(getElementData(i)) : 0;
}

int32_t eDashboardPageAdapter::getPageType(int32_t i) const
{
    return pageTypeMember ? pageTypeMember->getRaw(getElementData(i)) : 0;
}

int32_t eDashboardPageAdapter::getActivateChannel(int32_t i) const
{
    // Without the member a page reads as having no channel, which getFormulaText turns into an
    // empty text.
    return activateChannelMember ? activateChannelMember->getRaw(getElementData(i)) : noOperand;
}

wxString eDashboardPageAdapter::getFormulaText(int32_t i) const
{
    const int32_t code = getActivateChannel(i);
    if (code == noOperand)
        return wxString();
    return "channel: " + formatOperand(eOperandCode(code), true);
}

int32_t eDashboardPageAdapter::getPageUsage(int32_t i) const
{
    // Also keeps the division below from dividing by zero when there is no area.
    if (areaCapacity <= 0)
        return 0;
    // 64 bits, since the run size times 100 can pass 32 bits.
    const int64_t run = getPageRunSize(i);
    // Adding capacity - 1 rounds up: a run of 300 bytes in an area of 4096 gives 34095 / 4096 = 8
    // percent, and even a very small run shows 1.
    return int32_t((run * 100 + areaCapacity - 1) / areaCapacity);
}

wxString eDashboardPageAdapter::getDetailsText(int32_t i) const
{
    // Built in place: the list asks for every page's text on each refresh.
    static const wxChar* const types[] = {wxT("page"), wxT("overlay"), wxT("overlay w/bkg")};
    const int32_t type = getPageType(i);
    wxString text;
    text.reserve(32);
    // A type outside 0 to 2 must not index the table, so it shows as question marks.
    text += type >= 0 && type < 3 ? types[type] : wxT("??");
    text += wxT(", usage: ");
    text += decimalText(getPageUsage(i));
    text += wxT('%');
    return text;
}

int eDashboardPageAdapter::showItemDialog(bool, int32_t, const wxString&) { return itemDialogCancel; }

void eDashboardPageAdapter::queueAreaBytes(ePacketBuffer& list, int32_t o, int32_t size) const
{
    // Cuts the stretch into pieces: 600 bytes go as 256, 256 and 88. When a piece is refused, the
    // packet is sent and the same piece tried again, as done has not moved. A refusal with an
    // empty payload ends the loop, because sending could free no room. What is still in the list
    // at the end is left for the caller to send.
    for (int32_t done = 0; done < size;) {
        const int32_t piece = std::min(areaPiece, size - done);
        if (!g_memoryMap.prepareVariables(list, imageOffset(o + done), piece, 0)) {
            if (list.payloadLength() == 0)
                return;
            sendItemPacket(list);
            continue;
        }
        done += piece;
    }
}

namespace {
ePageUndoFactory pageUndoFactory = nullptr;
} // namespace

void installPageUndoFactory(ePageUndoFactory factory) { pageUndoFactory = factory; }

int32_t eDashboardPageAdapter::newItem(int32_t)
{
    // The checks for count, name space and area come before the first change, so a refused page
    // leaves the image as it was.
    if (!canAdd())
        return -1;
    const wxString name = makeDefaultName();
    if (!g_memoryMap.checkNameBufferSpace(0, int32_t(bytesFromString(name).size())))
        return -1;
    const int32_t index = int32_t(getCount());
    // The size of the runs before page index, which is one past the last page, is also the offset
    // where the new run begins.
    const int32_t o = getControlsSize(index);
    const int32_t s0 = baseControlSize();
    if (int64_t(o) + s0 > areaCapacity) {
        thePrompt().messageBox("Too many controls.", productTitle, wxOK | wxICON_EXCLAMATION, nullptr);
        return -1;
    }
    // With the page editor the pane makes the page (one step with its placeholder) and opens
    // it; without it the new page and its empty run are made here.
    if (pageEditorHooks().open) {
        // Success is read from the page count, not from the hook's result: index is returned only
        // if the count has grown past it.
        pageEditorHooks().open(index, true);
        return int32_t(getCount()) > index ? index : -1;
    }
    // The undo step is recorded before initItem makes the first change.
    g_memoryMap.undoManager.record("Add " + displayName, nullptr);
    initItem(index, 0);
    g_memoryMap.markVariableDirty(firstVariableIndex + index);
    // Even a page without controls takes one record of base size. Its type 0 marks the run as
    // empty, and walkControls steps over exactly these bytes to reach the next page.
    if (controlTypes.empty())
        std::memset(area() + o, 0, size_t(s0));
    else
        initControl(o, 0);
    setLastControlFlag(o);
    ePacketBuffer list;
    prepareItemUpload(list, index);
    queueAreaBytes(list, o, s0);
    sendItemPacket(list);
    return index;
}

ePageEditorHooks& pageEditorHooks()
{
    // A local static is built on first use, so hooks can be installed during start-up in any
    // order. Callers get a reference to the one shared object.
    static ePageEditorHooks hooks;
    return hooks;
}

bool eDashboardPageAdapter::editItem(int32_t i)
{
    if (i < 0 || i >= int32_t(getCount()))
        return false;
    // The hook's answer is dropped: true means that i is a used page, not that an editor opened.
    if (pageEditorHooks().open)
        pageEditorHooks().open(i, false);
    return true;
}

int32_t eDashboardPageAdapter::duplicateItem(int32_t i)
{
    const int32_t copy = duplicatePage(i);
    // A refused copy gives -1, which is passed on without opening anything.
    if (copy >= 0 && pageEditorHooks().open)
        pageEditorHooks().open(copy, false);
    return copy;
}

int32_t eDashboardPageAdapter::duplicatePage(int32_t i)
{
    const int32_t n = int32_t(getCount());
    if (i < 0 || i >= n || !canAdd())
        return -1;
    const int32_t start = getControlsSize(i);
    // The run's length is the difference of two running sums, so no record of the page need be
    // looked at here.
    const int32_t size = getControlsSize(i + 1) - start;
    const int32_t end = getControlsSize(n);
    // Signed 32 bits: a 16-bit difference wraps and would let the copy pass the area.
    const int32_t freeBytes = areaCapacity - end;
    // With 4096 bytes of area, 4000 used and a run of 120, the 96 free bytes are too few and
    // nothing is changed.
    if (freeBytes < size) {
        thePrompt().messageBox("Too many controls. Not able to duplicate.", productTitle, wxOK, nullptr);
        return -1;
    }
    const wxString name = makeDuplicateName(i);
    if (!g_memoryMap.checkNameBufferSpace(0, int32_t(bytesFromString(name).size())))
        return -1;
    g_memoryMap.undoManager.record("Duplicate Page", pageUndoFactory ? pageUndoFactory() : nullptr);
    // The page element goes from i to n by way of the backup. The name is set afterwards, or the
    // copy would keep the source's name.
    saveBackup(i);
    restoreBackup(n);
    if (nameMember)
        nameMember->setString(name, getElementData(n));
    // The copy goes behind all used runs, so no other run moves. It brings its own last-record
    // flag along, which is why none is set here.
    std::memmove(area() + end, area() + start, size_t(size));
    ePacketBuffer list;
    g_memoryMap.prepareSingleVariable(list, firstVariableIndex + n);
    queueAreaBytes(list, end, size);
    sendItemPacket(list);
    return n;
}

void eDashboardPageAdapter::writeItemsXml(wxXmlNode* item, int32_t i) const
{
    eXmlNodeSink sink(item);
    writeItemsToSink(sink, i);
}

void eDashboardPageAdapter::writeItemsToSink(eXmlSink& sink, int32_t i) const
{
    // The offset is carried between calls, so pages must be written in order from 0. Writing page
    // 2 straight after page 0 would give it the records of page 1.
    if (i == 0)
        runningOffset = 0;
    runningOffset = writeLayoutXml(sink, runningOffset);
}

void eDashboardPageAdapter::readItemsXml(wxXmlNode* array, eMigrationReport* report)
{
    if (!array)
        return;
    int32_t o = 0;
    int32_t index = 0;
    // Only item elements count as pages; other nodes are passed over without using up an index.
    // Items past the capacity are not read. Each call returns the offset where the next page's run
    // begins, which keeps the runs packed.
    for (wxXmlNode* item = array->GetChildren(); item && index < int32_t(capacity); item = item->GetNext()) {
        if (!isElementNode(item, wxS("item")))
            continue;
        o = readLayoutXml(item, o, report);
        index++;
    }
}

// The runs must follow the pages, so the deleted stretch changes places with everything behind it.
// With getCount at 3, runs of 20, 30 and 40 bytes and page 0 deleted, the first 20 bytes are
// swapped with the next 70, and the old page 1 then starts at 0. The editor's hook comes last,
// when elements and runs agree again.
void eDashboardPageAdapter::onItemsDeleted(ePacketBuffer& list, int32_t at, int32_t count)
{
    eCustomAdapter::onItemsDeleted(list, at, count);
    const int32_t n = int32_t(getCount());
    const int32_t first = getControlsSize(at);
    const int32_t rest = getControlsSize(at + count);
    const int32_t end = getControlsSize(n);
    g_memoryMap.swapAdjacentBinary(list, imageOffset(first), rest - first, end - rest, true);
    if (pageEditorHooks().itemsDeleted)
        pageEditorHooks().itemsDeleted(at, count);
}

// Expects b to be a + 1: the first stretch reaches from a up to b, so pages in between would move
// along with a. Runs of 20 and 30 bytes at offset 0 end up with b's run at 0 and a's at 30.
void eDashboardPageAdapter::onItemsSwapped(ePacketBuffer& list, int32_t a, int32_t b)
{
    eCustomAdapter::onItemsSwapped(list, a, b);
    const int32_t first = getControlsSize(a);
    const int32_t second = getControlsSize(b);
    const int32_t end = getControlsSize(b + 1);
    g_memoryMap.swapAdjacentBinary(list, imageOffset(first), second - first, end - second, true);
    if (pageEditorHooks().itemsSwapped)
        pageEditorHooks().itemsSwapped(a, b);
}

// Calls visit(page, offset, size, type) in page order. A page whose records of 12 and 20 bytes
// start at 100 is visited at 100 and 112, and the next page starts at 132.
template <typename Visit> void eDashboardPageAdapter::walkControls(Visit visit) const
{
    const uint8_t* a = area();
    if (!a)
        return;
    const int32_t pages = int32_t(getCount());
    const int32_t s0 = baseControlSize();
    int32_t o = 0;
    for (int32_t k = 0; k < pages; k++) {
        if (int64_t(o) + s0 > areaCapacity)
            return;
        // An empty page has its single base record and no visit; without this step all later pages
        // would be read from the wrong offset.
        if (typeOf(a, o) == 0) {
            o += s0;
            continue;
        }
        for (;;) {
            // Type, size and last flag are read before the visit, so a visitor that rewrites
            // fields does not disturb the walk. A record of unknown type is not visited, but its
            // size is still stepped over.
            const eControlType* t = knownType(typeOf(a, o));
            const int32_t size = sizeOf(a, o, t, s0);
            const bool last = (flagsOf(a, o) & lastControlFlag) != 0;
            // Visitors read fields anywhere in the record, so the whole of it must lie inside the
            // area.
            if (t && int64_t(o) + t->size <= areaCapacity)
                visit(k, o, size, *t);
            o += size;
            // A size of zero or less would repeat the same record for ever, so it ends the run as
            // the flag does.
            if (last || size <= 0 || int64_t(o) + s0 > areaCapacity)
                break;
        }
    }
}

void eDashboardPageAdapter::collectChannelUsage(std::vector<wxString>& pages, int32_t& counter, int32_t type,
                                                int32_t value) const
{
    int32_t page = -1;
    int32_t found = 0;
    // Books the page just finished. Records arrive grouped by page, so a change of page number
    // means that the previous page is complete. On the very first change found is 0 and page -1 is
    // never named.
    const auto flush = [&] {
        if (found > 0) {
            counter += found;
            pages.push_back("page " + getName(page));
        }
        found = 0;
    };
    walkControls([&](int32_t k, int32_t o, int32_t, const eControlType& t) {
        if (k != page) {
            flush();
            page = k;
        }
        if (t.structure->hasFieldValue(type, value, imageOffset(o)))
            found++;
    });
    // No page change follows the last page, so it is booked here.
    flush();
}

void eDashboardPageAdapter::listChannelReferences(std::vector<wxString>& list, const std::vector<bool>& selectedPages,
                                                  const uint8_t* channelFlags) const
{
    // Found first, then each text built once in its place: wxString has no move, so a
    // growing list would copy every text it holds.
    std::vector<eReference>& found = referencesFound;
    found.clear();
    walkControls([&](int32_t k, int32_t o, int32_t, const eControlType& t) {
        // A page beyond the end of selectedPages counts as not selected.
        if (size_t(k) < selectedPages.size() && selectedPages[size_t(k)])
            return;
        for (size_t c = 0; c < t.channelFields.size(); c++) {
            const int32_t code = channelCode(t.channelFields[c], imageOffset(o));
            // The label is pointed at, not copied; channelLabels runs parallel to channelFields,
            // so one index serves both.
            if (namesChannel(code) && channelFlags[code & 0x3FF])
                found.push_back({k, &t.channelLabels[c]});
        }
    });
    if (found.empty())
        return;
    const size_t needed = list.size() + found.size();
    // Growing to at least twice the capacity keeps repeated calls on one list cheap; reserving
    // only the exact need could move all its texts on every call.
    if (needed > list.capacity())
        list.reserve(std::max(needed, 2 * list.capacity()));
    int32_t page = -1;
    wxString prefix;
    for (const eReference& r : found) {
        // The references are in page order, so the prefix is built once per page and shared by its
        // lines.
        if (page != r.page) {
            page = r.page;
            prefix.clear();
            prefix += wxT("page ");
            appendLatin1(prefix, getNameBytes(page));
            prefix += wxT(": ");
        }
        list.emplace_back();
        wxString& text = list.back();
        text.reserve(prefix.length() + r.label->length());
        text += prefix;
        text += *r.label;
    }
}

// The rewrite gets the channel number and the full code and returns the new full code. A record is
// queued once, after all its fields are done, and only if one of them changed. The caller has to
// send what remains in the list.
template <typename Rewrite> bool eDashboardPageAdapter::rewriteChannels(ePacketBuffer& list, Rewrite rewrite)
{
    bool any = false;
    walkControls([&](int32_t, int32_t o, int32_t size, const eControlType& t) {
        bool changed = false;
        for (eMemoryMapEntry* f : t.channelFields) {
            const int32_t code = channelCode(f, imageOffset(o));
            if (!namesChannel(code))
                continue;
            const int32_t now = rewrite(code & 0x3FF, code);
            if (now != code) {
                f->setRaw(now, imageOffset(o));
                changed = true;
            }
        }
        if (changed) {
            queueAreaBytes(list, o, size);
            any = true;
        }
    });
    return any;
}

bool eDashboardPageAdapter::remapChannelsAfterDelete(ePacketBuffer& list, int32_t first, int32_t count,
                                                     int32_t blockFirst, int32_t blockSize)
{
    // With first 10, count 2 and a block of 20 channels from 8, channel 9 stays, 10 and 11 become
    // noOperand, 12 becomes 10, 27 becomes 25, and 28 lies outside the block and stays. Code bits
    // above the channel number are kept when it moves.
    return rewriteChannels(list, [&](int32_t channel, int32_t code) {
        if (channel >= first && channel < first + count)
            return int32_t(noOperand);
        if (channel >= first + count && channel >= blockFirst && channel < blockFirst + blockSize)
            return (code & ~0x3FF) | (channel - count);
        return code;
    });
}

bool eDashboardPageAdapter::swapChannelsInControls(ePacketBuffer& list, int32_t a, int32_t b)
{
    // Both directions are handled in one pass. Two passes, a to b and then b to a, would turn
    // every reference into a.
    return rewriteChannels(list, [&](int32_t channel, int32_t code) {
        if (channel != a && channel != b)
            return code;
        return (code & ~0x3FF) | (channel == a ? b : a);
    });
}

// The leading colons select the free function; the plain name would find this method, which takes
// no argument.
void eDashboardPageAdapter::buildControlLayouts() { ::buildControlLayouts(controlTypes); }
