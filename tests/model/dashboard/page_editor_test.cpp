// The page editor's model on the shipped definition's dashboard pages, with a simulated
// device that applies what the editor sends: the node tree over the records, each command's
// bytes and refusals, undo and redo, the packets of the synchronous push and of the deferred
// sender, and a random run of commands after which the buffer, the tree and the device agree.
#include "model/dashboard/control_geometry.h"
#include "model/dashboard/page_editor.h"
#include "model/memorymap/config_image.h"
#include "core/deferred_packet_sender.h"
#include "support/core/sim_device_image.h"
#include "../projectitems/dashboard_fixture.h"
#include "page_editor_fixture.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Reaches the editor's member queueing for the long-member case.
class ePageEditorAccess {
public:
    // Static, so a test can hand over a map entry and a base of its own choosing without a record
    // on the page behind them.
    static void queueMember(eDashboardPageEditor& e, const eMemoryMapEntry& m, int32_t base) { e.queueMember(m, base); }
};

namespace {

TEST_F(PageEditor, ANewPageIsOnePlaceholderRecordAndItsPacketEndsWithTheSelection)
{
    // A page with no controls still takes one placeholder record of this size, and pages lie back
    // to back in the area. With three such pages, page 2 starts at 2 * s0.
    const int32_t s0 = p().baseControlSize();
    for (int k = 0; k < 3; k++) {
        SCOPED_TRACE(k);
        const size_t mark = device.items.size();
        newPage();
        EXPECT_EQ(editor->pageIndex, k);
        EXPECT_EQ(p().getCount(), uint32_t(k + 1));
        EXPECT_EQ(editor->pageStart, k * s0);
        EXPECT_EQ(editor->pageSize, s0);
        EXPECT_TRUE(tree.nodes().empty());
        // Read against the other packet checks here, 0x9C is a swap, 0x97 a write and 0xAE the
        // page selection. The swap opens the gap, the two writes fill it, and the selection comes
        // last, when the page already exists on the device.
        EXPECT_EQ(codesSince(mark), (std::vector<uint8_t>{0x9C, 0x97, 0x97, 0xAE}));
        EXPECT_EQ(device.selectedPage, k);
        checkInvariants("new page");
    }
    // Three pages exist by now, but the page label counts the current one alone. Its few bytes
    // still show as 1%, because shares are rounded up.
    EXPECT_EQ(tree.pageLabel, wxString::Format("Page size: %i (1%%)", int(s0)));
    EXPECT_EQ(g_undoManager.stepName(0), "Add Page");
    EXPECT_EQ(deviceArea(), areaBytes());
    EXPECT_EQ(device.refusedItems, 0);
}

TEST_F(PageEditor, SizeLabelsRoundUpAndAZeroCapacityShowsZero)
{
    newPage();
    // The adapter's capacity is changed in place and put back at the end. The checks in between
    // are EXPECTs, which do not leave the test, so the restoring line is reached even when one
    // fails.
    const int32_t kept = p().areaCapacity;
    const struct {
        int32_t capacity, page, used;
        const char* pageLabel;
        const char* totalLabel;
    } cases[] = {
        {4000, 1, 4000, "Page size: 1 (1%)", "Total size: 4000 (100%)"},
        {4000, 41, 41, "Page size: 41 (2%)", "Total size: 41 (2%)"},
        {4000, 40, 80, "Page size: 40 (1%)", "Total size: 80 (2%)"},
        {0, 0, 0, "Page size: 0 (0%)", "Total size: 0 (0%)"},
    };
    // 41 of 4000 bytes is 1.025% and shows as 2%, while 40 is exactly 1% and stays there; a single
    // byte already shows as 1%. With a capacity of 0 there is nothing to divide by, and the label
    // must say 0%. The sizes are set by hand, with no records behind them.
    for (const auto& c : cases) {
        p().areaCapacity = c.capacity;
        editor->pageSize = c.page;
        editor->usedBytes = c.used;
        editor->updateSizeLabels();
        EXPECT_EQ(tree.pageLabel, c.pageLabel);
        EXPECT_EQ(tree.totalLabel, c.totalLabel);
    }
    p().areaCapacity = kept;
}

TEST_F(PageEditor, TheFirstControlReplacesThePlaceholder)
{
    newPage();
    eDashboardControlNode* r = add(tRectangle);
    ASSERT_NE(r, nullptr);
    // The page is as long as its one control, so the placeholder's bytes have gone and were not
    // kept in front of it. That is also why the rectangle sits at offset 0.
    EXPECT_EQ(editor->pageSize, p().getControlSize(0));
    EXPECT_EQ(r->offset, 0);
    EXPECT_EQ(p().getControlType(0), tRectangle);
    // The definition's defaults.
    EXPECT_EQ(get(r, "width"), 80);
    EXPECT_EQ(get(r, "posX"), 100);
    checkInvariants("first control");
    EXPECT_EQ(deviceArea(), areaBytes());
}

TEST_F(PageEditor, AddIsRefusedWhenThePlaceholderCountsAsWell)
{
    newPage();
    const int32_t kept = p().areaCapacity;
    const int32_t n = p().controlTypes[tRectangle].size;
    // Room for the rectangle once the placeholder is gone, not beside it.
    p().areaCapacity = editor->usedBytes + n;
    // Emptied first, because the whole list of messages is compared below and an earlier prompt
    // would spoil it.
    testPrompt().clear();
    const int steps = g_undoManager.stepCount();
    // Copies the area up to its real capacity, not the lowered one, so that a refused command
    // writing beyond the lowered limit would show as well.
    const eBytes before(area(), area() + kept);
    EXPECT_FALSE(editor->addControl(tRectangle));
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Page buffer OVERFLOW"});
    EXPECT_EQ(g_undoManager.stepCount(), steps);
    EXPECT_EQ(eBytes(area(), area() + kept), before);
    p().areaCapacity = kept;
    checkInvariants("refused");
}

TEST_F(PageEditor, GroupLayoutInARowAndAsTheUnion)
{
    newPage();
    eDashboardControlNode* a = rectangle(130, 50, 40, 20);
    eDashboardControlNode* b = rectangle(100, 70, 60, 30);
    editor->selectNodes({a, b});
    ASSERT_TRUE(editor->groupControls());
    eDashboardControlNode* g = top()[0];
    // Members stand in the order of their records, not by position: a comes first although it lies
    // to the right of b. The nodes are the same objects as before the grouping, so pointers to
    // them stay usable.
    EXPECT_EQ(children(g), (std::vector<eDashboardControlNode*>{a, b}));
    EXPECT_EQ(tree.editing, g->treeItem);
    // Spacing 0, free: the union of (130, 50, 40, 20) and (100, 70, 60, 30).
    EXPECT_EQ(get(g, "posX"), 100);
    EXPECT_EQ(get(g, "posY"), 50);
    // The two boxes reach from x 100 to 170 and from y 50 to 100, which gives 70 by 50.
    EXPECT_EQ(get(g, "width"), 70);
    EXPECT_EQ(get(g, "height"), 50);
    edit({g}, "spacing", 5);
    edit({g}, "orientation", 1);
    // In a row the first member goes to the group's left edge and the next follows after the
    // spacing: b lands at 100 + 40 + 5 = 145. Both take the same top, 50. Moving the members is
    // the layout's doing, as only the group's own fields were edited.
    EXPECT_EQ(get(a, "posX"), 100);
    EXPECT_EQ(get(a, "posY"), 50);
    EXPECT_EQ(get(b, "posX"), 145);
    EXPECT_EQ(get(b, "posY"), 50);
    EXPECT_EQ(get(g, "posX"), 97);
    EXPECT_EQ(get(g, "posY"), 47);
    // The row's box has a margin of 3 on each side: 40 + 5 + 60 = 105 plus 6 is 111, the taller
    // member's 30 plus 6 is 36, and the corner moves from (100, 50) to (97, 47).
    EXPECT_EQ(get(g, "width"), 111);
    EXPECT_EQ(get(g, "height"), 36);
    checkInvariants("row");
    // A row locks its members against drags.
    EXPECT_TRUE(editor->isPositionLocked(a));
    editor->selectNodes({a});
    editor->moveSelectionBy(7, 7);
    EXPECT_EQ(get(a, "posX"), 100);
    // Edits of single fields may still wait in the deferred sender. Closing sends them, so the
    // device can be compared only after it.
    editor->close();
    EXPECT_EQ(deviceArea(), areaBytes());
}

TEST_F(PageEditor, DuplicateGoesTwentyLowerAndAGroupsCopyCoversIt)
{
    newPage();
    eDashboardControlNode* r = rectangle(10, 30, 40, 20);
    editor->selectNodes({r});
    ASSERT_TRUE(editor->duplicateControl());
    ASSERT_EQ(top().size(), 2u);
    eDashboardControlNode* copy = top()[1];
    EXPECT_EQ(get(copy, "posX"), 10);
    // The copy keeps x and goes 20 down, 30 + 20 = 50, so that it does not hide the control it was
    // made from.
    EXPECT_EQ(get(copy, "posY"), 50);
    EXPECT_EQ(editor->selection, std::vector<eDashboardControlNode*>{copy});
    checkInvariants("control");

    eDashboardControlNode* s = rectangle(200, 200, 10, 10);
    // The page now holds the rectangle, its copy and s. Selecting the first and the last, in
    // reverse order, makes the group form across the copy between them.
    editor->selectNodes({s, top()[0]});
    ASSERT_TRUE(editor->groupControls());
    // The first entry is compared with itself, so what this checks is that two nodes are left and
    // that the copy comes second, behind the new group.
    ASSERT_EQ(top(), (std::vector<eDashboardControlNode*>{top()[0], copy}));
    eDashboardControlNode* g = top()[0];
    editor->selectNodes({g});
    ASSERT_TRUE(editor->duplicateControl());
    ASSERT_EQ(top().size(), 3u);
    // The duplicate of a group goes right behind the original, in front of the rectangle that
    // followed it.
    eDashboardControlNode* gc = top()[1];
    ASSERT_EQ(children(gc).size(), 2u);
    for (const char* m : {"posX", "posY", "width", "height"})
        EXPECT_EQ(get(gc, m), get(g, m)) << m;
    // The range from offset over total takes in the group's record and its members' records. Equal
    // bytes mean that no member was shifted 20 down either, unlike the copy of a single control.
    EXPECT_EQ(eBytes(area() + gc->offset, area() + gc->offset + gc->total),
              eBytes(area() + g->offset, area() + g->offset + g->total));
    checkInvariants("group");
    EXPECT_EQ(deviceArea(), areaBytes());
}

TEST_F(PageEditor, RemovingEveryControlLeavesThePlaceholder)
{
    newPage();
    rectangle(1, 1, 5, 5);
    rectangle(2, 2, 5, 5);
    // Lets the writes queued while the rectangles were set up go out first, so that the items
    // after the mark belong to the removal alone.
    idle();
    editor->selectNodes(top());
    const size_t mark = device.items.size();
    ASSERT_TRUE(editor->removeControls());
    EXPECT_TRUE(top().empty());
    EXPECT_EQ(tree.pageLabel, wxString::Format("Page size: %i (1%%)", int(p().baseControlSize())));
    // Each control: its zeroes, the swap behind the used bytes; the placeholder's gap; the page.
    EXPECT_EQ(codesSince(mark), (std::vector<uint8_t>{0x97, 0x9C, 0x97, 0x9C, 0x9C, 0x97, 0x97}));
    checkInvariants("empty");
    EXPECT_EQ(deviceArea(), areaBytes());
}

TEST_F(PageEditor, MovesWithoutASiblingDoNothing)
{
    newPage();
    eDashboardControlNode* a = rectangle(1, 1, 5, 5);
    eDashboardControlNode* b = rectangle(2, 2, 5, 5);
    const int steps = g_undoManager.stepCount();
    editor->selectNodes({a});
    // The first control has no earlier sibling and the last no later one. Such a move returns
    // false and must leave no step in the undo history, or an undo would seem to do nothing.
    EXPECT_FALSE(editor->moveUp());
    editor->selectNodes({b});
    EXPECT_FALSE(editor->moveDown());
    EXPECT_EQ(g_undoManager.stepCount(), steps);
    ASSERT_TRUE(editor->moveUp());
    EXPECT_EQ(top(), (std::vector<eDashboardControlNode*>{b, a}));
    // The node order alone could be right while the bytes stayed behind, so the moved control's
    // own posX, 2, is read back from the first place.
    EXPECT_EQ(get(top()[0], "posX"), 2);
    checkInvariants("moved");
    EXPECT_EQ(deviceArea(), areaBytes());
}

TEST_F(PageEditor, GroupingScatteredControlsMakesThemContiguousInTheirOrder)
{
    newPage();
    std::vector<eDashboardControlNode*> r;
    for (int k = 0; k < 5; k++)
        r.push_back(rectangle(10 * k, 10 * k, 5, 5));
    // The nodes are named out of order on purpose. The group takes the place of the earliest of
    // them and its members keep the page's order, so the records become group, r0, r2, r3, r1, r4.
    editor->selectNodes({r[3], r[0], r[2]});
    ASSERT_TRUE(editor->groupControls());
    ASSERT_EQ(top().size(), 3u);
    eDashboardControlNode* g = top()[0];
    EXPECT_EQ(children(g), (std::vector<eDashboardControlNode*>{r[0], r[2], r[3]}));
    EXPECT_EQ(top(), (std::vector<eDashboardControlNode*>{g, r[1], r[4]}));
    EXPECT_EQ(p().getControlCount(g->offset), 3);
    // Positions are absolute on the page: r2 keeps its x of 10 * 2 = 20 inside the group.
    EXPECT_EQ(get(r[2], "posX"), 20);
    checkInvariants("grouped");
    EXPECT_EQ(deviceArea(), areaBytes());
}

TEST_F(PageEditor, UngroupAttachAndDetach)
{
    newPage();
    std::vector<eDashboardControlNode*> r;
    for (int k = 0; k < 5; k++)
        r.push_back(rectangle(10 * k, 0, 5, 5));
    // An inner group of two inside an outer group of three.
    editor->selectNodes({r[1], r[2]});
    ASSERT_TRUE(editor->groupControls());
    eDashboardControlNode* inner = top()[1];
    editor->selectNodes({r[0], inner, r[3]});
    ASSERT_TRUE(editor->groupControls());
    eDashboardControlNode* outer = top()[0];
    // The count covers direct members only: r0, the inner group and r3. The two controls inside
    // the inner group are not added.
    EXPECT_EQ(p().getControlCount(outer->offset), 3);
    editor->selectNodes({inner});
    ASSERT_TRUE(editor->ungroupControls());
    // The inner group's record goes and its two members take its place, so the count becomes 3 - 1
    // + 2 = 4.
    EXPECT_EQ(p().getControlCount(outer->offset), 4);
    EXPECT_EQ(children(outer), (std::vector<eDashboardControlNode*>{r[0], r[1], r[2], r[3]}));
    checkInvariants("ungrouped inside");

    // Attach: r[4] follows the outer group; its bytes stay where they are.
    const eBytes before = areaBytes();
    editor->selectNodes({r[4]});
    // A group's members are the records that follow it, as many as its count says. Taking in the
    // record right behind the last member therefore needs a higher count and no move of bytes.
    ASSERT_TRUE(editor->attachControls());
    EXPECT_EQ(children(outer).back(), r[4]);
    EXPECT_EQ(p().getControlCount(outer->offset), 5);
    // The group's own record is overwritten with its earlier bytes, so that the comparison covers
    // everything else in the area.
    eBytes after = areaBytes();
    // Only the outer group's count and box change.
    for (int32_t k = outer->offset; k < outer->offset + outer->size; k++)
        after[size_t(k)] = before[size_t(k)];
    EXPECT_EQ(after, before);
    checkInvariants("attached");

    // Detach of the first two: right behind the group, in order.
    editor->selectNodes({r[0], r[1]});
    ASSERT_TRUE(editor->detachControls());
    EXPECT_EQ(top(), (std::vector<eDashboardControlNode*>{outer, r[0], r[1]}));
    checkInvariants("detached");

    // Ungroup of a member detaches it.
    editor->selectNodes({r[2]});
    ASSERT_TRUE(editor->ungroupControls());
    // The detached member goes directly behind the group, in front of r0 and r1, which left it
    // earlier; r3 and r4 stay inside.
    EXPECT_EQ(top(), (std::vector<eDashboardControlNode*>{outer, r[2], r[0], r[1]}));
    checkInvariants("member");
    EXPECT_EQ(deviceArea(), areaBytes());
}

TEST_F(PageEditor, DragsMoveASelectedGroupOnceAndQueueOnlyTheFinalPositions)
{
    newPage();
    eDashboardControlNode* a = rectangle(10, 10, 5, 5);
    eDashboardControlNode* b = rectangle(30, 10, 5, 5);
    editor->selectNodes({a, b});
    ASSERT_TRUE(editor->groupControls());
    eDashboardControlNode* g = top()[0];
    // Both the group and one of its members are selected. A drag that moved each selected node
    // with its subtree would shift a twice.
    editor->selectNodes({g, a});
    // Set before the first move, it makes that move record the undo step; the second move joins
    // the same step, so one undo takes back the whole drag.
    editor->dragPending = true;
    const int steps = g_undoManager.stepCount();
    editor->moveSelectionBy(3, 4);
    editor->moveSelectionBy(3, 4);
    EXPECT_EQ(g_undoManager.stepCount(), steps + 1);
    EXPECT_EQ(g_undoManager.stepName(steps), "Mouse move control(s)");
    // Two moves of (3, 4) give 10 + 6 = 16. Counting a on its own and again through its group
    // would give 22.
    EXPECT_EQ(get(a, "posX"), 16);
    EXPECT_EQ(get(b, "posX"), 36);
    EXPECT_EQ(get(b, "posY"), 18);
    editor->close();
    EXPECT_EQ(deviceArea(), areaBytes());
}

TEST_F(PageEditor, TenDragStepsBeforeTheWakeAreOnePacketOfTheLastPosition)
{
    newPage();
    eDashboardControlNode* a = rectangle(10, 10, 5, 5);
    idle();
    const int sent = editor->deferredSender().packetsSent();
    const size_t mark = device.items.size();
    for (int k = 0; k < 10; k++) {
        // The snapshot must come before the change, since the changed fields are found by
        // comparing with it.
        editor->takeSnapshot();
        editor->moveSubtree(a, 2, 1);
        editor->queueChangedFields();
    }
    editor->deferredSender().wake();
    // The packet goes out apart from the wake call, so the count has to be waited for.
    ASSERT_TRUE(waitForDeferred(sent + 1));
    editor->close();
    // Closing afterwards must find nothing left to send, so the number of packets stays the same.
    EXPECT_EQ(editor->deferredSender().packetsSent(), sent + 1);
    // Ten steps leave two items, as a later write to the same field takes the place of the queued
    // one. Each item holds the image offset in two bytes, the length in two, then the value, all
    // high byte first; x ends at 10 + 10 * 2 = 30.
    ASSERT_EQ(device.items.size(), mark + 2);
    // posX 30 then posY 20, each at the record's image offset plus the member's.
    EXPECT_EQ(device.items[mark].data, (eBytes{uint8_t(at(a->offset) >> 8), uint8_t(at(a->offset)), 0, 2, 0, 30}));
    // posY lies two bytes behind posX, which opens the record, and ends at 10 + 10 * 1 = 20.
    EXPECT_EQ(device.items[mark + 1].data,
              (eBytes{uint8_t((at(a->offset) + 2) >> 8), uint8_t(at(a->offset) + 2), 0, 2, 0, 20}));
}

TEST_F(PageEditor, AColourOfThreeControlsIsThreeWritesAndALongMemberTwoEntries)
{
    newPage();
    std::vector<eDashboardControlNode*> r;
    for (int k = 0; k < 3; k++)
        r.push_back(rectangle(10 * k, 0, 5, 5));
    eDeferredPacketSender& sender = editor->deferredSender();
    idle();
    editor->selectNodes(r);
    editor->beforeValueChange();
    for (eDashboardControlNode* n : r)
        put(n, "color", int32_t(0x11223344));
    // Queued, not woken: the queue holds one write per record.
    editor->queueChangedFields();
    EXPECT_EQ(sender.queued(), 3u);
    // The colours are dropped, not sent, so that the next count starts from zero. From here on the
    // device lacks them, which is why this test does not compare the areas.
    sender.clear();
    eMemoryMapEntry text;
    text.type = varTypeString64;
    text.offset = 4;
    ePageEditorAccess::queueMember(*editor, text, 0x100);
    EXPECT_EQ(sender.queued(), 2u);
    sender.clear();
}

TEST_F(PageEditor, ClosingWithWritesQueuedSendsThem)
{
    newPage();
    eDashboardControlNode* a = rectangle(10, 10, 5, 5);
    idle();
    editor->takeSnapshot();
    // Changes the buffer only; the device learns of it through the entry queued next, and no wake
    // follows before the close.
    put(a, "width", 77);
    editor->queueChangedFields();
    EXPECT_EQ(editor->deferredSender().queued(), 1u);
    editor->close();
    EXPECT_EQ(editor->deferredSender().queued(), 0u);
    EXPECT_EQ(deviceArea(), areaBytes());
}

TEST_F(PageEditor, PacketsOfAddOnAnEarlierPageAndOfAPageSelection)
{
    newPage();
    newPage();
    editor->selectPage(0);
    // Takes the placeholder's place on page 0, so that the circle counted below is an ordinary add
    // behind an existing control.
    add(tRectangle);
    size_t mark = device.items.size();
    add(tCircle);
    // The gap's swap shifts page 1 on the device too, then the element and the page.
    EXPECT_EQ(codesSince(mark), (std::vector<uint8_t>{0x9C, 0x97, 0x97}));
    EXPECT_EQ(deviceArea(), areaBytes());
    mark = device.items.size();
    editor->selectPage(1);
    EXPECT_EQ(codesSince(mark), (std::vector<uint8_t>{0xAE}));
    // The selection carries the page's index and nothing else. No bytes of the area go out, as the
    // device already holds them.
    EXPECT_EQ(device.items.back().data, eBytes{1});
    checkInvariants("page 1");
}

TEST_F(PageEditor, TextLengthsFollowTheirPadByte)
{
    newPage();
    eDashboardControlNode* t = add(tText);
    const int32_t fixed = p().controlTypes[tText].size;
    // Sizes below are counted from this even base, so each odd step in them comes from the texts.
    ASSERT_EQ(fixed % 2, 0);
    const uint8_t abc[] = "abcde";
    editor->selectNodes({t});
    ASSERT_TRUE(editor->setResizableField(0, abc, 3));
    EXPECT_EQ(t->size, fixed + 4);
    ASSERT_TRUE(editor->setResizableField(0, abc, 4));
    EXPECT_EQ(t->size, fixed + 4);
    ASSERT_TRUE(editor->setResizableField(1, abc, 2));
    EXPECT_EQ(t->size, fixed + 6);
    ASSERT_TRUE(editor->setResizableField(0, abc, 5));
    // The two texts now have 5 + 2 = 7 bytes, and one pad byte makes it 8. Earlier, 3 was padded
    // to 4, while 4 and 4 + 2 needed no pad.
    EXPECT_EQ(t->size, fixed + 8);
    // The texts follow the fixed part without a gap and the zero stands behind both. Padding each
    // text by itself would give the same size but put the zero after the e.
    EXPECT_EQ(eBytes(area() + fixed, area() + fixed + 8), (eBytes{'a', 'b', 'c', 'd', 'e', 'a', 'b', 0}));
    checkInvariants("texts");
    EXPECT_EQ(deviceArea(), areaBytes());
}

TEST_F(PageEditor, CopyOfNothingKeepsTheClipboard)
{
    newPage();
    eDashboardControlNode* a = rectangle(10, 10, 5, 5);
    editor->selectNodes({a});
    ASSERT_TRUE(editor->copyControls());
    wxXmlNode* root = pageClipboard().GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "element");
    EXPECT_EQ(root->GetAttribute("type"), "eDashboardPage");
    wxXmlNode* layout = root->GetChildren();
    while (layout && layout->GetName() != "layout")
        layout = layout->GetNext();
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(layout->GetChildren(), nullptr);
    EXPECT_EQ(layout->GetChildren()->GetAttribute("type"), "eUIRectangle");
    editor->selectNodes({});
    EXPECT_FALSE(editor->copyControls());
    // Comparing the root pointer shows that the refused copy did not even rebuild the document,
    // let alone empty it.
    EXPECT_EQ(pageClipboard().GetRoot(), root);
}

