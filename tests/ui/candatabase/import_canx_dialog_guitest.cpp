// The CANX import's chooser under Xvfb, driven inside its own modal loop: OK only with a tick,
// the natural order of names, the filter over names, details and shown names, selection
// buttons that leave filtered lines alone, Space and Ctrl+C in the tree, check marks of frame
// nodes, the base identifier's rule with its colour and messages, and the layout at DPI 1.0
// and 1.5.
#include "foundation/dialog_sizing.h"
#include "foundation/product.h"
#include "support/prompt_records.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/laptop_screen.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/candatabase/import_canx_dialog.h"
#include "ui/candatabase/tree_list_driver.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

// Tests build the dialog with make(), add inputs and a base identifier, and then hand run() a
// callback that acts on the open dialog. The dialog object outlives its modal loop, so ticks and
// base identifier are read from it after run() has returned, even after Cancel. Prompt records and
// display settings live outside the fixture, which is why SetUp and TearDown reset them.
class ImportCanxDialog : public ::testing::Test {
protected:
    void SetUp() override { testPrompt().clear(); }
    void TearDown() override
    {
        // The dialog goes before the display settings do, so it is never alive under a scale other
        // than its own. The scale is worked out again only once the override is gone; the other
        // order would carry the 1.5 factor of a layout test into the next test.
        dialog.reset();
        eTestEnv::pumpEvents(20);
        clearDisplayOverride();
        initDpiScale();
    }
    void make()
    {
        // A new dialog starts without inputs, so tests that call this in a loop must add them
        // again each round.
        dialog = std::make_unique<eImportCANXDialog>(nullptr, "Import CANX file: test.canx");
    }
    // Runs the dialog modally with drive inside; true when it ended with OK.
    bool run(std::function<void(eImportCANXDialog&)> drive, const std::string& screenshot = "")
    {
        // The callback has to be registered first, because choose() does not return until the
        // modal loop ends. A failed ASSERT inside drive only leaves drive, so the dialog is still
        // closed below.
        driveNextModal(
            [drive](wxDialog& d) {
                // The cast is unchecked: the next modal dialog must be this one.
                auto& c = static_cast<eImportCANXDialog&>(d);
                drive(c);
                // When drive has already ended the loop with OK, a second EndModal must not
                // follow. Otherwise Cancel ends it and run() returns false.
                if (c.IsModal())
                    c.EndModal(wxID_CANCEL);
            },
            screenshot);
        return dialog->choose();
    }
    static std::vector<std::string> shown(eImportCANXDialog& d) { return treeRows(d.tree()); }
    static wxTreeItemId item(eImportCANXDialog& d, const char* text) { return treeItem(d.tree(), text); }
    static void tick(eImportCANXDialog& d, const char* text, bool on = true) { tickTreeItem(d.tree(), text, on); }
    // SetValue sends a text event, which ChangeValue would not, so the filter reacts as it does to
    // typing.
    static void type(wxTextCtrl* field, const char* text) { field->SetValue(text); }
    static void key(eImportCANXDialog& d, int code, bool ctrl) { treeKey(d, d.tree(), code, ctrl); }
    void addChannels()
    {
        dialog->addInput(0, 0, "frame +0", "ch10", "ch10", "", false);
        dialog->addInput(0, 0, "frame +0", "ch2", "ch2", "", false);
        dialog->addInput(0, 1, "frame +1", "CH1", "CH1", "", false);
        dialog->addInput(0, 1, "frame +1", "oilTemp", "oilTemp", "", false);
        // The one input whose name and shown name differ, and the one added ticked. The tree finds
        // it as ecu.oil, isInputChecked() as sump.
        dialog->addInput(1, 0, "summary", "sump", "ecu.oil", "temperature of the sump", true);
        dialog->addInput(1, 0, "summary", "ch1b", "ch1b", "", false);
        dialog->setBaseId(0x600, 0, 0, 0);
    }
    std::unique_ptr<eImportCANXDialog> dialog;
};

