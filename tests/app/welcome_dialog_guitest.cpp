/*
 * Runs the welcome dialog in its real modal loop, with the prompt service scripted to press its
 * buttons from inside, and checks the result code and the choice left in the dialog. The offline
 * tests need no adapter; the online fixture connects a silent one, so that device search
 * notifications can be sent by hand. The last test goes one level up and checks when the main
 * frame offers the dialog and what it does with the answer. Communication object, prompt script,
 * display scale and memory map are shared between tests, so each change to them is undone.
 */
#include "ui/dialogs/welcome_dialog.h"

#include "full/mdi/jqt_frame.h"
#include "model/memorymap/memory_map.h"
#include "app/my_app.h"

#include "core/communication.h"
#include "core/enum_listener.h"
#include "foundation/product.h"
#include "foundation/dialog_sizing.h"
#include "foundation/ui_utilities.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <functional>
#include <vector>

namespace {

// An adapter that opens and stays quiet: enough for the communication object to be online.
class eQuietAdapter : public UsbInterface {
public:
    int loadDLL() override { return loadOpened; }
    void uninitialize() override {}
    int getMaxTransferSize() override { return 8; }
    void setListenOnly(bool) override {}
    void setSpeed(int) override {}
    bool writeBuffer(uint32_t, const uint8_t*, unsigned, bool) override { return true; }
    bool writeCommand(int) override { return true; }
    bool writeDataN(uint32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t,
                    uint8_t) override
    {
        return true;
    }
    // Reports zero frames and no success, so no device can be found through this adapter; the
    // tests announce one themselves with notifyEnumListener(). The frame count pointer may be
    // null.
    bool read(uint8_t*, int, bool, int, int* framesRead, uint32_t*, eCanFrameInfo*, int16_t*) override
    {
        if (framesRead)
            *framesRead = 0;
        return false;
    }
    void flush() override {}
    bool isOpen() override { return true; }
    wxString getCANbusStatusText() override { return "OK"; }
    wxString getName() override { return "Quiet"; }
    void setFilter(uint32_t, uint32_t) override {}
};

wxStaticText* textNamed(wxWindow* dialog, int index)
{
    // The three static texts in creation order: prompt, search label, spinner.
    std::vector<wxStaticText*> texts;
    // The child list also holds the list box and the buttons; the cast keeps just the static
    // texts, in the order they were added to the dialog.
    for (wxWindow* child : dialog->GetChildren())
        if (auto* t = dynamic_cast<wxStaticText*>(child))
            texts.push_back(t);
    return index < int(texts.size()) ? texts[index] : nullptr;
}

wxListBox* listOf(wxWindow* dialog)
{
    for (wxWindow* child : dialog->GetChildren())
        if (auto* l = dynamic_cast<wxListBox*>(child))
            return l;
    return nullptr;
}

// Processes the button event synchronously, so the dialog's handler has finished when this
// returns. The ASSERT leaves this helper alone: after a missing button the calling test carries
// on.
void click(wxWindow* dialog, int id)
{
    wxButton* button = dynamic_cast<wxButton*>(dialog->FindWindow(id));
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

void doubleClick(wxListBox* list, int index)
{
    // Setting the selection from code sends no event, so the double-click is sent separately. A
    // real double-click also finds its entry already selected.
    list->SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX_DCLICK, list->GetId());
    event.SetEventObject(list);
    event.SetInt(index);
    list->GetEventHandler()->ProcessEvent(event);
}

// Shows the dialog modally through the prompt service, as the main frame does; drive acts on
// it from inside its modal loop. A guard ends a dialog that does not end itself, so that the
// test fails instead of waiting.
int runWelcome(eWelcomeDialog& dialog, std::function<void(eWelcomeDialog&)> drive,
               const std::string& screenshot = std::string())
{
    // The script captures this function's locals by reference. That works because showModal()
    // below runs it before the function returns.
    testPrompt().pushModal([&](wxDialog& d) {
        // Lives on the stack around ShowModal(), so it stops by itself once the dialog has ended.
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            ADD_FAILURE() << "the dialog did not end";
            // EndModal() is valid just while the modal loop runs, and the timer may fire outside
            // it.
            if (d.IsModal())
                d.EndModal(-1);
        });
        guard.StartOnce(5000);
        // Queued before ShowModal() blocks and carried out by the modal loop. Calling drive
        // directly here would act on a dialog that is not yet modal, where ending it is not
        // allowed.
        d.CallAfter([&] {
            eTestEnv::pumpEvents(50);
            if (!screenshot.empty())
                eTestEnv::saveScreenshot(&d, screenshot);
            // The cast relies on this script being used up by the one eWelcomeDialog shown below.
            drive(static_cast<eWelcomeDialog&>(d));
        });
        return d.ShowModal();
    });
    return thePrompt().showModal(dialog, eWelcomeDialog::promptName);
}

