#pragma once
// The page editor's model: one dashboard page edited in place in the page buffer (the control
// area "dashboardControls0"), under a tree of control nodes whose pre-order is the order of
// the page's records. Every command records its undo step first, changes the records and the
// nodes together, leaves the buffer without gaps and the last-control bit on the last record,
// and pushes the change to the connected device: structural changes at once as the byte moves
// followed by one write of the page, member changes through the deferred sender's thread.
// The window reaches the model through eIControlTreeView and eIPagePreview.
#include "model/dashboard/control_tree_view.h"
#include "model/dashboard/dashboard_control_node.h"
#include "model/dashboard/page_preview.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class eDashboardPageAdapter;
class eDeferredPacketSender;
class eEntryStructure;
class eMemoryMapEntry;
class ePacketBuffer;
class eTransport;
class wxXmlDocument;
class wxXmlNode;

// The packets of one push, in order: a new one begins when an item does not fit the last.
class ePagePackets {
public:
    ePagePackets();
    ~ePagePackets();
    ePacketBuffer& last() { return *packets.back(); }
    // add(packet) on the last packet, else once more on a new one; false when neither takes it.
    template <typename Add> bool add(Add add);

    std::vector<std::unique_ptr<ePacketBuffer>> packets;

private:
    bool lastIsEmpty() const;
    void begin();
};

template <typename Add> bool ePagePackets::add(Add add)
{
    if (add(last()))
        return true;
    if (lastIsEmpty())
        return false;
    begin();
    return add(last());
}

// The program-wide page clipboard: an "element" of type "eDashboardPage" holding a "layout".
wxXmlDocument& pageClipboard();

class eDashboardPageEditor {
public:
    // Pushes go through transport (channel 1); view and preview may be null.
    explicit eDashboardPageEditor(eTransport& transport, eIControlTreeView* view = nullptr,
                                  eIPagePreview* preview = nullptr);
    ~eDashboardPageEditor();
    eDashboardPageEditor(const eDashboardPageEditor&) = delete;
    eDashboardPageEditor& operator=(const eDashboardPageEditor&) = delete;

    // The window's close: what the sender still holds is sent, then it ends.
    void close();
    // The editor that undo and redo of its steps reload (the last one built and still open).
    static eDashboardPageEditor* openEditor();

    // ---- the node tree (page_tree.cpp) ----
    // Binds the editor to page i (a new page when isNew: its element and placeholder are made),
    // builds it and sends the packet with the page selection last.
    void selectPage(int32_t i, bool isNew = false);
    void loadPage(ePagePackets& packets, int32_t i, bool isNew);
    // The current page again from the buffer (after undo and redo), and the whole page
    // buffer to the device, so that no write queued before the restore outlives it.
    void reloadPage();
    // Nodes of the records from the page start to end (the next page's start).
    void buildNodes(int32_t end);
    // Offsets and records from o on in pre-order, every last-control bit cleared; the last
    // node visited.
    eDashboardControlNode* renumberNodes(eDashboardControlNode* node, int32_t o);
    void flagLastControl();
    bool insertPlaceholder(ePagePackets& packets);
    bool removePlaceholder(ePagePackets& packets);
    // The n bytes behind the used ones moved to o (a swap item), or the n bytes at o zeroed
    // (a write item) and moved behind the used ones (a swap item). False, with nothing
    // changed, when an item place would pass 0xFFFF or the bytes pass the buffer.
    bool openGap(ePagePackets& packets, int32_t o, int32_t n);
    bool removeBytes(ePagePackets& packets, int32_t o, int32_t n);
    void updateSizeLabels();
    // Children first; only groups with children change.
    void layoutGroup(eDashboardControlNode* node);
    void layoutGroups();
    void moveSubtree(eDashboardControlNode* node, int32_t dx, int32_t dy);
    // A new control where it covers none of the page's others (its default place when free).
    void placeClearOfOthers(eDashboardControlNode& added);
    bool isPositionLocked(const eDashboardControlNode* node) const;

    // Selection: the tree's items into the nodes' flags and the list; the selected nodes
    // without a selected ancestor; the one selected control; the flags onto the tree.
    void rebuildSelectionFromTree();
    std::vector<eDashboardControlNode*> topMostSelection();
    eDashboardControlNode* singleSelection();
    void applySelectionToTree();
    // Exactly these nodes selected (as a click into the tree would leave it).
    void selectNodes(const std::vector<eDashboardControlNode*>& nodes);

