// The table element's dialog on the shipped definition: the definition layout with its axis
// counts and its refusals in the order they are checked, Create with evenly spaced
// breakpoints, the editing layout of an existing table (grid edits send nothing, the name is
// checked at OK), the dialog's width for the table's columns, the project tree's Edit reaching
// it, and both layouts at DPI 1.0 and 1.5.
#include "model/logmap/channel_names.h"
#include "model/projectitems/function_adapters.h"
#include "full/tables/table_dialog.h"
#include "foundation/dialog_sizing.h"
#include "model/projectitems/element_kinds_fixture.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"
#include "ui/table3d/table_uploader.h"
#include "ui/ui_services.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

// Drives a table dialog without a user: the fixture makes one table element, opens the dialog on
// it without blocking, and the tests fill its controls, send the events by hand and read back
// labels, prompt messages and the table in g_memoryMap. The table's width at opening picks the
// layout, so a test sizes the table before openDialog; a successful Create then turns the same
// dialog to the editing layout. This uploader stands in for the global one while a test runs and
// counts the writes, so that sent == 0 shows nothing left for the device.
struct eRecordingUploader : eTableUploader {
    bool writeTables(int32_t, int32_t) override
    {
        sent++;
        return true;
    }
    bool writeWholeTable(const eMemoryMapTblEntry&) override
    {
        sent++;
        return true;
    }
    int sent = 0;
};

class TableDialog : public ElementKinds {
protected:
    void SetUp() override
    {
        // An ASSERT inside loadShipped returns only from that helper, so the fatal-failure check
        // below is what stops the set-up. The uploader is swapped last, once the element and its
        // first table are known to exist.
        ElementKinds::SetUp();
        loadShipped();
        ASSERT_FALSE(HasFatalFailure());
        tables = &kind(tableKind);
        ASSERT_TRUE(tables->present);
        ASSERT_EQ(tables->appendItem("Boost", 0), 0);
        ASSERT_GE(tables->firstTableIndex, 0);
        previousUploader = setTableUploader(&uploader);
    }
    void TearDown() override
    {
        // Destroy on a top-level window only queues the deletion, so events are pumped before the
        // base fixture goes. The uploader is a member of the fixture and must not stay installed
        // after it. The version source and the DPI override are reset here too, because a failed
        // ASSERT can leave a test early; the override goes before the scale is computed again.
        if (dialog)
            dialog->Destroy();
        eTestEnv::pumpEvents(20);
        setTableUploader(previousUploader);
        uiSetConfigurationVersionSource(nullptr);
        clearDisplayOverride();
        initDpiScale();
        ElementKinds::TearDown();
    }
    // Looks the entry up afresh at each call, counted from the element's first table: 0 is
    // "Boost", and higher numbers reach the tables after it.
    eMemoryMapTblEntry& table(int i = 0) { return g_memoryMap.tables[tables->firstTableIndex + i]; }
    void openDialog(const char* title = "New Table")
    {
        // Show rather than ShowModal, so control returns to the test, which goes on working the
        // open dialog.
        dialog = new eTableDialog(nullptr, title);
        dialog->loadFromElement(tables, 0, tables->getElementData(0), true);
        dialog->Show();
        eTestEnv::pumpEvents(50);
    }
    // Types a channel's name into the axis field and leaves it, as the user would.
    void chooseChannel(wxTextCtrl* field, const char* symbol)
    {
        const uint16_t number = g_logMap.findChannel(symbol);
        // Keeps this helper to numbers below 1024; the bit-field test, which needs 1500, calls
        // onChannelSelected itself. The ASSERT leaves only this helper, not the test that called
        // it.
        ASSERT_LT(number, 1024) << symbol;
        field->SetValue(formatOperand(eOperandCode(number), true));
        leave(field);
    }
    void leave(wxTextCtrl* field)
    {
        // The focus events are handed straight to the dialog, so the result does not hang on which
        // window the desktop really gives the focus.
        wxChildFocusEvent into(field);
        dialog->GetEventHandler()->ProcessEvent(into);
        wxChildFocusEvent away(dialog->createButton);
        dialog->GetEventHandler()->ProcessEvent(away);
    }
    static void setAxis(wxSpinCtrlDouble* min, double a, wxSpinCtrlDouble* max, double b, wxSpinCtrlDouble* step,
                        double s)
    {
        min->SetValue(a);
        max->SetValue(b);
        step->SetValue(s);
        // SetValue sends no event of its own, so one is sent by hand. It follows all three values,
        // so the handler sees the finished axis and not a mix of old and new limits.
        wxSpinDoubleEvent changed(wxEVT_SPINCTRLDOUBLE, step->GetId(), s);
        changed.SetEventObject(step);
        step->GetEventHandler()->ProcessEvent(changed);
    }
    // Create (or OK: the same id) as a click sends it; the messages it showed.
    std::vector<std::string> click(wxButton* button)
    {
        // The prompt's records pile up over the test, so only those past this count belong to this
        // click. An empty result means no message was shown.
        const size_t before = testPrompt().count();
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        std::vector<std::string> shown;
        const auto records = testPrompt().records();
        for (size_t i = before; i < records.size(); i++)
            shown.push_back(records[i].message.utf8_string());
        return shown;
    }
    using Messages = std::vector<std::string>;
    static bool shown(wxWindow* w) { return w->IsShown(); }

