// The production tools of the developer menu in the full front end on the bench: no PEAK
// adapter is open, so the continuity station's controller is missing.
#include "full/mdi/main_menus.h"
#include "foundation/configuration.h"
#include "support/ui/full_front_end.h"

#include <wx/config.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The labels of the developer menu's "Production tools" submenu, nullptr when it is missing.
wxMenu* productionMenu(wxMenuBar* bar)
{
    // FindMenu matches a title with or without its mnemonic, so plain "Tools" is enough here.
    // GetItemLabel further down keeps the ampersand, which is why the submenu is compared with
    // "&Developer".
    wxMenu* tools = bar->GetMenu(bar->FindMenu("Tools"));
    if (!tools)
        return nullptr;
    for (wxMenuItem* item : tools->GetMenuItems())
        if (item->GetSubMenu() && item->GetItemLabel() == "&Developer")
            for (wxMenuItem* sub : item->GetSubMenu()->GetMenuItems())
                if (sub->GetSubMenu() && sub->GetItemLabel() == "Production tools")
                    return sub->GetSubMenu();
    return nullptr;
}

} // namespace

TEST_F(eFullFrontEnd, productionToolsContinuityWithoutAdapterAborted)
{
    start({"-dev"});
    wxMenu* menu = productionMenu(frame->GetMenuBar());
    ASSERT_NE(menu, nullptr);
    std::vector<wxString> labels;
    for (wxMenuItem* item : menu->GetMenuItems())
        labels.push_back(item->GetItemLabel());
    // Whole vectors are compared, so an item that is added, dropped, renamed or moved fails here,
    // not just a missing one.
    EXPECT_EQ(labels, (std::vector<wxString>{"Continuity test", "Laser check", "Enter serial number...",
                                             "Scan barcode...", "Production order...", "Device series...",
                                             "Device revision..."}));

    // The answer is queued before the command because ProcessCommand runs the handler to its end
    // before it returns. By then both prompts have come and gone, and records() holds them in the
    // order shown.
    testPrompt().pushButton(wxCANCEL);  // "Przerwij"
    frame->ProcessCommand(cmdContinuityTest);
    const auto seen = testPrompt().records();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, "labelled");
    EXPECT_EQ(seen[0].message, wxString(L"Kontroler testera nie jest podłączony."));
    EXPECT_EQ(seen[0].caption, "Zentravol Kestrel Desk");
    EXPECT_EQ(seen[0].parent, frame);
    EXPECT_EQ(seen[1].kind, "message");
    EXPECT_EQ(seen[1].message,
              wxString(L"Continuity test result code: 2\nNie można przeprowadzić testu ciągłości. Upewnij się, że "
                       L"tester wiązek jest podłączony, a jego oprogramowanie uruchomione.\n"));
    eTestEnv::saveScreenshot(frame, "production_tools_frame");
}

// Both commands run before the records are read, so the four entries are two from the laser check,
// then the text prompt and its result from the serial number.
TEST_F(eFullFrontEnd, productionToolsLaserAndSerialNumber)
{
    start({"-dev"});
    testPrompt().pushButton(wxCANCEL);
    frame->ProcessCommand(cmdLaserCheck);
    testPrompt().pushText("123-456 7");
    frame->ProcessCommand(cmdEnterSerialNumber);
    const auto seen = testPrompt().records();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].message, "Kontroler lasera nie jest podłączony.");
    EXPECT_EQ(seen[1].message, "The laser check was aborted.");
    EXPECT_EQ(seen[2].kind, "text");
    // The typed "123-456 7" holds the digits 1234567. The result has the dash after the fourth
    // digit and a 0 in the eighth place: 1234-5670.
    EXPECT_EQ(seen[3].message, "1234-5670");
}

TEST_F(eFullFrontEnd, productionToolsScanBarcode)
{
    start({"-dev"});
    // Not configured: the warning, nothing opened.
    theConfiguration.regConfig().DeleteEntry("barcodeScannerPort");
    frame->ProcessCommand(cmdScanBarcode);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().caption, "WARNING");
    testPrompt().clear();

    // The pseudo-terminal plays the scanner: what the test writes to the master is read from the
    // slave, and the reverse. The slave's path, returned in name, becomes the configured port.
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    // Raw before the scanner's bytes come: the command opens the port after they are in.
    termios raw{};
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    // Raw mode switches off echo, line buffering and the translation of carriage return to
    // newline. With echo on, the scanner's own bytes would come back on the master and spoil the
    // one-byte count below.
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
    ::close(slave);
    theConfiguration.regConfig().Write("barcodeScannerPort", wxString(name));
    // The scanner sends while the command polls.
    ASSERT_EQ(::write(master, "K-17\r", 5), 5);
    frame->ProcessCommand(cmdScanBarcode);
    const auto seen = testPrompt().records();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, "progress");
    EXPECT_EQ(seen[1].kind, "message");
    // Five bytes were written, "K-17" and a carriage return; the message shows the four characters
    // without the terminator.
    EXPECT_EQ(seen[1].message, "K-17");
    // The activation byte went to the scanner.
    uint8_t sent[4] = {};
    // Without O_NONBLOCK the read would hang the test if the command had sent nothing; now it
    // returns -1 and the expectation fails. Asking for up to four bytes lets a surplus byte show
    // as well.
    fcntl(master, F_SETFL, O_NONBLOCK);
    EXPECT_EQ(::read(master, sent, sizeof sent), 1);
    theConfiguration.regConfig().DeleteEntry("barcodeScannerPort");
    ::close(master);
    eTestEnv::pumpEvents(20);
}

TEST_F(eFullFrontEnd, productionToolsFormsAreModal)
{
    start({"-dev"});
    const std::pair<int, const char*> forms[] = {
        {cmdProductionOrder, "Production order"}, {cmdDeviceSeries, "Device series"},
        {cmdDeviceRevision, "Device revision"}};
    for (const auto& [command, title] : forms) {
        SCOPED_TRACE(title);
        wxString shownTitle;
        wxWindow* shownParent = nullptr;
        // Title and parent are copied inside the callback, while the dialog exists. It captures
        // this iteration's locals by reference, so the command that uses it has to run in the same
        // iteration.
        testPrompt().pushModal([&](wxDialog& d) {
            shownTitle = d.GetTitle();
            shownParent = d.GetParent();
            return int(wxID_CANCEL);
        });
        frame->ProcessCommand(command);
        EXPECT_EQ(testPrompt().last().kind, "modal");
        EXPECT_EQ(shownTitle, title);
        EXPECT_EQ(shownParent, frame);
    }
}