class WelcomeOnline : public ::testing::Test {
protected:
    // The quiet adapter must be registered before connecting. A failed ASSERT here makes the test
    // framework skip the test body.
    void SetUp() override
    {
        theCommunication.addConnectorInFront(&adapter);
        theCommunication.connectAdapter();
        ASSERT_TRUE(theCommunication.isAdapterOpen());
    }
    void TearDown() override
    {
        theCommunication.goOffline();
        // The communication object holds a pointer to the fixture's member, so it has to let go of
        // it before the fixture is destroyed.
        theCommunication.clearConnectorsInFront();
        // Must be queued before connectAdapter(), which shows the box when it finds no adapter; an
        // unscripted box would have no answer.
        testPrompt().pushButton(wxCANCEL);  // "Work offline" in the adapter-not-found box
        theCommunication.connectAdapter();  // nothing opens: offline again
        EXPECT_FALSE(theCommunication.isAdapterOpen());
        // Drops the records and any unused answer, so that the next test starts with an empty
        // script.
        testPrompt().clear();
    }
    eQuietAdapter adapter;
};

} // namespace

TEST(WelcomeDialog, FormAndOfflineTexts)
{
    // The texts depend on the adapter state when the dialog is built, so an adapter left open by
    // another test would make the labels below wrong.
    ASSERT_FALSE(theCommunication.isAdapterOpen());
    eWelcomeDialog dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), productTitle);
    EXPECT_TRUE(dialog.GetIcon().IsOk());
    EXPECT_FALSE(dialog.GetWindowStyle() & wxCLOSE_BOX);
    wxListBox* list = listOf(&dialog);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetString(0), "New standard project (KVQ-16 / KVQ-16 DL)");
    EXPECT_EQ(list->GetString(1), "New autosport project (KVQ-16 AS)");
    EXPECT_EQ(list->GetString(2), "Open existing project...");
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_EQ(textNamed(&dialog, 0)->GetLabel(), "Please create/open project...");
    EXPECT_EQ(textNamed(&dialog, 1)->GetLabel(), "(Offline)");
    EXPECT_EQ(textNamed(&dialog, 2)->GetLabel(), "");
    EXPECT_EQ(dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL))->GetLabel(), "Skip");
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.FindWindow(wxID_OK));
    // The constructor already registers the dialog as listener, before it is shown.
    EXPECT_EQ(enumListener(), &dialog);

    // OK with the preselected entry 0 means a new standard project: new project yes, autosport no.
    const int rc = runWelcome(dialog, [](eWelcomeDialog& d) { click(&d, wxID_OK); }, "welcome_offline");
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_TRUE(dialog.hasNewProjectChoice());
    EXPECT_FALSE(dialog.isAutosportChoice());
    const ePromptRecord shown = testPrompt().last();
    EXPECT_EQ(shown.kind, "modal");
    EXPECT_EQ(shown.caption, "welcome");
}

TEST(WelcomeDialog, UnregistersWhenDestroyed)
{
    {
        eWelcomeDialog dialog(nullptr);
        EXPECT_EQ(enumListener(), &dialog);
    }
    EXPECT_EQ(enumListener(), nullptr);
    // With no listener registered, the call must return without touching the destroyed dialog.
    notifyEnumListener(true);  // nobody listens: nothing happens
}