    eCustomAdapter* tables = nullptr;
    // Not owned through this pointer: the window is deleted by way of Destroy.
    eTableDialog* dialog = nullptr;
    eRecordingUploader uploader;
    eTableUploader* previousUploader = nullptr;
};

TEST_F(TableDialog, DefinitionLayoutShowsTheAxisCountsAndRefusesInCheckOrder)
{
    ASSERT_EQ(table().width(), 0);
    openDialog();
    EXPECT_FALSE(dialog->isEditingLayout());
    EXPECT_TRUE(shown(dialog->createButton));
    EXPECT_FALSE(shown(dialog->okButton));
    EXPECT_FALSE(shown(dialog->grid));
    EXPECT_FALSE(dialog->xMin->IsEnabled());
    EXPECT_FALSE(dialog->yStep->IsEnabled());
    EXPECT_EQ(dialog->nameText->GetValue(), "Boost");

    // No X channel: the channel controller's message comes first.
    EXPECT_EQ(click(dialog->createButton), Messages{"Please specify channel name."});

    chooseChannel(dialog->xChannelText, "cl_sample");
    EXPECT_TRUE(dialog->xMin->IsEnabled());
    EXPECT_FALSE(dialog->yMin->IsEnabled());
    const wxColour black(0, 0, 0), red(255, 64, 64);
    setAxis(dialog->xMin, 0, dialog->xMax, 100, dialog->xStep, 5);
    // 100 / 5 is 20 steps, and the breakpoint at 0 makes 21. The label is still black although
    // Create refuses, so the colour alone does not tell whether Create will accept.
    EXPECT_EQ(dialog->xCount->GetLabel(), "21");
    EXPECT_EQ(dialog->xCount->GetForegroundColour(), black);
    EXPECT_EQ(click(dialog->createButton), Messages{"Too many columns."});
    setAxis(dialog->xMin, 0, dialog->xMax, 100, dialog->xStep, 4);
    EXPECT_EQ(dialog->xCount->GetLabel(), "26");
    EXPECT_EQ(dialog->xCount->GetForegroundColour(), red);
    // A zero step must give a count of 0 instead of a division by zero.
    setAxis(dialog->xMin, 0, dialog->xMax, 100, dialog->xStep, 0);
    EXPECT_EQ(dialog->xCount->GetLabel(), "0");
    EXPECT_EQ(dialog->xCount->GetForegroundColour(), red);
    EXPECT_EQ(click(dialog->createButton), Messages{"Please specify X step."});
    // The step is valid here, so the refusal can only come from the empty range.
    setAxis(dialog->xMin, 50, dialog->xMax, 50, dialog->xStep, 5);
    EXPECT_EQ(click(dialog->createButton), Messages{"Invalid X range."});
    setAxis(dialog->xMin, 0, dialog->xMax, 5, dialog->xStep, 5);
    EXPECT_EQ(dialog->xCount->GetLabel(), "2");
    EXPECT_EQ(dialog->xCount->GetForegroundColour(), black);
    EXPECT_EQ(table().width(), 0) << "no refusal writes anything";

    // A seconds channel with three decimals: 100 / 5.27 = 18.97, 19 columns.
    chooseChannel(dialog->xChannelText, "kvq.diag.uptime");
    EXPECT_EQ(dialog->xStep->GetDigits(), 3u);
    // Only whole steps count: 18 fit into 100, plus the first breakpoint makes 19. Rounding 18.97
    // up before adding one would give 20.
    setAxis(dialog->xMin, 0, dialog->xMax, 100, dialog->xStep, 5.27);
    EXPECT_EQ(dialog->xCount->GetLabel(), "19");

    // A Y channel makes it 3D: its checks follow X's.
    chooseChannel(dialog->yChannelText, "cl_sample");
    EXPECT_TRUE(dialog->yMin->IsEnabled());
    // X is made valid first (0, 5, 10), so that the messages below come from the Y checks.
    setAxis(dialog->xMin, 0, dialog->xMax, 10, dialog->xStep, 5);
    setAxis(dialog->yMin, 0, dialog->yMax, 100, dialog->yStep, 0);
    EXPECT_EQ(click(dialog->createButton), Messages{"Please specify Y step."});
    // 0 to 100 by 1 is 101 rows.
    setAxis(dialog->yMin, 0, dialog->yMax, 100, dialog->yStep, 1);
    EXPECT_EQ(click(dialog->createButton), Messages{"Too many rows."});
    setAxis(dialog->yMin, 7, dialog->yMax, 7, dialog->yStep, 1);
    EXPECT_EQ(click(dialog->createButton), Messages{"Invalid Y range."});
    EXPECT_EQ(table().width(), 0);
}