TEST_F(PageEditor, ClicksSelectTheLaterOfTwoAndToggle)
{
    newPage();
    eDashboardControlNode* a = rectangle(10, 10, 50, 50);
    eDashboardControlNode* b = rectangle(30, 30, 50, 50);
    // (40, 40) lies in both boxes, as a spans 10 to 60 and b 30 to 80. The later record wins.
    editor->selectControlAt(40, 40, false);
    EXPECT_EQ(editor->selection, std::vector<eDashboardControlNode*>{b});
    editor->selectControlAt(15, 15, true);
    // (15, 15) lies in a alone, which joins the selection. The result is in page order, although b
    // was selected first.
    EXPECT_EQ(editor->selection, (std::vector<eDashboardControlNode*>{a, b}));
    // A click on a selected one keeps a multi-selection for the drag.
    editor->selectControlAt(15, 15, false);
    EXPECT_EQ(editor->selection, (std::vector<eDashboardControlNode*>{a, b}));
    editor->selectControlAt(500, 400, false);
    EXPECT_TRUE(editor->selection.empty());
}

TEST_F(PageEditor, UndoAndRedoRestoreTheBytesAndTheTree)
{
    newPage();
    rectangle(10, 10, 5, 5);
    const eBytes one = areaBytes();
    add(tCircle);
    const eBytes two = areaBytes();
    g_undoManager.undo();
    EXPECT_EQ(areaBytes(), one);
    EXPECT_EQ(top().size(), 1u);
    checkInvariants("undone");
    // Undo sends its bytes at once: the device agrees without an idle or a close in between.
    EXPECT_EQ(deviceArea(), areaBytes());
    g_undoManager.redo();
    EXPECT_EQ(areaBytes(), two);
    EXPECT_EQ(top().size(), 2u);
    checkInvariants("redone");
    EXPECT_EQ(deviceArea(), areaBytes());
}

