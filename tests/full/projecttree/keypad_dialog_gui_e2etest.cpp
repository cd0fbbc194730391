// A CAN keypad edited end to end in the full front end on the bench: added from the project
// tree's tool, made an Emtron keypad in its dialog, its first key given a name and an image
// through the button dialog and the image chooser, the ".canx" file saved, OK; the bench's
// device then holds the keypad and its buttons as the project does, undo takes them back, and
// the project is saved through the frame.
#include "model/memorymap/config_image.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/undo_manager.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/canbus_keyboard_adapter.h"
#include "model/projectitems/undo_history.h"
#include "full/projecttree/project_tree_window.h"
#include "support/ui/control_events.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"
#include "ui/keypads/canbus_keyboard_button_dialog.h"
#include "ui/keypads/canbus_keyboard_button_image_dialog.h"
#include "ui/keypads/canbus_keyboard_dialog.h"
#include "ui/keypads/keypad_palettes.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Edits a CAN keypad through three levels of dialogs and checks that the project and the bench's
// device hold the same bytes afterwards, after undo and after redo. tool() starts the edit from
// the project tree and command() sends undo, redo and Save As to the frame. The two comparisons
// set the working memory map against the device's configuration, one for the keypad and its button
// slots, one for the whole variables area. Events are pumped before each round of comparisons, so
// that pending work is done first.
class KeypadDialogEndToEnd : public eFullFrontEnd {
protected:
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(30);
    }
    void tool(int id)
    {
        wxCommandEvent event(wxEVT_TOOL, id);
        // The event names the project tree as its source, as a click on its own tool would.
        event.SetEventObject(g_projectTreeWindow);
        g_projectTreeWindow->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(20);
    }
    // The keypad element and its first twenty button slots, on the device and in the project.
    ::testing::AssertionResult deviceHoldsKeypad(eCanbusKeyboardAdapter& keypads, bool withButtons = true) const
    {
        // Each run is an offset and a size in the variables area. Run 0 is the keypad element and
        // the button slots follow, so if no slot is skipped, run 3 in a failure text means slot 2.
        std::vector<std::pair<int32_t, int32_t>> runs;
        const eMemoryMapVarEntry& k = g_memoryMap.variables[keypads.firstVariableIndex];
        runs.push_back({k.offset, k.getSize()});
        // With withButtons false the loop never starts and only the element is compared. A slot
        // without an entry is skipped.
        for (uint32_t s = 0; withButtons && s < 20; s++)
            if (const eMemoryMapVarEntry* b = keypads.getButtonEntryAt(s))
                runs.push_back({b->offset, b->getSize()});
        const uint8_t* ours = g_memoryMap.working().variables();
        for (size_t r = 0; r < runs.size(); r++) {
            const auto [offset, size] = runs[r];
            // Checked before the bytes are read: a run at offset 100 with size 8 needs an image of
            // at least 108 bytes.
            if (rig->device.config.size() < size_t(offset + size))
                return ::testing::AssertionFailure() << "the device's image ends before run " << r;
            // The comparison stops at the first difference. The bytes are converted to int because
            // a uint8_t would be printed as a character.
            for (int32_t b = 0; b < size; b++)
                if (ours[offset + b] != rig->device.config[size_t(offset + b)])
                    return ::testing::AssertionFailure()
                           << "run " << r << " byte " << b << ": ours " << int(ours[offset + b]) << ", device "
                           << int(rig->device.config[size_t(offset + b)]);
        }
        return ::testing::AssertionSuccess();
    }
    // The whole variables area: every element, button slot and setting.
    ::testing::AssertionResult deviceHoldsVariables() const
    {
        const uint8_t* ours = g_memoryMap.working().variables();
        const size_t size = imageLayout::variablesSize;
        if (rig->device.config.size() < size)
            return ::testing::AssertionFailure() << "the device's image ends before the variables area does";
        // The variables area starts at byte 0 of the device's image, so one index serves both
        // sides. This also finds a stray write outside the keypad's own runs, which
        // deviceHoldsKeypad would miss.
        for (size_t b = 0; b < size; b++)
            if (ours[b] != rig->device.config[b])
                return ::testing::AssertionFailure()
                       << "variables byte " << b << ": ours " << int(ours[b]) << ", device " << int(rig->device.config[b]);
        return ::testing::AssertionSuccess();
    }
    std::string folder() const { return eTestEnv::buildDir() + "/test-output/keypads"; }
};