TEST_F(TableDialog, TenthsUpToOnePointFiveMakeSixteenBreakpoints)
{
    openDialog();
    chooseChannel(dialog->xChannelText, "cl_bwKbytesPerSec");  // divider 10
    EXPECT_EQ(dialog->xStep->GetDigits(), 1u);
    // 15 steps and 16 breakpoints. 0.1 has no exact binary form, so a careless truncation of 1.5 /
    // 0.1 could lose the last one.
    setAxis(dialog->xMin, 0, dialog->xMax, 1.5, dialog->xStep, 0.1);
    EXPECT_EQ(dialog->xCount->GetLabel(), "16");
    EXPECT_EQ(click(dialog->createButton), Messages{});
    ASSERT_EQ(table().width(), 16);
    // Without a Y channel the table is 2D, which is stored as height 0.
    EXPECT_EQ(table().height(), 0);
    // With divider 10 the raw bins are tenths: 0.3 is stored as 3 and the last, 1.5, as 15.
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(table().xAxis.rawBin(i), i) << i;
    EXPECT_EQ(table().xAxis.channel, g_logMap.findChannel("cl_bwKbytesPerSec"));
    EXPECT_TRUE(dialog->isEditingLayout());
    EXPECT_FALSE(shown(dialog->createButton));
    EXPECT_TRUE(shown(dialog->okButton));
    EXPECT_TRUE(shown(dialog->grid));
    EXPECT_FALSE(shown(dialog->xMin));
    EXPECT_EQ(uploader.sent, 0);
}

