// The function editor in the full front end on the bench's device: a function of two terms
// built from the project tree's tool through the list's keys and the operation dialog, its
// rows on the device as in the program, undone and redone, the project saved.
#include "model/memorymap/undo_manager.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/custom_adapter.h"
#include "model/projectitems/operation_conversions.h"
#include "model/projectitems/undo_history.h"
#include "full/projecttree/project_tree_window.h"
#include "support/core/sim_device_image.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"
#include "ui/elements/function_editor_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds a function of two terms in the editor and checks that its rows are the same in the
// program and on the device, before undo and after redo. answerOperation queues the answer to an
// operation dialog, and key then sends the Insert that opens it. The tool event on the project
// tree runs the whole edit before it returns. operationRows reads both images for the comparison.
class OperationEditorsEndToEnd : public eFullFrontEnd {
protected:
    static void key(wxWindow* w, int code)
    {
        // The key event is sent directly to the window's handler, so the result does not depend on
        // which window has the focus.
        wxKeyEvent e(wxEVT_CHAR_HOOK);
        e.m_keyCode = code;
        e.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(e);
    }
    // The next operation dialog answered with the operator, on no channel.
    static void answerOperation(int32_t op)
    {
        // Nothing opens here; the queued handler waits for the next Insert, so the call has to
        // come before the key.
        driveNextModal(
            [op](wxDialog& d) {
                auto& o = static_cast<eEditFunctionOperationDialog&>(d);
                ePropertyDescriptor& row = o.rows[fnRowOperation];
                auto* choice = static_cast<eEnumDlgProp*>(row.dialogRow)->choice;
                // The operator's number is not its position in the list, so the entry is searched
                // for by value.
                for (int k = 0; k < row.choices.count(); k++)
                    if (row.choices[k].value == op)
                        choice->SetSelection(k);
                // SetSelection sends no event, so the choice event is made by hand to let the
                // dialog take up the operator before OK is clicked.
                wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
                e.SetEventObject(choice);
                choice->GetEventHandler()->ProcessEvent(e);
                clickButton(o.okButton);
            },
            "");
    }
    // The operation rows of the working image and of the device's.
    std::pair<std::vector<uint8_t>, std::vector<uint8_t>> operationRows(const eSimDeviceImage& image) const
    {
        const eOperationTables& o = g_operationTables;
        const uint32_t at = uint32_t(g_memoryMap.variables[o.operationsVariable].offset);
        // The length follows the rows in use at the time of the call: 5 rows of 8 bytes would give
        // 40 bytes. Both results are copies and do not change with later edits.
        const uint32_t length = uint32_t(o.usedRows) * uint32_t(o.rowSize);
        const uint8_t* ours = g_memoryMap.working().variables() + at;
        return {std::vector<uint8_t>(ours, ours + length),
                std::vector<uint8_t>(image.image.begin() + at, image.image.begin() + at + length)};
    }
};

TEST_F(OperationEditorsEndToEnd, AFunctionOfTwoTermsReachesTheDeviceAndIsUndone)
{
    // Made before start(), so that it is in place before the program begins to work with the
    // device.
    eSimDeviceImage image(rig->device);
    start();
    frame->loadDesktops();
    eTestEnv::pumpEvents(50);
    eProjectTreeWindow* pane = g_projectTreeWindow;
    ASSERT_NE(pane, nullptr);
    eCustomAdapter& functions = *g_adapterManager.adapters[functionKind];
    const uint32_t before = functions.getCount();
    std::vector<std::string> rows;
    driveNextModal(
        [&](wxDialog& d) {
            auto& f = static_cast<eFunctionEditorDialog&>(d);
            answerOperation(fnIsTrue);
            key(f.operationList, WXK_INSERT);
            // The last line is selected so that the second Insert acts at the end of the list,
            // after the first term.
            f.operationList->SetSelection(int(f.operationList->GetCount()) - 1);
            answerOperation(fnIsFalse);
            key(f.operationList, WXK_INSERT);
            for (unsigned k = 0; k < f.operationList->GetCount(); k++)
                rows.push_back(f.operationList->GetString(k).ToStdString());
            eTestEnv::saveScreenshot(&d, "function_editor_full_front_end");
            clickButton(f.okButton);
        },
        "");
    wxCommandEvent tool(wxEVT_TOOL, firstKindToolId + functionKind);
    tool.SetEventObject(pane);
    pane->GetEventHandler()->ProcessEvent(tool);
    eTestEnv::pumpEvents(200);

    // The list shows more lines than the function has terms: eight for two, with the "or" as the
    // fourth.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[3], "or");
    ASSERT_EQ(functions.getCount(), before + 1);
    const eArray<eOperationRow> stored = getFunctionRows(int32_t(before));
    ASSERT_EQ(stored.getCount(), 2);
    // The second row's flags differ from the first's by one bit: 0x07 is 0x03 with 0x04 added.
    EXPECT_EQ(stored[0].flags, 0x03);
    EXPECT_EQ(stored[1].flags, 0x07);
    EXPECT_EQ(stored[1].type, fnIsFalse);
    auto [ours, device] = operationRows(image);
    // Two empty vectors would also compare equal, so this makes sure that there are rows to
    // compare.
    EXPECT_FALSE(ours.empty());
    EXPECT_EQ(device, ours) << "the device's rows are the program's";

    // One undo must take back the function together with both of its rows, and one redo must
    // restore them.
    g_undoManager.undo();
    eTestEnv::pumpEvents(100);
    EXPECT_EQ(functions.getCount(), before);
    g_undoManager.redo();
    eTestEnv::pumpEvents(100);
    ASSERT_EQ(functions.getCount(), before + 1);
    EXPECT_EQ(getFunctionRows(int32_t(before)).getCount(), 2);
    // Both copies are taken again, as the earlier ones still hold the bytes from before the undo.
    std::tie(ours, device) = operationRows(image);
    EXPECT_EQ(device, ours);

    const std::string folder = eTestEnv::buildDir() + "/test-output/element_editors";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(folder + "/operations_full.kvq"), true));
}
} // namespace
