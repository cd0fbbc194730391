#pragma once
// The page editor's model on the shipped definition's dashboard pages with a simulated device
// that applies what the editor sends: a recording tree and preview in place of the windows.
#include "model/dashboard/control_geometry.h"
#include "model/dashboard/page_editor.h"
#include "model/memorymap/config_image.h"
#include "core/deferred_packet_sender.h"
#include "support/core/sim_device_image.h"
#include "../projectitems/dashboard_fixture.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

using eBytes = std::vector<uint8_t>;

// Control type numbers of the shipped definition.
enum : int { tGroup = 1, tRectangle = 2, tCircle = 4, tText = 11 };

// A tree of items as the pane would hold them.
class eRecordingTree : public eIControlTreeView {
public:
    struct eItem {
        eControlTreeItem parent = 0;
        std::vector<eControlTreeItem> children;
        wxString label;
        int image = -1;
        eDashboardControlNode* node = nullptr;
        bool selected = false;
        bool expanded = false;
    };
    eRecordingTree() { items[1] = eItem(); }
    eControlTreeItem rootItem() override { return 1; }
    eControlTreeItem appendItem(eControlTreeItem parent, const wxString& label, int image,
                                eDashboardControlNode* node) override
    {
        const eControlTreeItem id = next++;
        items[id] = {parent, {}, label, image, node, false, false};
        items[parent].children.push_back(id);
        return id;
    }
    eControlTreeItem insertItem(eControlTreeItem parent, eControlTreeItem previous, const wxString& label, int image,
                                eDashboardControlNode* node) override
    {
        const eControlTreeItem id = next++;
        items[id] = {parent, {}, label, image, node, false, false};
        auto& c = items[parent].children;
        c.insert(previous ? std::find(c.begin(), c.end(), previous) + 1 : c.begin(), id);
        return id;
    }
    void deleteItem(eControlTreeItem item) override
    {
        deleteChildren(item);
        auto& c = items[items[item].parent].children;
        c.erase(std::remove(c.begin(), c.end(), item), c.end());
        items.erase(item);
    }
    void deleteChildren(eControlTreeItem item) override
    {
        const std::vector<eControlTreeItem> children = items[item].children;
        for (eControlTreeItem c : children)
            deleteItem(c);
    }
    void setItemText(eControlTreeItem item, const wxString& label) override { items[item].label = label; }
    void setItemImage(eControlTreeItem item, int image) override { items[item].image = image; }
    void selectItem(eControlTreeItem item, bool select) override { items[item].selected = select; }
    void unselectAll() override
    {
        for (auto& [id, i] : items)
            i.selected = false;
    }
    bool isSelected(eControlTreeItem item) override { return items.count(item) && items[item].selected; }
    void setFocusedItem(eControlTreeItem item) override { focused = item; }
    void expand(eControlTreeItem item, bool e) override { items[item].expanded = e; }
    void freeze() override { frozen++; }
    void thaw() override { frozen--; }
    void editLabel(eControlTreeItem item) override { editing = item; }
    void setSizeLabels(const wxString& page, const wxString& total) override
    {
        pageLabel = page;
        totalLabel = total;
    }
    void enableEditing(bool enabled) override { editable = enabled; }

    // The nodes of the items below the root in pre-order.
    std::vector<eDashboardControlNode*> nodes()
    {
        std::vector<eDashboardControlNode*> out;
        walk(1, out);
        return out;
    }
    void walk(eControlTreeItem at, std::vector<eDashboardControlNode*>& out)
    {
        for (eControlTreeItem c : items[at].children) {
            out.push_back(items[c].node);
            walk(c, out);
        }
    }

    std::map<eControlTreeItem, eItem> items;
    eControlTreeItem next = 2;
    eControlTreeItem focused = 0;
    eControlTreeItem editing = 0;
    int frozen = 0;
    bool editable = false;
    wxString pageLabel;
    wxString totalLabel;
};

class eRecordingPreview : public eIPagePreview {
public:
    void setPage(const uint8_t* r, int32_t size, int32_t, int32_t) override
    {
        records = r;
        pageSize = size;
        pages++;
    }
    void sendAlarms() override {}
    void repaint() override { repaints++; }
    const uint8_t* records = nullptr;
    int32_t pageSize = 0;
    int pages = 0;
    int repaints = 0;
};

class PageEditor : public DashboardKinds {
protected:
    void SetUp() override
    {
        DashboardKinds::SetUp();
        loadShippedDashboard();
        ASSERT_EQ(pages().controlTypes.size(), 23u);
        ASSERT_EQ(pages().getCount(), 0u);
        rig.comm.initialize(&rig.view);
        ASSERT_TRUE(rig.connect());
        previousHistory = theUndoHistory();
        installUndoHistory(&g_undoManager);
        g_undoManager.clear();
        previousTransport = g_undoManager.setTransport(&rig.transport);
        // The device holds the same configuration as the program to begin with.
        const eConfigImage& ours = g_memoryMap.working();
        std::copy_n(ours.bytes, std::min(sizeof ours.bytes, device.image.size()), device.image.begin());
        editor = std::make_unique<eDashboardPageEditor>(rig.transport, &tree, &preview);
    }
    void TearDown() override
    {
        editor.reset();
        g_undoManager.clear();
        g_undoManager.setTransport(previousTransport);
        installUndoHistory(previousHistory);
        rig.comm.close();
        DashboardKinds::TearDown();
    }

