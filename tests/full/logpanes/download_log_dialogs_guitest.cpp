// The two log download dialogs under a display: the buttons each shows, the rows, a double
// click acting as Open, the layout at two DPI factors, and screenshots.
#include "model/logmap/log_map.h"
#include "full/logpanes/download_log_commands.h"
#include "full/logpanes/download_log_dialog_kvq.h"
#include "full/logpanes/download_log_dialog_usb.h"
#include "model/logview/download_log_memory.h"
#include "model/logview/download_usb.h"
#include "core/log/log_packet_maker.h"
#include "foundation/dialog_sizing.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_log_memory.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/timer.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Both dialogs take the current time through a replaceable callback. This fixed noon keeps the
// results independent of the day the tests run.
const wxDateTime today(15, wxDateTime::Jun, 2024, 12, 0, 0);

// The display at that DPI while it lives.
struct eDpiScope {
    explicit eDpiScope(unsigned dpi)
    {
        useScreenDpi(dpi);
    }
    ~eDpiScope()
    {
        // The override has to go before the scale is set up again, or the scale would be taken
        // from the overridden DPI. Being in a destructor, this also happens when a failed ASSERT
        // leaves the test early.
        clearDisplayOverride();
        initDpiScale();
    }
};

// Shows the dialog modally through the prompt service; drive acts from inside its loop. A
// guard ends a dialog that does not end itself, so that the test fails instead of waiting.
void driveModal(std::function<void(wxDialog&)> drive, const std::string& screenshot = std::string())
{
    // Nothing is shown yet. The handler waits in the prompt queue until the tested code asks for a
    // modal dialog, so drive and screenshot are copied, while locals that drive holds by reference
    // must still exist at that later time.
    testPrompt().pushModal([drive, screenshot](wxDialog& d) {
        wxTimer guard;
        // The timer lives on this handler's stack, so it is gone once ShowModal returns and cannot
        // fire at a dialog that ended normally.
        guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            ADD_FAILURE() << "the dialog did not end";
            if (d.IsModal())
                d.EndModal(-1);
        });
        guard.StartOnce(20000);
        // ShowModal blocks, so the work is queued to run from its event loop. Events are pumped
        // first to let the dialog paint before the screenshot, and drive comes last because it may
        // end the dialog.
        d.CallAfter([&] {
            eTestEnv::pumpEvents(80);
            if (!screenshot.empty())
                eTestEnv::saveScreenshot(&d, screenshot);
            drive(d);
        });
        return d.ShowModal();
    });
}

// Looks at direct children only, in child order, and keeps the "&" of each label, so expected
// texts are written like "&Open".
std::vector<std::string> shownButtons(wxDialog& d)
{
    std::vector<std::string> out;
    for (wxWindow* child : d.GetChildren())
        if (auto* b = dynamic_cast<wxButton*>(child))
            if (b->IsShown())
                out.push_back(std::string(b->GetLabel().utf8_str()));
    return out;
}

wxListCtrl* listOf(wxDialog& d) { return dynamic_cast<wxListCtrl*>(d.FindWindow("listCtrl")); }

// Returns the first check box among the direct children, or null when there is none, which callers
// test before using it.
wxCheckBox* checkOf(wxDialog& d)
{
    for (wxWindow* child : d.GetChildren())
        if (auto* c = dynamic_cast<wxCheckBox*>(child))
            return c;
    return nullptr;
}

// The made-up event does not select the row as a real double click would, so the row is selected
// first. ProcessEvent runs the handler at once, and its effect can be checked on the next line.
void doubleClick(wxListCtrl* list, long item)
{
    list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    event.SetEventObject(list);
    event.m_itemIndex = item;
    list->GetEventHandler()->ProcessEvent(event);
}

// The bytes differ from packet to packet and wrap at 256: for n = 3 they start 3, 10, 17. The
// first two bytes of the made record are dropped, leaving the packet without them.
std::vector<uint8_t> samplePacket(int n)
{
    eTestRange fast{5, 0, 1, {}};
    for (int k = 0; k < 20; ++k)
        fast.data.push_back(uint8_t(7 * k + n));
    std::vector<uint8_t> record = makeSampleRecord({fast}, uint8_t(n % 25), {}, 480);
    return std::vector<uint8_t>(record.begin() + 2, record.end());
}