TEST_F(ImportCanxDialog, OkOnlyWithATickAndNamesInNaturalOrder)
{
    make();
    dialog->addInput(0, 0, "frame +0", "ch10", "ch10", "", false);
    dialog->addInput(0, 0, "frame +0", "ch2", "ch2", "", false);
    dialog->addInput(0, 0, "frame +0", "CH1", "CH1", "", false);
    dialog->addInput(0, 0, "frame +0", "ch1x", "ch1x", "", false);
    dialog->setName("front");
    // 0x600 is 1536, or 192 times 8, so its three low bits are clear and it is accepted with 3
    // range bits.
    EXPECT_EQ(dialog->setBaseId(0x600, 3, 0, 0), 0x600u);
    EXPECT_FALSE(run([](eImportCANXDialog& d) {
        // Digits compare as a number and case is ignored. Plain byte order would give CH1, ch10,
        // ch1x, ch2.
        EXPECT_EQ(shown(d), (std::vector<std::string>{"[ ] CH1", "[ ] ch1x", "[ ] ch2", "[ ] ch10"}));
        EXPECT_FALSE(d.m_ok->IsEnabled());
        EXPECT_EQ(d.m_name->GetValue(), "front");
        EXPECT_FALSE(d.m_name->IsEnabled());
        EXPECT_EQ(d.m_canbus->GetSelection(), 0) << "CAN1 preselected";
        tick(d, "ch2");
        EXPECT_TRUE(d.m_ok->IsEnabled());
        tick(d, "ch2", false);
        EXPECT_FALSE(d.m_ok->IsEnabled());
        tick(d, "ch10");
    }));
    // The dialog was cancelled, yet the ticks read as drive left them. A name that was not added
    // answers false.
    EXPECT_TRUE(dialog->isInputChecked("ch10"));
    EXPECT_FALSE(dialog->isInputChecked("ch2"));
    EXPECT_FALSE(dialog->isInputChecked("never"));
    EXPECT_TRUE(dialog->isMobChecked(0));
    EXPECT_FALSE(dialog->isMobChecked(1));
    EXPECT_EQ(dialog->getBaseId(), 0x600u);
}

TEST_F(ImportCanxDialog, FilterFramesAndSelectionButtons)
{
    make();
    addChannels();
    run([](eImportCANXDialog& d) {
        // SetValue on a check box sends no event, so the handler has to be reached with one made
        // by hand.
        d.m_showFrames->SetValue(true);
        wxCommandEvent check(wxEVT_CHECKBOX, d.m_showFrames->GetId());
        check.SetEventObject(d.m_showFrames);
        d.m_showFrames->ProcessWindowEvent(check);
        // Under frames the inputs stand in the order they were added, ch10 before ch2. The summary
        // is half ticked because one of its two inputs is.
        EXPECT_EQ(shown(d), (std::vector<std::string>{"[ ] frame +0", "  [ ] ch10", "  [ ] ch2", "[ ] frame +1",
                                                     "  [ ] CH1", "  [ ] oilTemp", "[-] summary", "  [x] ecu.oil",
                                                     "  [ ] ch1b"}));
        // Every word somewhere in name, details or shown name, in any case.
        type(d.m_filter, "OIL temp");
        // oilTemp holds both words in its name. ecu.oil has "oil" in its shown name and "temp" in
        // "temperature of the sump". With ch1b hidden, the summary's only visible input is ticked,
        // so its mark turns from [-] to [x].
        EXPECT_EQ(shown(d), (std::vector<std::string>{"[ ] frame +1", "  [ ] oilTemp", "[x] summary",
                                                     "  [x] ecu.oil"}));
        // A frame node ticks its inputs.
        tick(d, "frame +1");
        EXPECT_EQ(shown(d)[1], "  [x] oilTemp");
        type(d.m_filter, "ch");
        // "ch" leaves ch10, ch2, CH1 and ch1b visible. oilTemp and ecu.oil were ticked before, so
        // the whole tree is ticked once the filter is emptied.
        clickButton(d.m_selectAll);
        type(d.m_filter, "");
        EXPECT_EQ(shown(d), (std::vector<std::string>{"[x] frame +0", "  [x] ch10", "  [x] ch2", "[x] frame +1",
                                                     "  [x] CH1", "  [x] oilTemp", "[x] summary", "  [x] ecu.oil",
                                                     "  [x] ch1b"}));
        type(d.m_filter, "oil");
        // Only oilTemp and ecu.oil are visible and lose their ticks. Their frames keep one ticked
        // input each and become half ticked.
        clickButton(d.m_selectNone);
        type(d.m_filter, "");
        EXPECT_EQ(shown(d), (std::vector<std::string>{"[x] frame +0", "  [x] ch10", "  [x] ch2", "[-] frame +1",
                                                     "  [x] CH1", "  [ ] oilTemp", "[-] summary", "  [ ] ecu.oil",
                                                     "  [x] ch1b"}));
    });
    EXPECT_FALSE(dialog->isInputChecked("sump"));
    EXPECT_TRUE(dialog->isInputChecked("ch1b"));
}

