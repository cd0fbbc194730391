// Tools > Memory report on the bench: the element counts beside the device's capacities,
// the shared pools and the buffers, at both scales.
#include "full/mdi/main_menus.h"
#include "full/memoryreports/memory_report_dialog.h"
#include "support/ui/full_front_end.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"

#include <wx/listctrl.h>
#include <wx/menu.h>

namespace {

// Opens the memory report dialog, once by its menu command and once directly at two scales, and
// checks its cells, fonts, colours and geometry. rowOf finds a row by the text of its first column
// and gives -1 when there is none, which keeps most checks free of fixed row numbers. In the menu
// test the checks sit in a callback that is queued before the command and runs on the dialog; a
// captured flag tells the test afterwards that it ran.
long rowOf(wxListCtrl* list, const wxString& first)
{
    for (long i = 0; i < list->GetItemCount(); i++)
        if (list->GetItemText(i, 0) == first)
            return i;
    return -1;
}

class eMemoryReportDialogTest : public eFullFrontEnd {};

} // namespace

TEST_F(eMemoryReportDialogTest, theToolsMenuShowsTheReportOfTheBenchsProject)
{
    start();
    wxMenuItem* item = frame->GetMenuBar()->FindItem(cmdMemoryReport);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText(), "Memory report...");
    bool shown = false;
    // The callback returns an int, so the ASSERT macros, which return without a value, do not
    // compile in it. It uses EXPECT, with an early return where going on would dereference null.
    testPrompt().pushModal([&](wxDialog& dialog) {
        auto* d = dynamic_cast<eMemoryReportDialog*>(&dialog);
        EXPECT_NE(d, nullptr);
        if (!d)
            return int(wxID_CANCEL);
        shown = true;
        wxListCtrl* list = d->listCtrl;
        EXPECT_EQ(d->GetTitle(), "Memory report");
        EXPECT_EQ(list->GetColumnCount(), 3);
        const wxString headings[] = {"Name", "Count", "Max count"};
        for (int c = 0; c < 3; c++) {
            wxListItem column;
            column.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(c, column);
            EXPECT_EQ(column.GetText(), headings[c]);
        }
        EXPECT_EQ(list->GetItemText(0, 0), "ELEMENTS:");
        // Rows alternate: 0 and 2 are shaded, 1 is not.
        EXPECT_EQ(list->GetItemBackgroundColour(0), wxColour(238, 238, 238));
        EXPECT_NE(list->GetItemBackgroundColour(1), wxColour(238, 238, 238));
        EXPECT_EQ(list->GetItemBackgroundColour(2), wxColour(238, 238, 238));
        EXPECT_EQ(list->GetItemFont(0).GetWeight(), wxFONTWEIGHT_BOLD);
        // A row without a font of its own can hand back an invalid wxFont, which must not be asked
        // for its weight.
        const wxFont plain = list->GetItemFont(1);
        EXPECT_FALSE(plain.IsOk() && plain.GetWeight() == wxFONTWEIGHT_BOLD);
        for (const wxString& name : {wxString::FromUTF8("Number\u00B9"), wxString::FromUTF8("Function\u00B9"),
                                    wxString::FromUTF8("Enumeration\u00B2"), wxString::FromUTF8("\u00B9Operations"),
                                    wxString::FromUTF8("\u00B2Enumeration items"), wxString("----------------"),
                                    wxString("BUFFERS:"), wxString("Name buffer"), wxString("User tables")})
            EXPECT_GE(rowOf(list, name), 0) << name;
        const long separator = rowOf(list, "----------------");
        EXPECT_GE(separator, 0);
        // EXPECT lets the callback go on after a missing row, so -1 is raised to row 0 to keep the
        // index in range.
        EXPECT_EQ(list->GetItemFont(std::max(separator, 0L)).GetWeight(), wxFONTWEIGHT_BOLD);
        const long names = rowOf(list, "Name buffer");
        EXPECT_GE(names, 0);
        EXPECT_EQ(list->GetItemText(std::max(names, 0L), 2), wxString::Format("%u B", unsigned(g_memoryMap.namesQuota)));
        return int(wxID_OK);
    });
    wxCommandEvent open(wxEVT_MENU, cmdMemoryReport);
    frame->GetEventHandler()->ProcessEvent(open);
    eTestEnv::pumpEvents(20);
    EXPECT_TRUE(shown);
    ASSERT_EQ(testPrompt().records().size(), 1u);
    EXPECT_EQ(testPrompt().records()[0].caption, "memoryReport");
}

TEST_F(eMemoryReportDialogTest, fitsAtBothScales)
{
    start();
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // 96 * 1.5 gives 144 DPI for the second pass.
        useScreenDpi(unsigned(96 * scale));
        eMemoryReportDialog d(frame);
        d.Show();
        eTestEnv::pumpEvents(100);
        // At least 150 pixels at scale 1.0 and 225 at 1.5; the 0.5 rounds before the cut to int.
        EXPECT_GE(d.listCtrl->GetColumnWidth(0), int(150 * scale + 0.5));
        // No text cut ("CANbus Message O..."), and the last row (of BUFFERS) in sight.
        wxFont bold = d.listCtrl->GetFont();
        // Bold text is wider than plain text. Measuring a bold row with the list's own font would
        // let a cut heading pass.
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        for (long row = 0; row < d.listCtrl->GetItemCount(); ++row)
            for (int c = 0; c < d.listCtrl->GetColumnCount(); ++c) {
                wxCoord w = 0, h = 0;
                const wxFont font = d.listCtrl->GetItemFont(row);
                const bool isBold = font.IsOk() && font.GetWeight() == wxFONTWEIGHT_BOLD;
                d.listCtrl->GetTextExtent(d.listCtrl->GetItemText(row, c), &w, &h, nullptr, nullptr,
                                          isBold ? &bold : nullptr);
                EXPECT_LE(w, d.listCtrl->GetColumnWidth(c)) << d.listCtrl->GetItemText(row, c);
            }
        const long last = d.listCtrl->GetItemCount() - 1;
        const long buffers = rowOf(d.listCtrl, "BUFFERS:");
        ASSERT_GE(buffers, 0);
        // The rectangle is in client coordinates, so a bottom edge past the client height means
        // that the row can be reached only by scrolling.
        wxRect rect;
        ASSERT_TRUE(d.listCtrl->GetItemRect(last, rect));
        EXPECT_LE(rect.GetBottom(), d.listCtrl->GetClientSize().y) << "the last row is below the fold";
        EXPECT_GE(rect.y, 0);
        EXPECT_LAYOUT_OK(&d);
        eTestEnv::saveScreenshot(&d, scale == 1.0 ? "memory_report" : "memory_report_dpi150");
        d.Hide();
    }
    // The override would outlast this test, so it is cleared first and the scale is then worked
    // out again without it.
    clearDisplayOverride();
    initDpiScale();
}