TEST_F(PageEditor, APageOfMoreThan255ControlsOpensReadOnly)
{
    newPage();
    // 256 of the smallest control written as a page of the test's own, the last one flagged.
    int type = 1;
    // Sizes depend on the definition, so the smallest of types 1 to 22 is searched for, which
    // gives 256 records the best chance to fit.
    for (int t = 1; t < 23; t++)
        if (p().controlTypes[size_t(t)].size < p().controlTypes[size_t(type)].size)
            type = t;
    const int32_t n = p().controlTypes[size_t(type)].size;
    // An ASSERT, because the loop below writes straight into the area and must not run past its
    // end.
    ASSERT_LE(256 * n, p().areaCapacity);
    for (int k = 0; k < 256; k++)
        p().initControl(k * n, type);
    // The flag is what ends a page. It sits on record 255, at 255 * n, so the page's length comes
    // to 256 * n.
    p().setLastControlFlag(255 * n);
    testPrompt().clear();
    // Page 0 is current already, but the records were written behind the editor's back; selecting
    // it again builds the tree from them.
    editor->selectPage(0);
    EXPECT_TRUE(editor->readOnly);
    EXPECT_EQ(top().size(), 256u);
    EXPECT_EQ(editor->pageSize, 256 * n);
    EXPECT_EQ(promptMessages().size(), 1u);
    EXPECT_FALSE(tree.editable);
    EXPECT_FALSE(editor->addControl(tRectangle));
}