    eDashboardPageAdapter& p() { return pages(); }
    uint8_t* area() { return p().area(); }
    int32_t at(int32_t o) { return p().imageOffset(o); }
    eMemoryMapEntry& field(int type, const char* name)
    {
        eMemoryMapEntry* f = p().controlTypes[size_t(type)].structure->findField(name);
        EXPECT_NE(f, nullptr) << name;
        return *f;
    }
    int32_t get(const eDashboardControlNode* n, const char* name)
    {
        return field(p().getControlType(n->offset), name).getRaw(at(n->offset));
    }
    // A member of a control set without the editor (a test's own set-up of the bytes).
    void put(const eDashboardControlNode* n, const char* name, int32_t value)
    {
        field(p().getControlType(n->offset), name).setRaw(value, at(n->offset));
    }
    // A member set as the property grid does: before, the write, after.
    void edit(const std::vector<eDashboardControlNode*>& nodes, const char* name, int32_t value)
    {
        editor->selectNodes(nodes);
        editor->beforeValueChange();
        for (eDashboardControlNode* n : nodes)
            put(n, name, value);
        editor->afterValueChange(field(p().getControlType(nodes[0]->offset), name));
    }
    eDashboardControlNode* add(int type)
    {
        EXPECT_TRUE(editor->addControl(type));
        return editor->selection.empty() ? nullptr : editor->selection.back();
    }
    // A rectangle added, then its place and size set through the grid's path.
    eDashboardControlNode* rectangle(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        eDashboardControlNode* n = add(tRectangle);
        editor->beforeValueChange();
        put(n, "posX", x);
        put(n, "posY", y);
        put(n, "width", w);
        put(n, "height", h);
        editor->afterValueChange(field(tRectangle, "width"));
        return n;
    }
    void newPage() { editor->selectPage(int32_t(p().getCount()), true); }
    std::vector<eDashboardControlNode*> top()
    {
        std::vector<eDashboardControlNode*> out;
        for (eDashboardControlNode* c = editor->pageNode.firstChild; c; c = c->next)
            out.push_back(c);
        return out;
    }
    std::vector<eDashboardControlNode*> children(eDashboardControlNode* g)
    {
        std::vector<eDashboardControlNode*> out;
        for (eDashboardControlNode* c = g->firstChild; c; c = c->next)
            out.push_back(c);
        return out;
    }
    eBytes areaBytes() { return eBytes(area(), area() + p().getControlsCapacity()); }
    eBytes deviceArea() { return eBytes(device.image.begin() + at(0), device.image.begin() + at(p().getControlsCapacity())); }
    // The codes of the page items the device applied since the mark.
    std::vector<uint8_t> codesSince(size_t mark)
    {
        std::vector<uint8_t> out;
        for (size_t k = mark; k < device.items.size(); k++)
            if (device.items[k].code == 0x97 || device.items[k].code == 0x9C || device.items[k].code == 0xAE)
                out.push_back(device.items[k].code);
        return out;
    }
    // Waits (bounded real time) until the deferred sender has taken its queue and sent it.
    void idle()
    {
        eDeferredPacketSender& sender = editor->deferredSender();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (sender.queued() > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sender.clear();
    }
    // Waits (bounded real time) until the deferred sender has sent count packets in all.
    bool waitForDeferred(int count)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (editor->deferredSender().packetsSent() < count && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return editor->deferredSender().packetsSent() >= count;
    }
    // The invariants of the tree over the page's records.
    void checkInvariants(const char* what)
    {
        SCOPED_TRACE(what);
        eDashboardPageEditor& e = *editor;
        std::vector<eDashboardControlNode*> order = e.preOrder();
        order.erase(order.begin());
        // The records in [page start, page start + page size), in pre-order, one last bit.
        int32_t o = e.pageStart;
        int lastBits = 0;
        for (eDashboardControlNode* n : order) {
            ASSERT_EQ(n->offset, o);
            ASSERT_EQ(n->size, p().getControlSize(o));
            if (p().isLastControl(o))
                lastBits++;
            o += n->size;
            int32_t sum = n->size;
            for (eDashboardControlNode* c = n->firstChild; c; c = c->next)
                sum += c->total;
            EXPECT_EQ(n->total, sum);
            // Only groups have children, as many as their count says.
            EXPECT_EQ(int32_t(children(n).size()), n->type() == tGroup ? p().getControlCount(n->offset) : 0);
        }
        // Without controls the page is the placeholder: a type-0 record of the base size.
        const bool empty = order.empty();
        EXPECT_EQ(e.placeholder, empty);
        EXPECT_EQ(p().getControlType(e.pageStart) == 0, empty);
        EXPECT_EQ(o - e.pageStart + (empty ? p().baseControlSize() : 0), e.pageSize);
        EXPECT_EQ(lastBits, empty ? 0 : 1);
        EXPECT_TRUE(p().isLastControl(empty ? e.pageStart : order.back()->offset));
        EXPECT_EQ(e.pageNode.total, order.empty() ? 0 : e.pageSize);
        // The walk of all pages ends where the editor's used bytes do.
        EXPECT_EQ(p().getControlsSize(int32_t(p().getCount())), e.usedBytes);
        EXPECT_EQ(p().getControlsSize(e.pageIndex), e.pageStart);
        EXPECT_EQ(p().getControlsSize(e.pageIndex + 1), e.pageStart + e.pageSize);
        // The tree shows the nodes in the same order.
        EXPECT_EQ(tree.nodes(), order);
    }

    eFullDeviceRig rig;
    eSimDeviceImage device{rig.device};
    eRecordingTree tree;
    eRecordingPreview preview;
    std::unique_ptr<eDashboardPageEditor> editor;
    eUndoHistory* previousHistory = nullptr;
    eTransport* previousTransport = nullptr;
};

} // namespace