TEST_F(ImportCanxDialog, SpaceTogglesTheSelectionAndCtrlCCopiesTheShownNames)
{
    make();
    addChannels();
    run([](eImportCANXDialog& d) {
        d.tree()->SetFocus();
        d.tree()->UnselectAll();
        addTreeSelection(d.tree(), item(d, "ecu.oil"));
        addTreeSelection(d.tree(), item(d, "ch2"));
        // One selected row is ticked and one is not. A single ticked row is enough to make Space
        // untick both; with none ticked, the next Space ticks both.
        key(d, WXK_SPACE, false);
        EXPECT_EQ(d.tree()->GetCheckedState(item(d, "ecu.oil")), wxCHK_UNCHECKED);
        EXPECT_EQ(d.tree()->GetCheckedState(item(d, "ch2")), wxCHK_UNCHECKED);
        EXPECT_FALSE(d.m_ok->IsEnabled());
        key(d, WXK_SPACE, false);
        EXPECT_EQ(d.tree()->GetCheckedState(item(d, "ecu.oil")), wxCHK_CHECKED);
        EXPECT_EQ(d.tree()->GetCheckedState(item(d, "ch2")), wxCHK_CHECKED);
        key(d, 'C', true);
        wxString copied;
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTextDataObject text;
        EXPECT_TRUE(wxTheClipboard->GetData(text));
        wxTheClipboard->Close();
        copied = text.GetText();
        // The six rows are copied, not just the two selected. ecu.oil, added ticked, comes first
        // and the others follow in natural order.
        EXPECT_EQ(copied, "ecu.oil\r\nCH1\r\nch1b\r\nch2\r\nch10\r\noilTemp\r\n");
    });
    EXPECT_TRUE(dialog->isInputChecked("sump"));
}