TEST(WelcomeDialog, ChoicesAndTheirResults)
{
    // Entry 1 gives autosport and entry 0 standard, whether by OK or by double-click. Skip and
    // Escape leave entry 0 selected, so the choice still reads as a new standard project and just
    // the code wxID_CANCEL tells them from OK.
    const struct {
        const char* name;
        std::function<void(eWelcomeDialog&)> drive;
        int code;
        bool newProject;
        bool autosport;
    } cases[] = {
        {"double-click autosport", [](eWelcomeDialog& d) { doubleClick(listOf(&d), 1); }, wxID_OK, true, true},
        {"double-click standard", [](eWelcomeDialog& d) { doubleClick(listOf(&d), 0); }, wxID_OK, true, false},
        {"OK on autosport",
         [](eWelcomeDialog& d) {
             listOf(&d)->SetSelection(1);
             click(&d, wxID_OK);
         },
         wxID_OK, true, true},
        {"Skip", [](eWelcomeDialog& d) { click(&d, wxID_CANCEL); }, wxID_CANCEL, true, false},
        {"Escape",
         [](eWelcomeDialog& d) {
             // Escape goes in as a char hook event, the one in which wxWidgets dialogs look for
             // it, and must have the same result as Skip.
             wxKeyEvent key(wxEVT_CHAR_HOOK);
             key.m_keyCode = WXK_ESCAPE;
             key.SetEventObject(&d);
             d.GetEventHandler()->ProcessEvent(key);
         },
         wxID_CANCEL, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eWelcomeDialog dialog(nullptr);
        EXPECT_EQ(runWelcome(dialog, c.drive), c.code);
        EXPECT_EQ(dialog.hasNewProjectChoice(), c.newProject);
        EXPECT_EQ(dialog.isAutosportChoice(), c.autosport);
    }
}

TEST(WelcomeDialog, OpenExistingProjectStaysOpenUntilAProjectIsOpened)
{
    eWelcomeDialog dialog(nullptr);
    int asked = 0;
    bool opens = false;
    // The command's return value tells the dialog whether a project was opened: false keeps it
    // open, true lets it end with wxID_OK.
    dialog.setOpenProjectCommand([&] {
        ++asked;
        return opens;
    });
    const int rc = runWelcome(dialog, [&](eWelcomeDialog& d) {
        listOf(&d)->SetSelection(2);
        click(&d, wxID_OK);  // cancelled in the file dialog: still open
        // Gives a wrongly ended dialog the time to disappear, so that the check for still being
        // shown means something.
        eTestEnv::pumpEvents(20);
        EXPECT_TRUE(d.IsShown());
        opens = true;
        doubleClick(listOf(&d), 2);
    });
    // Once for the OK that opened nothing and once for the double-click that did.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_FALSE(dialog.hasNewProjectChoice());
    EXPECT_FALSE(dialog.isAutosportChoice());
}

TEST(WelcomeDialog, NoSelectionIsNoNewProject)
{
    eWelcomeDialog dialog(nullptr);
    const int rc = runWelcome(dialog, [](eWelcomeDialog& d) {
        // wxNOT_FOUND removes the preselection. OK still ends the dialog, but without any project
        // choice.
        listOf(&d)->SetSelection(wxNOT_FOUND);
        click(&d, wxID_OK);
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_FALSE(dialog.hasNewProjectChoice());
    EXPECT_FALSE(dialog.isAutosportChoice());
}

TEST_F(WelcomeOnline, SpinnerTurnsAndAFoundDeviceEndsTheDialog)
{
    eWelcomeDialog dialog(nullptr);
    EXPECT_EQ(textNamed(&dialog, 0)->GetLabel(), "Please connect the KVQ device to CANbus or create/open project...");
    EXPECT_EQ(textNamed(&dialog, 1)->GetLabel(), "Autodetecting KVQ16 devices:");
    std::vector<wxString> spins;
    const int rc = runWelcome(
        dialog,
        [&](eWelcomeDialog& d) {
            // Each unsuccessful notification moves the spinner one step. Four characters make a
            // full turn, so the fifth call must show the first one again.
            for (int i = 0; i < 5; ++i) {
                notifyEnumListener(false);
                spins.push_back(textNamed(&d, 2)->GetLabel());
            }
            eTestEnv::saveScreenshot(&d, "welcome_searching");
            EXPECT_TRUE(d.IsShown());
            // A found device ends the dialog from the notification itself, with wxID_ABORT to set
            // it apart from the user's own answers.
            notifyEnumListener(true);
        });
    EXPECT_EQ(rc, wxID_ABORT);
    EXPECT_EQ(spins, (std::vector<wxString>{"-", "\\", "|", "/", "-"}));
}

TEST(WelcomeDialog, ClientSizeFollowsTheDpiFactors)
{
    // The factors are DPI / 96, separately for each axis: 120 gives 1.25 and 512 x 1.25 = 640,
    // while 144 gives 1.5 for the height.
    const struct {
        unsigned dpiX, dpiY;
        wxSize client;
    } cases[] = {
        {96, 96, {512, 343}},
        {120, 144, {640, 514}},  // 343 x 1.5 = 514.5, truncated
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpiX);
        eDisplayOverride display;
        display.dpiX = c.dpiX;
        display.dpiY = c.dpiY;
        setDisplayOverride(display);
        // Has to come between the override and the dialog, whose size is worked out from the
        // factors.
        initDpiScale();
        eWelcomeDialog dialog(nullptr);
        wxSize shown;
        runWelcome(dialog, [&](eWelcomeDialog& d) {
            // Measured while the dialog is on screen and compared after it has closed, so a wrong
            // size cannot keep it from ending.
            shown = d.GetClientSize();
            click(&d, wxID_CANCEL);
        });
        EXPECT_EQ(shown, c.client);
        // Restored within the loop, so the second case and later tests do not inherit this scale.
        clearDisplayOverride();
        initDpiScale();
    }
}

// The frame's welcome step: only the power family's program, with no project named on the
// command line and no device found, shows the dialog; its answer sets the autosport choice.
TEST(WelcomeStep, OfferedOnlyInThePowerFamilysProgramWithoutAProjectAndItsAnswerTaken)
{
    const std::string documents = eTestEnv::freshFolder("welcome-step");
    // Copied into a string before setenv(), which may invalidate the pointer that getenv()
    // returned.
    const std::string previous = getenv("KESTREL_DOCUMENTS_DIR") ? getenv("KESTREL_DOCUMENTS_DIR") : "";
    setenv("KESTREL_DOCUMENTS_DIR", documents.c_str(), 1);
    ASSERT_FALSE(theCommunication.isConnected());
    // The project starts as autosport in each case, so a final true where nothing is shown means
    // it was left alone. "skipped" selects the autosport entry yet expects false: Skip gives a
    // standard project whatever is selected.
    const struct {
        const char* name;
        bool kvq;
        bool projectNamed;
        int entry;  // the list entry chosen
        int answer;
        bool shown;
        bool autosport;
    } cases[] = {
        {"delivered program", false, false, 1, wxID_OK, false, true},
        {"project on the command line", true, true, 1, wxID_OK, false, true},
        {"autosport chosen", true, false, 1, wxID_OK, true, true},
        {"standard chosen", true, false, 0, wxID_OK, true, false},
        {"skipped", true, false, 1, wxID_CANCEL, true, false},
        {"device found meanwhile", true, false, 1, wxID_ABORT, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eFamilyBuild family;
        family.kvq = c.kvq;
        auto* frame = new JqtFrame(false, family);
        theMainFrame = frame;
        // What the step must leave alone when it shows nothing or is aborted.
        g_memoryMap.setAutosportProject(true);
        // Discards whatever was recorded up to here, so that the count below covers just the
        // welcome step.
        testPrompt().clear();
        // An answer only where the dialog is due: one shown elsewhere is unscripted, one not
        // shown leaves its answer over; both fail.
        if (c.shown)
            testPrompt().pushModal([&c](wxDialog& d) {
                // The dialog's own loop is not run: the entry is selected and the code handed back
                // directly, which tests how the frame uses the answer and not the dialog's
                // handlers.
                listOf(&d)->SetSelection(c.entry);
                return c.answer;
            });
        frame->offerWelcome(c.projectNamed);
        size_t modals = 0;
        // Adds 1 for each welcome dialog shown; other prompts do not count.
        for (const ePromptRecord& r : testPrompt().records())
            modals += r.kind == "modal" && r.caption == "welcome";
        EXPECT_EQ(modals, c.shown ? 1u : 0u);
        EXPECT_EQ(g_memoryMap.autosportProject, c.autosport);
        testPrompt().clear();
        // The forced close cannot be vetoed. The frame is deleted later from the event loop, so
        // events are pumped before the next case builds its own.
        frame->Close(true);
        eTestEnv::pumpEvents(50);
    }
    // The memory map is global and would otherwise carry the last case's autosport setting into
    // later tests.
    g_memoryMap.setAutosportProject(false);
    setenv("KESTREL_DOCUMENTS_DIR", previous.c_str(), 1);
}