TEST_F(KeypadDialogEndToEnd, AnEmtronKeypadEditedFromTheTreeReachesTheDevice)
{
    start();
    frame->loadDesktops();
    eTestEnv::pumpEvents(50);
    ASSERT_NE(g_projectTreeWindow, nullptr);
    fs::create_directories(folder());
    auto* keypads = dynamic_cast<eCanbusKeyboardAdapter*>(g_adapterManager.adapters[keypadKind]);
    ASSERT_NE(keypads, nullptr);
    ASSERT_TRUE(keypads->present);
    // The test depends on an empty start, since it later reads the new keypad as element 0 and its
    // button as slot 0.
    ASSERT_EQ(keypads->getCount(), 0u);
    // Image 7 is picked further down, so the palette must have at least eight images.
    ASSERT_GT(theKeypadPaletteLR.getImageCount(), 7);
        const std::string canx = folder() + "/kp_emtron.canx";
    fs::remove(canx);

    testPrompt().clear();
    // An ASSERT inside the handler leaves only the handler. The flag is set in its last line, so
    // it tells the test that every step was run.
    bool walked = false;
    driveNextModal(
        [&](wxDialog& w) {
            auto* d = dynamic_cast<eCanbusKeyboardDialog*>(&w);
            ASSERT_NE(d, nullptr);
            d->nameText->SetValue("kp_emtron");
            // The position in the list is looked up from the stored size value 342, and the next
            // line confirms that the dialog maps it back to the same value.
            choose(d->typeChoice, keypads->keyboardSizeList->indexOfValue(342));
            ASSERT_EQ(d->getCurrentType(), 342);
            d->exportCheck->SetValue(true);
            // Setting a check box from code sends no event, so one is sent by hand for the dialog
            // to react to the change.
            wxCommandEvent check(wxEVT_CHECKBOX, d->exportCheck->GetId());
            check.SetEventObject(d->exportCheck);
            d->exportCheck->GetEventHandler()->ProcessEvent(check);
            // Cell 0: the button dialog, and from it the chooser, where image 7 is picked (the
            // shipped definition's image member holds one byte: the first colour).
            driveNextModal(
                [&](wxDialog& b) {
                    auto& bd = dynamic_cast<eCanbusKeyboardButtonDialog&>(b);
                    // Each level queues the handler for the next dialog before it clicks the
                    // button that opens it. The clicks return from the inside out: chooser, button
                    // dialog, keypad dialog.
                    driveNextModal(
                        [](wxDialog& c) {
                            auto& chooser = dynamic_cast<eCanbusKeyboardButtonImageDialog&>(c);
                            for (int i = 0; i < chooser.imageList->GetItemCount(); i++)
                                if (chooser.imageList->GetItemData(i) == 7)
                                    chooser.imageList->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                            clickButton(chooser.okButton);
                        },
                        "");
                    clickButton(bd.imageButton);
                    clickButton(bd.FindWindow(wxID_OK));
                },
                "");
            clickButton(d->cell[0].key);
            // The handler types no name in the button dialog, so this label shows the name that
            // the dialog supplied itself.
            EXPECT_EQ(d->cell[0].name->GetLabel(), "k_button1");
            testPrompt().pushText(wxString::FromUTF8(canx));
            clickButton(d->saveCanxButton);
            clickButton(d->okButton);
            walked = true;
        },
        "");
    // The position is taken before the tool runs. The keypad, its button and the image must
    // together add exactly one undo step, and this is also where the undo loop below stops.
    const int stepsBefore = g_undoManager.position();
    tool(firstKindToolId + keypadKind);
    ASSERT_TRUE(walked);
    EXPECT_EQ(g_undoManager.position(), stepsBefore + 1);
    ASSERT_EQ(keypads->getCount(), 1u);
    EXPECT_EQ(keypads->getName(0), "kp_emtron");
    EXPECT_EQ(keypads->getKeyboardSize(0), 342);
    EXPECT_EQ(keypads->getButtonNameAt(0), "k_button1");
    // A field is read relative to its record, so the button slot's own offset is passed and not
    // the keypad's.
    EXPECT_EQ(keypads->buttonStructure->findField("image")->getRaw(keypads->getButtonEntryAt(0)->offset), 7);
    EXPECT_EQ(keypads->getButtonTypeAt(0), 1);
    EXPECT_TRUE(fs::exists(canx));
    wxXmlDocument file;
    ASSERT_TRUE(file.Load(wxString::FromUTF8(canx)));
    EXPECT_EQ(file.GetRoot()->GetName(), "CANbuseXport");
    eTestEnv::pumpEvents(50);
    EXPECT_TRUE(deviceHoldsKeypad(*keypads));
    EXPECT_TRUE(deviceHoldsVariables());

    // Undone: the keypad and its buttons leave the project and the device; redone: back.
    const int stepsAfter = g_undoManager.position();
    // The loop goes by the position in the history, so everything recorded since the tool was used
    // is taken back.
    while (g_undoManager.position() > stepsBefore)
        command(wxID_UNDO);
    eTestEnv::pumpEvents(50);
    EXPECT_LT(g_undoManager.position(), stepsAfter);
    EXPECT_EQ(keypads->getCount(), 0u);
    EXPECT_EQ(keypads->getButtonNameAt(0), "");
    // The project has no keypad now, but its bytes are still compared, so button data left behind
    // on the device would be found here.
    EXPECT_TRUE(deviceHoldsKeypad(*keypads));
    EXPECT_TRUE(deviceHoldsVariables());
    // Redo runs up to the position noted before the undo, and the same names and bytes must be
    // back.
    while (g_undoManager.position() < stepsAfter)
        command(wxID_REDO);
    eTestEnv::pumpEvents(50);
    EXPECT_EQ(keypads->getName(0), "kp_emtron");
    EXPECT_EQ(keypads->getButtonNameAt(0), "k_button1");
    EXPECT_TRUE(deviceHoldsKeypad(*keypads));
    EXPECT_TRUE(deviceHoldsVariables());

    // Saved through the frame, kept for a look.
    const std::string saved = folder() + "/keypads.kvq";
    fs::remove(saved);
    // Old answers are dropped so that Save As takes the path pushed next.
    testPrompt().clear();
    testPrompt().pushText(wxString::FromUTF8(saved));
    command(wxID_SAVEAS);
    ASSERT_TRUE(fs::exists(saved));
    std::string read;
    // The file is read by a separate script, not by the program that wrote it, and both names must
    // appear in quotes in what it prints.
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/project_reader.py' '" +
                                saved + "'",
                            &read),
              0)
        << read;
    EXPECT_NE(read.find("\"kp_emtron\""), std::string::npos);
    EXPECT_NE(read.find("\"k_button1\""), std::string::npos);
}

} // namespace