TEST_F(TableDialog, BitfieldChannelsNeedFirmware48)
{
    uiSetConfigurationVersionSource([] { return uint16_t(47); });
    openDialog();
    chooseChannel(dialog->xChannelText, "cl_sample");
    setAxis(dialog->xMin, 0, dialog->xMax, 10, dialog->xStep, 5);
    // A bit-field channel, as the chooser reports one.
    dialog->onChannelSelected(1500, 0);
    EXPECT_EQ(click(dialog->createButton), Messages{"Bitfield requires firmware 48.0 or later."});
    EXPECT_EQ(table().width(), 0);
    // The same dialog is clicked again with only the version changed, which shows that the version
    // is read at each Create and not once at opening. The axis survived the channel change: 0, 5,
    // 10 make 3 columns.
    uiSetConfigurationVersionSource([] { return uint16_t(48); });
    EXPECT_EQ(click(dialog->createButton), Messages{});
    EXPECT_EQ(table().width(), 3);
}

TEST_F(TableDialog, ATableThatDoesNotFitIsRefusedWithTheMemoryMessage)
{
    // The other user tables take the tables area.
    for (int i = 1; i < 16; i++)
        if (!g_memoryMap.resizeTable(table(i), 32, 32, ""))
            break;
    // The table asked for below is 20 x 20 (190 / 10 + 1 each way), 400 cells, so fewer than 400
    // free bytes cannot hold it even at one byte a cell. Twenty columns also stay within the
    // column limit, so the memory message is the one reached.
    ASSERT_LT(g_memoryMap.freeTableBytes(), 400);
    openDialog();
    chooseChannel(dialog->xChannelText, "cl_sample");
    chooseChannel(dialog->yChannelText, "cl_sample");
    setAxis(dialog->xMin, 0, dialog->xMax, 190, dialog->xStep, 10);
    setAxis(dialog->yMin, 0, dialog->yMax, 190, dialog->yStep, 10);
    EXPECT_EQ(click(dialog->createButton), Messages{"Not enough free table memory for Create table."});
    EXPECT_EQ(table().width(), 0);
}

TEST_F(TableDialog, AnExistingTableOpensForEditingAndOkChecksTheName)
{
    // A width other than 0 must be in place before the dialog loads, or it would open in the
    // definition layout.
    ASSERT_TRUE(g_memoryMap.resizeTable(table(), 6, 4, ""));
    openDialog("Edit Table");
    EXPECT_TRUE(dialog->isEditingLayout());
    EXPECT_FALSE(shown(dialog->createButton));
    EXPECT_TRUE(shown(dialog->okButton));
    EXPECT_TRUE(shown(dialog->grid));
    EXPECT_FALSE(shown(dialog->xChannelText));
    EXPECT_EQ(dialog->getModel().getColumnCount(), 6);
    // A grid edit changes the image and sends nothing.
    dialog->grid->commands.selection.set(1, 1, 1, 1);
    const int32_t before = table().getRawCell(1, 1);
    dialog->grid->commands.stepSelection(3);
    EXPECT_NE(table().getRawCell(1, 1), before);
    EXPECT_EQ(uploader.sent, 0);

    dialog->nameText->SetValue("");
    EXPECT_EQ(click(dialog->okButton), Messages{"Please specify channel name."});
    // A refused OK must leave the dialog open and its return code unset.
    EXPECT_NE(dialog->GetReturnCode(), wxID_OK);
    EXPECT_TRUE(dialog->IsShown());
    dialog->nameText->SetValue("Boost map");
    EXPECT_EQ(click(dialog->okButton), Messages{});
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    // The test stores the result itself, as the dialog was not run through the project tree.
    dialog->storeToElement(tables, 0, tables->getElementData(0));
    EXPECT_EQ(tables->getName(0), "Boost map");
}