    // ---- commands (page_commands.cpp); each false when it did nothing ----
    bool addControl(int32_t type);
    bool duplicateControl();
    bool removeControls();
    bool moveUp();
    bool moveDown();
    bool groupControls();
    bool ungroupControls();
    bool attachControls();
    bool detachControls();
    // The top-most selection into the page clipboard; nothing selected keeps it.
    bool copyControls();
    // ---- templates and the clipboard (page_templates.cpp) ----
    // A template (isTemplate: the page's controls and, through readMembers, its own members
    // replaced) or the clipboard's controls (appended) into the page; false when nothing changed.
    bool readPageXml(wxXmlNode* node, bool isTemplate, const std::function<bool(wxXmlNode*)>& readMembers);
    bool pasteControls();
    // A click into the preview at display (x, y); toggle when Ctrl was held.
    void selectControlAt(int32_t x, int32_t y, bool toggle);
    // A drag step of display pixels.
    void moveSelectionBy(int32_t dx, int32_t dy);
    // Around the property grid's writes of a member into the selected controls (or the page).
    void beforeValueChange();
    void afterValueChange(const eMemoryMapEntry& member);
    // A text or gradient member (by its variable-field index) of every selected control.
    bool setResizableField(int32_t fieldIndex, const uint8_t* bytes, int32_t length);

    // ---- the device (page_push.cpp) ----
    // Empties the deferred queue, then the page element's write and the page's.
    bool preparePagePush(ePagePackets& packets);
    bool addPageSelection(ePagePackets& packets);
    // Every member of the page's records that differs from the snapshot, queued; the caller
    // wakes the sender.
    void queueChangedFields();
    // The page's records into the snapshot, before a drag step or a value change.
    void takeSnapshot();
    void updatePreview();
    // Each packet with items through the transport, under its lock; the result is not
    // looked at (the image keeps the edit).
    void send(ePagePackets& packets);
    eDeferredPacketSender& deferredSender() { return *sender; }

    // ---- state ----
    eDashboardPageAdapter* pages = nullptr;
    eDashboardControlNode pageNode;
    int32_t pageIndex = -1;
    int32_t pageElement = -1;  // image offset of the page's element, -1 without a page
    int32_t pageStart = 0;
    int32_t pageSize = 0;
    int32_t usedBytes = 0;
    bool placeholder = false;
    std::vector<eDashboardControlNode*> selection;
    bool busy = false;
    bool dragPending = false;
    // A page of more than 255 top-level controls, or a definition older than version 50.
    bool readOnly = false;
    // The property grid shows the page's own members (nothing or only the page selected).
    bool pageShown = true;
    std::vector<uint8_t> snapshot;
    // Control types (by number) whose tree icon could not be drawn: their labels name them.
    std::vector<bool> iconMissing;
    // Bytes at the snapshot's start that may be other than zero.
    size_t snapshotUsed = 0;
    wxString pageSizeLabel;
    wxString totalSizeLabel;

    int32_t capacity() const;
    // Image offset of page buffer offset o.
    int32_t imageOffset(int32_t o) const;
    // The record of node n as the layout reads it.
    void bindRecord(eDashboardControlNode& n) const;
    // Nodes in pre-order, the page node first.
    std::vector<eDashboardControlNode*> preOrder();

private:
    friend class ePageEditorAccess;
    // ---- tree helpers (page_tree.cpp) ----
    void clearTree();
    void freeSubtree(eDashboardControlNode* n);
    void unlink(eDashboardControlNode* n);
    void insertAfter(eDashboardControlNode* n, eDashboardControlNode* after);
    void insertBefore(eDashboardControlNode* n, eDashboardControlNode* before);
    void appendChild(eDashboardControlNode* parent, eDashboardControlNode* n);
    void addToTotals(eDashboardControlNode* from, int32_t delta);
    int32_t parseSiblings(eDashboardControlNode* parent, int32_t a, int32_t b, int32_t n);
    eDashboardControlNode* makeNode(int32_t o);
    void rebuildItems();
    wxString labelOf(const eDashboardControlNode& n) const;
    // The bytes a grown page needs fit the buffer and the items' 16-bit places.
    bool fits(int64_t extra) const;
    bool refuseOverflow() const;
    bool editable() const;
    // ---- command helpers (page_commands.cpp) ----
    void recordStep(const char* name);
    // Busy, the tree frozen, the step recorded; at the end group layout, the push, the tree.
    void beginStep(const char* name);
    void endStep(ePagePackets& packets);
    // Where a group member goes when it is detached (null when it is no member or the
    // holder is full).
    eDashboardControlNode* detachTarget(eDashboardControlNode* d, eDashboardControlNode* lastDetached,
                                        eDashboardControlNode* lastParent);
    void finishStructural(ePagePackets& packets);
    void swapWithNext(eDashboardControlNode* p, eDashboardControlNode* d);
    void exchangeBlocks(int32_t o, int32_t n1, int32_t n2);
    void moveNodeAfter(eDashboardControlNode* d, eDashboardControlNode* q);
    void queueMembers(const eEntryStructure* s, const eDashboardControlNode& n, int depth);
    void queueMember(const eMemoryMapEntry& member, int32_t base);

    eTransport& transport;
    eIControlTreeView* view;
    eIPagePreview* preview;
    std::unique_ptr<eDeferredPacketSender> sender;
    bool closed = false;
};