TEST_F(ImportCanxDialog, BaseIdentifierRuleColoursAndRefuses)
{
    struct Case {
        uint8_t rangeBits, minShift, maxShift;
        int value;
        const char* message;
    };
    // The checked bits run from minShift to maxShift + rangeBits - 1. The third case gives 2 to 3
    // + 2 - 1 = 4, and 0x61C has b4, b3 and b2 set. The example in the message is the value with
    // those bits cleared: 0x106 becomes 0x104, 0x61C becomes 0x600.
    const Case cases[] = {
        {2, 0, 0, 0x106, "Base ID must be multiple of 4 (e.g. 0x104)"},
        {1, 3, 3, 0x608, "Bit b3 of Base ID must be zero (e.g. 0x600)"},
        {2, 2, 3, 0x61C, "Bits b4..b2 of Base ID must be zero (e.g. 0x600)"},
    };
    for (const Case& c : cases) {
        make();
        // Added ticked, so OK is enabled and only the identifier can hold the dialog open.
        dialog->addInput(0, 0, "f", "a", "a", "", true);
        // An unaligned identifier is not offered.
        EXPECT_EQ(dialog->setBaseId(uint32_t(c.value), c.rangeBits, c.minShift, c.maxShift), 0u);
        const bool ok = run([&](eImportCANXDialog& d) {
            d.m_baseId->SetValue(c.value);
            // Setting the value from code sends no spin event, so it is sent by hand. The same
            // event object serves again for the corrected value.
            wxSpinEvent spin(wxEVT_SPINCTRL, d.m_baseId->GetId());
            spin.SetEventObject(d.m_baseId);
            d.m_baseId->ProcessWindowEvent(spin);
            EXPECT_EQ(d.m_baseId->GetBackgroundColour(), wxColour(255, 176, 176));
            clickButton(d.m_ok);
            EXPECT_TRUE(d.IsModal()) << "stays open";
            ASSERT_EQ(testPrompt().count(), 2u);
            EXPECT_EQ(testPrompt().last().message, c.message);
            EXPECT_EQ(testPrompt().last().caption, productTitle);
            // 0x600 meets the three rules, so the colour returns to white and the second OK closes
            // the dialog.
            d.m_baseId->SetValue(0x600);
            d.m_baseId->ProcessWindowEvent(spin);
            EXPECT_EQ(d.m_baseId->GetBackgroundColour(), wxColour(255, 255, 255));
            clickButton(d.m_ok);
        });
        EXPECT_TRUE(ok) << c.message;
        EXPECT_EQ(dialog->getBaseId(), 0x600u);
        // The count checked inside drive starts from zero in each round.
        testPrompt().clear();
    }
}

TEST_F(ImportCanxDialog, DuplicateNamesWarnAndTheLaterAnswers)
{
    make();
    // Ticked here and unticked in the later OIL, so the result shows which of the two answers.
    dialog->addInput(0, 0, "f", "Oil", "Oil", "", true);
    dialog->addInput(1, 0, "f", "OIL", "OIL", "", false);
    EXPECT_EQ(testPrompt().count(), 0u) << "names differing in case only";
    dialog->addInput(1, 0, "f", "OIL", "OIL", "", false);
    EXPECT_EQ(testPrompt().count(), 0u) << "told once, when the dialog shows";
    // The answer is queued before run(), since the warning comes up while the dialog is being
    // shown.
    testPrompt().pushButton(wxOK);
    run([](eImportCANXDialog& d) { EXPECT_EQ(shown(d), (std::vector<std::string>{"[ ] OIL"})); });
    ASSERT_EQ(promptMessages(), std::vector<wxString>{"WARNING: Input 'OIL' defined multiple times."});
    EXPECT_FALSE(dialog->isInputChecked("Oil"));
}

TEST_F(ImportCanxDialog, LayoutAtBothDpiFactors)
{
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        // The factor has to be set before make(), so that the dialog is built with it. 96 times
        // 1.5 is exactly 144.
        useScreenDpi(unsigned(96 * dpi));
        make();
        addChannels();
        dialog->setName("m_front");
        run([](eImportCANXDialog& d) { EXPECT_TRUE(d.tree()->IsShown()); },
            dpi == 1.0 ? "canx_import_dialog" : "canx_import_dialog_dpi_15");
        dialog.reset();
    }
}

TEST_F(ImportCanxDialog, OnA1280x720ScreenAtBothDpiFactors)
{
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        useLaptopScreen(dpi);
        make();
        addChannels();
        // Nothing is ticked or clicked here; only the fit of dialog and tree on the small screen
        // is checked.
        run([](eImportCANXDialog& d) { expectChooserFitsLaptopScreen(d, d.tree()); },
            dpi == 1.0 ? "canx_import_dialog_1280x720" : "canx_import_dialog_1280x720_dpi_15");
        dialog.reset();
        testPrompt().clear();
    }
}

} // namespace