// One scripted edit kept for the outside reader: the variables area before and after, every
// payload sent, and the device's image; the reader applies the writes and swaps itself.
TEST_F(PageEditor, AScriptedEditReplaysOnTheStartImage)
{
    const std::string kept = eTestEnv::buildDir() + "/test-output/page_editor_model";
    std::filesystem::create_directories(kept);
    const eBytes start(device.image.begin(), device.image.begin() + imageLayout::variablesSize);
    // Taken together with the start image, so that the payloads from here on are just those that
    // lead from it to the end image.
    const size_t mark = rig.device.appliedPayloads.size();
    newPage();
    newPage();
    editor->selectPage(0);
    eDashboardControlNode* a = rectangle(10, 10, 40, 20);
    eDashboardControlNode* b = rectangle(100, 10, 40, 20);
    add(tCircle);
    editor->selectNodes({a, b});
    ASSERT_TRUE(editor->groupControls());
    editor->selectControlAt(15, 15, false);
    for (int k = 0; k < 5; k++)
        editor->moveSelectionBy(4, 2);
    // The group has taken in a and b and stands first, so the second node is the circle.
    editor->selectNodes({top()[1]});
    ASSERT_TRUE(editor->removeControls());
    // Has to come before the payloads are gathered, or positions of the drag still queued would be
    // missing from them.
    editor->close();
    ASSERT_EQ(deviceArea(), areaBytes());
    eBytes packets;
    for (size_t k = mark; k < rig.device.appliedPayloads.size(); k++) {
        const eBytes& payload = rig.device.appliedPayloads[k];
        const uint32_t n = uint32_t(payload.size());
        // Each payload is preceded by its length in four bytes, high byte first: 300 bytes give 0,
        // 0, 1, 44. Without it the reader could not tell where one payload ends.
        packets.insert(packets.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
        packets.insert(packets.end(), payload.begin(), payload.end());
    }
    const auto write = [&](const char* name, const eBytes& bytes) {
        std::ofstream out(kept + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    write("start_image.bin", start);
    write("end_image.bin", eBytes(g_memoryMap.working().bytes, g_memoryMap.working().bytes + imageLayout::variablesSize));
    write("packets.bin", packets);
    write("device_image.bin", eBytes(device.image.begin(), device.image.begin() + imageLayout::variablesSize));
    std::string out;
    // Error output is folded into the captured text, so a failing run shows its reason in the
    // test's message.
    EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/page_packets.py' '" +
                                kept + "' 2>&1",
                            &out),
              0)
        << out;
    EXPECT_EQ(out.substr(0, 3), "ok ") << out;
}

// Every command, undo and redo in random order over three pages: after each step the tree
// and the records agree, the other pages only shift, undo and redo give the bytes back
// exactly, and the device holds what the program holds.
TEST_F(PageEditor, RandomCommandsKeepTreeBytesAndDeviceInStep)
{
    for (int k = 0; k < 3; k++)
        newPage();
    // The fixed seed gives the same numbers on each run, and they are reduced with a plain
    // remainder, because the library's distributions may differ between platforms.
    std::mt19937 random(12345);
    // An empty range gives 0 and avoids a remainder by zero.
    const auto pick = [&](size_t n) { return n ? size_t(random() % n) : 0; };
    std::vector<eBytes> pagesBefore;
    // The size of the first i pages is also where page i starts, so two neighbouring sums bound
    // one page's bytes.
    const auto pageRuns = [&] {
        std::vector<eBytes> out;
        for (int32_t i = 0; i < int32_t(p().getCount()); i++)
            out.emplace_back(area() + p().getControlsSize(i), area() + p().getControlsSize(i + 1));
        return out;
    };
    for (int step = 0; step < 160; step++) {
        const std::string what = "step " + std::to_string(step);
        SCOPED_TRACE(what);
        if (step % 25 == 0)
            editor->selectPage(int32_t(pick(3)));
        // A random selection of one to three nodes.
        std::vector<eDashboardControlNode*> all = editor->preOrder();
        // The first node in pre-order is the page itself, which is not a control to select.
        all.erase(all.begin());
        std::vector<eDashboardControlNode*> chosen;
        for (size_t k = 0, n = 1 + pick(3); k < n && !all.empty(); k++)
            chosen.push_back(all[pick(all.size())]);
        std::sort(chosen.begin(), chosen.end());
        // The same node may have been picked twice. unique drops only neighbouring duplicates,
        // hence the sort before it.
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        editor->selectNodes(chosen);
        const std::vector<eBytes> runs = pageRuns();
        const eBytes before = areaBytes();
        const int position = g_undoManager.position();
        const int command = int(pick(12));
        switch (command) {
        case 0:
        case 1: editor->addControl(1 + int32_t(pick(22))); break;
        case 2: editor->duplicateControl(); break;
        case 3: editor->removeControls(); break;
        case 4: editor->moveUp(); break;
        case 5: editor->moveDown(); break;
        case 6: editor->groupControls(); break;
        case 7: editor->ungroupControls(); break;
        case 8: editor->attachControls(); break;
        case 9: editor->detachControls(); break;
        case 10:
            editor->dragPending = true;
            // Each offset runs from -10 to 10, so controls can also be pushed past the page's
            // edges or not move at all.
            editor->moveSelectionBy(int32_t(pick(21)) - 10, int32_t(pick(21)) - 10);
            break;
        default:
            // Undo and redo of whatever step came last.
            g_undoManager.undo();
            checkInvariants("undone");
            g_undoManager.redo();
            break;
        }
        checkInvariants(what.c_str());
        // An undo followed by a redo ends at the position it began at, so it counts as not
        // recorded, just like a refused command.
        const bool recorded = g_undoManager.position() > position;
        // A command that records no step changes nothing (undo and redo together neither).
        EXPECT_TRUE(recorded || areaBytes() == before) << "command " << command;
        // Pages other than the current one keep their bytes.
        const std::vector<eBytes> after = pageRuns();
        ASSERT_EQ(after.size(), runs.size());
        std::vector<eBytes> others = runs;
        // The current page may change at will, so its new bytes are put into the expected list and
        // only the others are really compared. They are compared by content, as a change of length
        // on an earlier page shifts them.
        others[size_t(editor->pageIndex)] = after[size_t(editor->pageIndex)];
        EXPECT_EQ(after, others);
        // Undo of the step just recorded gives the bytes before it back, redo ours again.
        const eBytes now = areaBytes();
        if (recorded)
            g_undoManager.undo();
        // Undo runs only when this command recorded a step; otherwise it would take back an older
        // one and the bytes would rightly differ.
        EXPECT_EQ(areaBytes(), recorded ? before : now) << "command " << command;
        if (recorded)
            g_undoManager.redo();
        EXPECT_EQ(areaBytes(), now) << "command " << command;
        checkInvariants("redone");
        // Drags and other queued writes must have gone out before the device is compared, which is
        // done after each step to catch a difference where it arises.
        idle();
        EXPECT_EQ(deviceArea(), areaBytes());
    }
    editor->close();
    EXPECT_EQ(deviceArea(), areaBytes());
    EXPECT_EQ(device.refusedItems, 0);
}

} // namespace