TEST_F(TableDialog, CellsNarrowWithTheColumnCount)
{
    // In these cases a cell is 80 wide up to 10 columns and loses 3 for each further one: 12 give
    // 74, 20 give 50. The grid takes 2.2 cells more than its columns, cut to whole pixels: 14.2 x
    // 74 = 1050.8, so 1050. Ending on 4 columns checks that the minimum size shrinks again after
    // 20.
    const struct {
        int columns, cell, gridWidth;
    } cases[] = {{10, 80, 976}, {12, 74, 1050}, {20, 50, 1110}, {4, 80, 496}};
    ASSERT_TRUE(g_memoryMap.resizeTable(table(), 4, 0, ""));
    openDialog("Edit Table");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        EXPECT_EQ(eTableDialog::cellWidthFor(c.columns), c.cell);
        ASSERT_TRUE(g_memoryMap.resizeTable(table(), c.columns, 0, ""));
        // The table was resized behind the open dialog, so the model is given it again before the
        // dialog is measured from it.
        dialog->getModel().setTable(&table());
        dialog->sizeDialogToTable();
        EXPECT_EQ(dialog->grid->GetMinSize(), wxSize(c.gridWidth, 82));  // (1 + 1 + 1.3) x 25
        EXPECT_GE(dialog->GetClientSize().x, c.gridWidth + 10);
    }
}

TEST_F(TableDialog, TheProjectTreesEditReachesIt)
{
    ASSERT_TRUE(g_memoryMap.resizeTable(table(), 5, 0, ""));
    bool sawDialog = false;
    // Queued before the dialog opens, since showItemDialog returns only when it is over. The
    // handler plays the user, and its return value is the dialog's result; sawDialog stays false
    // if no dialog or another type appears.
    testPrompt().pushModal([&](wxDialog& d) {
        auto* opened = dynamic_cast<eTableDialog*>(&d);
        sawDialog = opened != nullptr;
        if (!opened)
            return int(wxID_CANCEL);
        EXPECT_EQ(opened->GetTitle(), "Edit Table");
        EXPECT_TRUE(opened->isEditingLayout());
        opened->nameText->SetValue("Fan curve");
        return int(wxID_OK);
    });
    const eTableDialogRunner previous = installTableDialog(showTableDialog);
    const int result = tables->showItemDialog(false, 0, "Edit Table");
    // Put back before the checks, so a failed one cannot leave the runner installed.
    installTableDialog(previous);
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(result, itemDialogOk);
    EXPECT_EQ(tables->getName(0), "Fan curve");
}

TEST_F(TableDialog, BothLayoutsAtBothDpiFactors)
{
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        useScreenDpi(unsigned(96 * dpi));
        // The first round leaves an 11 x 6 table, which would open for editing; size 0 brings the
        // definition layout back.
        g_memoryMap.resizeTable(table(), 0, 0, "");
        if (dialog)
            dialog->Destroy();
        openDialog();
        EXPECT_LAYOUT_OK(dialog);
        eTestEnv::saveScreenshot(dialog, "table_dialog_definition_dpi_" + std::to_string(int(dpi * 10)));
        chooseChannel(dialog->xChannelText, "cl_sample");
        chooseChannel(dialog->yChannelText, "cl_sample");
        setAxis(dialog->xMin, 0, dialog->xMax, 1000, dialog->xStep, 100);
        setAxis(dialog->yMin, 0, dialog->yMax, 50, dialog->yStep, 10);
        // 1000 / 100 + 1 = 11 columns and 50 / 10 + 1 = 6 rows, both accepted.
        EXPECT_EQ(click(dialog->createButton), Messages{});
        ASSERT_EQ(table().width(), 11);
        ASSERT_EQ(table().height(), 6);
        // Create has just swapped the layout, so pending size and paint events run before it is
        // checked and captured.
        eTestEnv::pumpEvents(50);
        EXPECT_LAYOUT_OK(dialog);
        eTestEnv::saveScreenshot(dialog, "table_dialog_editing_dpi_" + std::to_string(int(dpi * 10)));
    }
}

} // namespace