// The length is stored high byte first, and the whole blob is filled with zeros to a multiple of
// 8. A length of 20 gives 24 bytes, and 30 gives 32.
std::vector<uint8_t> blob(uint8_t kind, uint16_t length)
{
    std::vector<uint8_t> b = {kind, 0, uint8_t(length >> 8), uint8_t(length), 0, 25, 0x01, 0xD6};
    b.resize((length + 7) / 8 * 8, 0);
    return b;
}

// The session reads a simulated log memory through the rig, and its callbacks are replaced by test
// values. Two logs are set up, in slots 0 and 2; slot 1 stays unset, and the dialog must list two
// rows with the newer log first.
class MemoryDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = eTestEnv::freshFolder("memorydialog");
        rig.device.deviceFlags = 0x02;
        ASSERT_TRUE(rig.connect());
        rig.comm.setConnected(true);
        // Counts up on lock and down on unlock, so a test that ends with 0 has shown that each
        // lock was released, also after a failure.
        session.lock = [this] { ++lockDepth; };
        session.unlock = [this] { --lockDepth; };
        session.enableStream = [](bool) {};
        session.streamLost = [] { return false; };
        session.deviceFolder = [this] { return wxString(folder); };
        session.now = [] { return today; };
        std::vector<std::vector<uint8_t>> log = {blob(0xEB, 20), blob(0xE9, 30)};
        for (int n = 0; n < 400; ++n)
            log.push_back(samplePacket(n));
        memory.writePackets(12, log);
        eSimLogMemory::eSlot s;
        s.start = 12, s.end = 13, s.seconds = 95;
        memory.setSlot(0, s);
        // The same variable is used again, so this slot keeps the 95 seconds set for the first
        // one. That is why its row shows a length of 1:35.
        s.start = 14, s.end = 14, s.day = 7, s.hour = 17, s.minute = 45, s.flagO = true;
        memory.setSlot(2, s);
    }

    std::string folder;
    eFullDeviceRig rig;
    // Members are built in the order they are declared, so the rig has to stay above the memory
    // and the session that refer to its parts.
    eSimLogMemory memory{rig.device, rig.bus};
    eLogMemorySession session{rig.comm, rig.transport};
    int lockDepth = 0;
};

TEST_F(MemoryDialog, ShowsItsButtonsAndADoubleClickDownloadsAndOpens)
{
    std::vector<std::string> buttons;
    std::vector<std::string> firstRow;
    int rows = -1;
    bool compressionTicked = false;
    wxString title;
    driveModal(
        [&](wxDialog& d) {
            title = d.GetTitle();
            buttons = shownButtons(d);
            wxListCtrl* list = listOf(d);
            // Inside the lambda a failed ASSERT leaves only the lambda. The dialog then stays open
            // until the guard timer ends it.
            ASSERT_NE(list, nullptr);
            rows = list->GetItemCount();
            for (int c = 0; c < list->GetColumnCount(); ++c)
                firstRow.push_back(std::string(list->GetItemText(0, c).utf8_str()));
            compressionTicked = checkOf(d) && checkOf(d)->IsShown() && checkOf(d)->GetValue();
            EXPECT_LAYOUT_OK(&d);
            doubleClick(list, 1);  // the older log, slot 0
            EXPECT_FALSE(d.IsModal()) << "the double click ends the dialog";
        },
        "download_log_memory");
    // The dialog exists only inside this call, so the lambda copies out whatever is checked below.
    downloadLogsFromDeviceMemory(nullptr, session);
    EXPECT_EQ(title, "Logs in KVQ-16DL Memory");
    EXPECT_EQ(buttons, (std::vector<std::string>{"&Open", "&Download", "&Erase All", "&OK"}));
    EXPECT_TRUE(compressionTicked);
    EXPECT_EQ(rows, 2);
    // Row 0 is slot 2. Its start and end are both 14, which is listed as 14..14 with a size of 128
    // KB.
    EXPECT_EQ(firstRow, (std::vector<std::string>{"", "2", "#2", "7 Mar   17:45", "1:35", "128 KB", "O ", "14..14"}));
    EXPECT_GT(memory.blocksSent, 0) << "compression is on at start";
    EXPECT_EQ(memory.commands, (std::vector<uint8_t>{0x9F, 0xA0}));
    EXPECT_EQ(memory.statusPolls, 1) << "the directory is read once, with the mode's entry";
    EXPECT_EQ(lockDepth, 0);
    std::vector<wxString> messages;
    // The records also hold other kinds of prompt, so only the messages are collected before
    // counting them.
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind == "message")
            messages.push_back(r.message);
    ASSERT_EQ(messages.size(), 1u) << "the download's own notice, and no load error";
    EXPECT_TRUE(messages[0].StartsWith("OKAY\n\nfile#0: ")) << messages[0];
    EXPECT_TRUE(wxFileExists(folder + "/Logs/20240305_0907_00.kvqlog"));
}

TEST_F(MemoryDialog, LaysOutAtBothDpiFactors)
{
    for (unsigned dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        // Declared before the dialog and so destroyed after it: the dialog lives wholly under this
        // DPI.
        eDpiScope scope(dpi);
        session.readDirectory();
        eDownloadLogDialogKVQ dialog(nullptr, session);
        dialog.readDirectory();
        // An empty name skips the screenshot, so only 144 DPI, which is 1.5 times 96, saves one
        // here.
        driveModal(
            [&](wxDialog& d) {
                EXPECT_LAYOUT_OK(&d);
                d.EndModal(wxID_OK);
            },
            dpi == 96 ? "" : "download_log_memory_dpi150");
        EXPECT_EQ(thePrompt().showModal(dialog, eDownloadLogDialogKVQ::promptName), wxID_OK);
    }
}

// Sends the button's event directly, and the handler has finished when this returns. A missing
// button fails the test but returns only from this helper, not from its caller.
void click(wxDialog& d, int id)
{
    wxButton* button = dynamic_cast<wxButton*>(d.FindWindow(id));
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

TEST_F(MemoryDialog, NothingWithoutSelectionAndALostStreamEndsTheDialog)
{
    bool lost = false;
    // The two callbacks share one flag. The stream counts as intact until the session itself
    // reports the loss, and from then on streamLost answers true.
    session.streamLost = [&] { return lost; };
    session.markStreamLost = [&] { lost = true; };
    // The address lies in the log that starts at 12, which is slot 0. The directory can still be
    // read, and the failure comes only when that log is downloaded.
    memory.failPage = 12 * 256 + 3;
    eDownloadLogDialogKVQ dialog(nullptr, session);
    dialog.readDirectory();
    bool stillOpen = false;
    driveModal([&](wxDialog& d) {
        click(d, eDownloadLogDialogBase::idDownload);
        click(d, wxID_OPEN);
        stillOpen = d.IsModal();
        // Row 1 is slot 0, the log with the failing page, so Open now starts a download that
        // breaks off. The dialog must then end with wxID_ABORT and leave no chosen path.
        listOf(d)->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        click(d, wxID_OPEN);
    });
    EXPECT_EQ(thePrompt().showModal(dialog, eDownloadLogDialogKVQ::promptName), wxID_ABORT);
    EXPECT_TRUE(stillOpen) << "without a selection neither button acts";
    EXPECT_TRUE(dialog.chosenPath().empty());
    EXPECT_TRUE(testPrompt().last().message.StartsWith("Device disconnected.")) << testPrompt().last().message;
    EXPECT_EQ(lockDepth, 0);
}

// The record count is stored in four bytes and 192 in two, both high byte first, after eight fixed
// bytes. Zeros fill the 14 bytes up to 128.
std::vector<uint8_t> deviceHeader(uint32_t records)
{
    std::vector<uint8_t> h = {0xEF, 0x65, 0x6D, 0x6C, 3, 2, 0x01, 0xD6};
    putBig32(h, records);
    putBig16(h, 192);
    h.resize(128, 0);
    return h;
}

TEST(UsbDialog, ListsOnlyValidFilesShowsOnlyOpenAndOkAndOpensOnDoubleClick)
{
    const std::string mount = eTestEnv::freshFolder("usbdialog");
    const auto header = deviceHeader(1500 * 2);
    // A file with nothing but a valid header is enough to be listed. The second has its extension
    // in capitals and must be found too, while broken.kvqlog has the right extension but no header
    // and must be left out, giving two rows.
    eTestEnv::writeFile(mount + "/20240312_0930_00.kvqlog", std::string(header.begin(), header.end()));
    eTestEnv::writeFile(mount + "/20240313_1000_00.KVQLOG", std::string(header.begin(), header.end()));
    eTestEnv::writeFile(mount + "/broken.kvqlog", std::string(200, 'x'));
    // This source is global. It is replaced so that the list does not depend on the drives of the
    // machine, and the last line of the test puts the system's own back.
    removableMountsSource = [mount] { return std::vector<wxString>{mount}; };
    eLogMap map;
    // Counters the files never fill (the narrowest columns) and a long header variable name.
    for (const char* name : {"laps", "errors"}) {
        eLogCounter counter;
        counter.name = name;
        map.counters.add(counter);
    }
    eLogHeaderVariable temperature;
    temperature.name = "temperature";
    map.headerVariables.add(temperature);
    for (unsigned dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        eDpiScope scope(dpi);
        eDownloadLogDialogUSB dialog(nullptr, map);
        dialog.now = [] { return today; };
        dialog.refreshList();
        std::vector<std::string> buttons;
        // The start values are ones the checks below reject, as is true for checkShown, so the
        // test cannot pass if the handler never ran.
        int rows = -1;
        std::string firstFile, firstDate;
        bool checkShown = true;
        driveModal(
            [&](wxDialog& d) {
                buttons = shownButtons(d);
                checkShown = checkOf(d) && checkOf(d)->IsShown();
                wxListCtrl* list = listOf(d);
                ASSERT_NE(list, nullptr);
                rows = list->GetItemCount();
                // The file column is hidden but still carries the full path as its text.
                firstFile = std::string(list->GetItemText(0, 2).utf8_str());
                firstDate = std::string(list->GetItemText(0, 3).utf8_str());
                // Every visible column shows its whole heading; the label, "File" and "Flags"
                // columns are kept out of sight.
                std::vector<int> hidden;
                for (int c = 0; c < list->GetColumnCount(); ++c) {
                    wxListItem column;
                    column.SetMask(wxLIST_MASK_TEXT);
                    ASSERT_TRUE(list->GetColumn(c, column));
                    int w = 0, h = 0;
                    list->GetTextExtent(column.GetText(), &w, &h);
                    // A width of 1 or less counts as hidden. Visible columns need the heading's
                    // text width plus 8.
                    if (list->GetColumnWidth(c) <= 1)
                        hidden.push_back(c);
                    else
                        EXPECT_GE(list->GetColumnWidth(c), w + 8) << column.GetText();
                }
                EXPECT_EQ(hidden, (std::vector<int>{0, 2, 7}));
                // Eight fixed columns, two for the counters "laps" and "errors", and one for the
                // header variable.
                EXPECT_EQ(list->GetColumnCount(), 8 + 2 + 1);
                EXPECT_LAYOUT_OK(&d);
                // The newest file comes first, so row 1 is the one of 12 March, and its path must
                // be the chosen one.
                doubleClick(list, 1);
            },
            dpi == 96 ? "download_log_usb" : "download_log_usb_dpi150");
        EXPECT_EQ(thePrompt().showModal(dialog, eDownloadLogDialogUSB::promptName), wxID_OPEN);
        EXPECT_EQ(dialog.GetTitle(), "Logs on USB Memory");
        EXPECT_EQ(buttons, (std::vector<std::string>{"&Open", "&OK"}));
        EXPECT_FALSE(checkShown);
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(firstFile, mount + "/20240313_1000_00.KVQLOG");
        EXPECT_EQ(firstDate, "13 Mar   10:00");
        EXPECT_EQ(dialog.chosenPath(), wxString(mount + "/20240312_0930_00.kvqlog"));
    }
    removableMountsSource = systemRemovableMounts;
}

} // namespace
