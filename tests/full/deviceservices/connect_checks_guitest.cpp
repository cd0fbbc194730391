// The checks after connecting against the simulated device, over the outcomes a connection
// can have: connected flag, timer period, log stream, and the exit status of "Quit".
#include "full/deviceservices/connect_checks.h"
#include "core/comm_thread.h"
#include "foundation/dialog_sizing.h"
#include "foundation/labelled_message_dialog.h"
#include "foundation/process_exit.h"
#include "support/connect_host_stub.h"
#include "support/core/full_device_rig.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/trace_capture.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The stub host, recording what was asked of it.
struct eFakeHost : eStubConnectHost {
    std::vector<std::string> calls;
    void note(const std::string& what) override { calls.push_back(what); }
    bool called(const std::string& what) const { return std::find(calls.begin(), calls.end(), what) != calls.end(); }
    size_t indexOf(const std::string& what) const
    {
        return size_t(std::find(calls.begin(), calls.end(), what) - calls.begin());
    }
};

class eConnectChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setProcessExitHandler([](int code) { throw eProcessExit{code}; });
        rig.comm.initialize(&rig.view);
        host.folder = wxString::FromUTF8(eTestEnv::freshFolder("quicksave"));
        ASSERT_TRUE(rig.connect());
        testPrompt().clear();
    }
    void TearDown() override
    {
        timer.Stop();
        setProcessExitHandler({});
        rig.comm.close();
    }
    // Runs the checks; the exit status of a "Quit", or none.
    int run(bool compare = true)
    {
        // The device's reply as the test set it.
        rig.comm.selectDevice(0, 100);
        try {
            checks.afterConnect(&timer, compare);
        } catch (const eProcessExit& e) {
            return e.code;
        }
        return noExit;
    }
    bool streaming() { return rig.comm.commThread()->streamingEnabled; }
    void quickSave(const std::string& name) { std::ofstream(std::string(host.folder.utf8_str()) + "/" + name) << "x"; }
    // The restore dialog's choices, then OK.
    static ePromptAnswer inspectRestore(std::vector<std::string>& seen, bool pickFirst = false)
    {
        ePromptAnswer a;
        a.onModal = [&seen, pickFirst](wxDialog& dialog) {
            std::vector<wxRadioButton*> radios;
            for (wxWindow* w : dialog.GetChildren())
                if (auto* r = dynamic_cast<wxRadioButton*>(w))
                    radios.push_back(r);
            for (wxRadioButton* r : radios)
                seen.push_back(r->GetLabel().ToStdString() + (r->IsEnabled() ? "" : " [off]") +
                               (r->GetValue() ? " [on]" : ""));
            if (radios.size() == 2)
                (pickFirst ? radios.front() : radios.back())->SetValue(true);
            return int(wxID_OK);
        };
        return a;
    }

    static constexpr int noExit = -999;
    eFullDeviceRig rig;
    eFakeHost host;
    eCommTimer timer{rig.comm};
    eConnectChecks checks{rig.comm, rig.transport, host};
};

} // namespace

// Outcomes that need no dialog, or one whose answer ends the sequence.
TEST_F(eConnectChecksTest, outcomeTable)
{
    struct eCase {
        const char* name;
        uint8_t state, flags;
        uint16_t firmware, crc;
        int answer;  // the one labelled message's answer, 0 when none is asked
        bool connected;
        int period;
        int exitCode;
        int refreshes;  // refreshes queued for the panes
    };
    const eCase cases[] = {
        {"success", 0, 0, 192, 0xBEEF, 0, true, 50, noExit, 1},
        {"bootloader, Upgrade", 0, 0x21, 192, 0xBEEF, wxOK, true, 191, noExit, 0},
        {"bootloader, Quit", 0, 0x01, 192, 0xBEEF, wxCANCEL, true, 0, 0, 0},
        {"version number 0", 0, 0, 0, 0xBEEF, 0, false, 500, noExit, 0},
        {"layout mismatch, Upgrade", 0, 0, 192, 0x1234, wxOK, false, 191, noExit, 1},
        {"layout mismatch, Quit", 0, 0, 192, 0x1234, wxCANCEL, true, 0, 0, 0},
        {"flash corrupted", 5, 0, 192, 0xBEEF, wxOK, true, 0, 0, 0},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        rig.device.deviceState = c.state;
        rig.device.deviceFlags = c.flags;
        rig.device.firmware = c.firmware;
        rig.device.firmwareCrc = c.crc;
        host.calls.clear();
        host.runRefresh();
        host.refreshesQueued = 0;
        timer.Stop();
        timer.Start(1000);  // the period before
        testPrompt().clear();
        if (c.answer)
            testPrompt().pushButton(c.answer);
        const int exitCode = run();
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(rig.comm.isConnected(), c.connected);
        if (c.exitCode == noExit) {
            EXPECT_EQ(timer.lastPeriod(), c.period);
            EXPECT_EQ(streaming(), c.connected && c.period == 50);
            EXPECT_TRUE(host.called("buttons"));
            EXPECT_EQ(host.calls.back(), "refresh on");
        }
        EXPECT_TRUE(host.refreshEnabled) << "on again, also after a Quit";
        EXPECT_EQ(host.refreshesQueued, c.refreshes);
        EXPECT_EQ(host.refreshPending, c.refreshes > 0) << "a refresh queued stays pending until it is handled";
        EXPECT_EQ(testPrompt().count(), c.answer ? 1u : 0u) << "bootloader before any password question";
        rig.comm.commThread()->streamingEnabled = false;
    }
    EXPECT_TRUE(testPrompt().unscripted().empty());
}

TEST_F(eConnectChecksTest, messagesOfTheRefusals)
{
    rig.device.deviceFlags = 0x01;
    testPrompt().pushButton(wxOK);
    run();
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message,
              "KESTREL is running in Bootloader mode.\nPlease upgrade Firmware of your KESTREL.");
    EXPECT_TRUE(host.called("upgrade"));
    // The box as the user sees it: "Upgrade" and "Quit", nothing else.
    const auto buttonsShown = [](const ePromptRecord& asked) {
        eLabelledMessageDialog box(nullptr, asked.message, asked.caption, asked.style, asked.choices, 0);
        std::vector<std::string> shown;
        for (const wxButton* b : box.buttons())
            shown.push_back(b->GetLabel().ToStdString());
        return shown;
    };
    EXPECT_EQ(buttonsShown(testPrompt().last()), (std::vector<std::string>{"Upgrade", "Quit"}));

    rig.device.deviceFlags = 0;
    rig.device.firmwareCrc = 0x1234;
    testPrompt().clear();
    testPrompt().pushButton(wxOK);
    run();
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "KESTREL is running Firmware v19, but data layout is inconsistent with "
                                           "Desk.\nPlease upgrade Firmware of your KESTREL.");
    EXPECT_EQ(buttonsShown(testPrompt().last()), (std::vector<std::string>{"Upgrade", "Quit"}));

    rig.device.firmwareCrc = 0xBEEF;
    rig.device.deviceState = 5;
    testPrompt().clear();
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "KESTREL FLASH memory is corrupted.");
    EXPECT_EQ(testPrompt().last().choices[0], "Quit");
}

TEST_F(eConnectChecksTest, anotherMajorVersionSwitchesDefinitionsBeforeTheLayoutTest)
{
    rig.device.firmware = 451;
    rig.device.firmwareCrc = 0xBEEF;
    EXPECT_EQ(run(), noExit);
    ASSERT_TRUE(host.called("version 45"));
    EXPECT_LT(host.indexOf("offerSave"), host.indexOf("version 45"));
    EXPECT_LT(host.indexOf("version 45"), host.indexOf("layoutCrc"));
    EXPECT_TRUE(host.called("desktops"));
    EXPECT_EQ(host.pane14, "45.1");
}

TEST_F(eConnectChecksTest, otherStatesGoToTheRestoreDialogWithoutReading)
{
    const struct {
        uint8_t state;
        const char* message;
    } cases[] = {
        {1, "\nContents of KESTREL is in factory state. Do you want to restore?"},
        {2, "\nContents of KESTREL FLASH memory is corrupted.\nDo you want to restore?"},
        {3, "\nKESTREL FLASH memory contains data from different PROJECT_VERSION of firmware.\nDo you want to restore?"},
        {4, "\nKESTREL FLASH memory contains data from different PROJECT_DEFINITION of firmware.\nDo you want to "
            "restore?"},
        {6, "\nBroken project in KESTREL memory. Try to RESET device.\nDo you want to restore?"},
        {9, "\nKESTREL has unknown error 9.\nDo you want to restore?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        rig.device.deviceState = c.state;
        host.calls.clear();
        testPrompt().clear();
        std::vector<std::string> seen;
        testPrompt().push(inspectRestore(seen));
        EXPECT_EQ(run(), noExit);
        ASSERT_EQ(testPrompt().count(), 1u);
        EXPECT_EQ(testPrompt().last().kind, "modal");
        EXPECT_FALSE(host.called("read"));
        EXPECT_TRUE(host.called("default"));
        EXPECT_EQ(timer.lastPeriod(), 50);
        EXPECT_TRUE(rig.comm.isConnected());
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0], "Restore to last known good configuration (n/a) [off]");
        EXPECT_EQ(seen[1], "Restore to default [on]");
    }
    // The message itself.
    rig.device.deviceState = 1;
    testPrompt().clear();
    testPrompt().pushModal([](wxDialog& dialog) {
        bool found = false;
        for (wxWindow* w : dialog.GetChildren())
            found = found || w->GetLabel() == "\nContents of KESTREL is in factory state. Do you want to restore?";
        EXPECT_TRUE(found);
        return int(wxID_CANCEL);
    });
    EXPECT_EQ(run(), 0) << "Quit ends the process";
}

TEST_F(eConnectChecksTest, theNewestOfThreeQuickSavesIsNamedAndOpened)
{
    quickSave("20261101_0910_05.kvq");
    quickSave("20261219_1200_00.kvq");
    quickSave("20250101_0000_00.kvq");
    quickSave("20991231_2359_59.txt");
    EXPECT_EQ(wxFileName(checks.findLatestQuickSave()).GetFullName(), "20261219_1200_00.kvq");
    rig.device.deviceState = 2;
    std::vector<std::string> seen;
    testPrompt().push(inspectRestore(seen, true));
    EXPECT_EQ(run(), noExit);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "Restore to last known good configuration (20261219_1200_00.kvq) [on]");
    EXPECT_TRUE(host.called("open 20261219_1200_00.kvq"));
    EXPECT_TRUE(host.called("send"));
    EXPECT_TRUE(rig.comm.isConnected());

    // A copy that cannot be opened: reported, and the question comes again.
    host.openOk = false;
    host.calls.clear();
    testPrompt().clear();
    std::vector<std::string> again;
    testPrompt().push(inspectRestore(again, true));
    testPrompt().pushButton(wxOK);
    testPrompt().push(inspectRestore(again, false));
    EXPECT_EQ(run(), noExit);
    const auto records = testPrompt().records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].kind, "message");
    EXPECT_NE(records[1].message.Find("Failed to open file '"), wxNOT_FOUND);
    EXPECT_TRUE(host.called("default"));
}

TEST_F(eConnectChecksTest, whoseDataWins)
{
    // compare false: the device's data, no question.
    host.deviceDiffers = true;
    EXPECT_EQ(run(false), noExit);
    EXPECT_EQ(testPrompt().count(), 0u);
    EXPECT_TRUE(host.called("takeDevice"));
    // Working equals reference: likewise.
    host.calls.clear();
    host.equalsReference = true;
    EXPECT_EQ(run(true), noExit);
    EXPECT_EQ(testPrompt().count(), 0u);
    EXPECT_TRUE(host.called("takeDevice"));
    // Both differ: asked; "Get data from" takes the device's.
    host.equalsReference = false;
    host.calls.clear();
    testPrompt().pushButton(wxNO);
    EXPECT_EQ(run(true), noExit);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "KESTREL device data differs from Desk data.");
    EXPECT_EQ(testPrompt().last().choices[1], "Get data from KESTREL");
    EXPECT_TRUE(host.called("takeDevice"));
    EXPECT_TRUE(rig.comm.isConnected());
    // "Use Desk data" whose send fails: the failure steps, not a connection.
    host.calls.clear();
    host.sendOk = false;
    rig.comm.commThread()->streamingEnabled = false;
    testPrompt().clear();
    testPrompt().pushButton(wxYES);
    EXPECT_EQ(run(true), noExit);
    EXPECT_TRUE(host.called("send"));
    EXPECT_FALSE(host.called("takeDevice"));
    EXPECT_FALSE(rig.comm.isConnected());
    EXPECT_EQ(timer.lastPeriod(), 191);
    EXPECT_FALSE(streaming());
}

TEST_F(eConnectChecksTest, failedUnpackAndFailedReadAndRefusedPassword)
{
    host.unpackOk = false;
    testPrompt().pushModal([](wxDialog& dialog) {
        bool found = false;
        for (wxWindow* w : dialog.GetChildren())
            found = found || w->GetLabel() == "\nKESTREL has unknown error 0.\nDo you want to restore?";
        EXPECT_TRUE(found);
        return int(wxID_OK);
    });
    EXPECT_EQ(run(), noExit);
    EXPECT_TRUE(host.called("default"));
    // The read fails.
    host.readOk = false;
    host.calls.clear();
    testPrompt().clear();
    eTraceCapture trace;
    EXPECT_EQ(run(), noExit);
    EXPECT_NE(trace.text().find("readAllDataToTransfer FAILED\n"), std::string::npos);
    EXPECT_FALSE(rig.comm.isConnected());
    EXPECT_EQ(timer.lastPeriod(), 191);
    // A password the device refuses.
    host.readOk = true;
    rig.device.deviceFlags = 0x20;
    rig.device.verdict = [](const uint8_t*, size_t) -> uint8_t { return 1; };
    testPrompt().pushText("nope");
    host.calls.clear();
    const uint64_t before = rig.nowMs();
    EXPECT_EQ(run(), noExit);
    EXPECT_GE(rig.nowMs() - before, 100u);
    EXPECT_FALSE(host.called("read"));
    EXPECT_FALSE(rig.comm.isConnected());
    EXPECT_EQ(timer.lastPeriod(), 191);
    // The question, then the box that says the password was wrong.
    const std::vector<ePromptRecord> asked = testPrompt().records();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, "text");
    EXPECT_EQ(asked[1].kind, "message");
    EXPECT_EQ(asked[1].message, "Wrong password for KESTREL.\nThe password is asked again.");
}

// A device that leaves the configuration read unanswered: the checks say which request went
// unanswered, once while it stays so, retry, and connect when the device answers again.
TEST_F(eConnectChecksTest, anUnansweredReadIsSaidOnceAndTheRetryConnects)
{
    bool answers = false;
    rig.device.onBuffer(0x4C, [&answers](uint16_t, uint16_t count, std::vector<uint8_t>& out) {
        out.assign(count, 0);
        return answers;
    });
    std::vector<uint8_t> bank(512);
    host.read = [&] { return rig.transport.requestBuffer(0x4C, bank.data(), 0, 512, 512); };
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        testPrompt().clear();
        EXPECT_EQ(run(), noExit);
        EXPECT_FALSE(rig.comm.isConnected());
        EXPECT_EQ(timer.lastPeriod(), 191);
        if (attempt == 0) {
            ASSERT_EQ(testPrompt().records().size(), 1u);
            const wxString said = testPrompt().last().message;
            EXPECT_TRUE(said.StartsWith("The device did not answer the request for its texture bank (buffer 0x4C) within "))
                << said;
            EXPECT_TRUE(said.EndsWith("\n\nThe program keeps trying to connect.")) << said;
        } else {
            EXPECT_TRUE(testPrompt().records().empty()) << "said once";
        }
    }
    answers = true;
    testPrompt().clear();
    EXPECT_EQ(run(), noExit);
    EXPECT_TRUE(rig.comm.isConnected());
    EXPECT_EQ(timer.lastPeriod(), 50);
    EXPECT_TRUE(testPrompt().records().empty());
    // Unanswered again after a connection: said again.
    answers = false;
    EXPECT_EQ(run(), noExit);
    EXPECT_EQ(testPrompt().records().size(), 1u);
}

TEST_F(eConnectChecksTest, passwordDialogAndFactoryReset)
{
    rig.device.deviceFlags = 0x20;
    std::vector<uint8_t> texts(64, 0);
    std::memcpy(texts.data(), "(c) Bench Owner", 15);
    std::memcpy(texts.data() + 32, "bench@owner.example", 19);
    rig.device.setBuffer(0x49, texts);
    rig.comm.selectDevice(0, 100);
    // Cancel, "Reset", "RESET": the reference goes to the device, then command 8.
    ePromptAnswer cancel;
    cancel.accept = false;
    testPrompt().push(cancel);
    testPrompt().pushButton(wxYES);
    testPrompt().pushButton(wxOK);
    EXPECT_TRUE(checks.checkPassword());
    const auto records = testPrompt().records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].message, "Connected device has password protection!\n\n     Copyright: (c) Bench Owner\n "
                                  "Contact info: bench@owner.example\n\n Please enter the password:");
    EXPECT_EQ(records[0].caption, "Password protection");
    EXPECT_EQ(records[1].message, "Do you want to reset your KESTREL device to factory defaults?");
    EXPECT_EQ(records[1].choices[0], "Reset");
    EXPECT_EQ(records[1].choices[1], "Quit");
    EXPECT_EQ(records[2].message, "All your data WILL BE LOST!\nAre you sure?");
    EXPECT_EQ(records[2].choices[0], "RESET");
    ASSERT_TRUE(host.called("permanent"));
    EXPECT_LT(host.indexOf("reference"), host.indexOf("send"));
    EXPECT_LT(host.indexOf("send"), host.indexOf("permanent"));
    // A reset whose upload fails is not a success.
    host.sendOk = false;
    host.calls.clear();
    testPrompt().clear();
    testPrompt().push(cancel);
    testPrompt().pushButton(wxYES);
    testPrompt().pushButton(wxOK);
    EXPECT_FALSE(checks.checkPassword());
    // "Quit": the process ends with -1.
    testPrompt().clear();
    testPrompt().push(cancel);
    testPrompt().pushButton(wxNO);
    int code = noExit;
    try {
        checks.checkPassword();
    } catch (const eProcessExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, -1);
    // The copyright request fails: "???".
    rig.device.setBuffer(0x49, {});
    rig.device.onBuffer(0x49, [](uint16_t, uint16_t, std::vector<uint8_t>&) { return false; });
    testPrompt().clear();
    testPrompt().pushText("x");
    rig.device.verdict = [](const uint8_t*, size_t) -> uint8_t { return 1; };
    EXPECT_FALSE(checks.checkPassword());
    EXPECT_NE(testPrompt().records()[0].message.Find("Copyright: ???\n Contact info: ???"), wxNOT_FOUND);
    // No bit 5: no dialog.
    rig.comm.flags = 0;
    testPrompt().clear();
    EXPECT_TRUE(checks.checkPassword());
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(eConnectChecksTest, refusedKeyWorksOffline)
{
    rig.device.deviceFlags = 0x40;
    rig.device.verdict = [](const uint8_t*, size_t) -> uint8_t { return 1; };
    testPrompt().pushButton(wxOK);
    EXPECT_EQ(run(), noExit);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().choices[0], "Work offline");
    EXPECT_EQ(testPrompt().last().message, "The KESTREL device is protected by an encryption key.\nPlease use the "
                                           "Kestrel Desk to perform basic operations.");
    EXPECT_FALSE(rig.comm.isConnected());
    EXPECT_FALSE(rig.comm.isAdapterOpen());
    EXPECT_EQ(timer.lastPeriod(), 191);
    EXPECT_TRUE(host.called("icon 14 lock"));
    // Accepted: "lock" too, and on.
    rig.device.verdict = nullptr;
    host.calls.clear();
    testPrompt().clear();
    rig.comm.selectDevice(0, 100);
    EXPECT_TRUE(checks.checkKeyProtection());
    EXPECT_TRUE(host.called("icon 14 lock"));
}

TEST_F(eConnectChecksTest, restoreDialogFitsAtBothScales)
{
    quickSave("20261219_1200_00.kvq");
    rig.device.deviceState = 4;  // the longest question
    for (const unsigned dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        useScreenDpi(dpi);
        testPrompt().clear();
        testPrompt().pushModal([dpi](wxDialog& shown) {
            shown.Show();
            eTestEnv::pumpEvents(150);
            EXPECT_LAYOUT_OK(&shown);
            // The question is shown whole, not cut to the room a fixed size leaves it.
            for (wxWindow* w : shown.GetChildren())
                if (auto* text = dynamic_cast<wxStaticText*>(w)) {
                    EXPECT_GE(text->GetSize().y, text->GetBestSize().y);
                    EXPECT_GE(text->GetSize().x, text->GetBestSize().x);
                }
            eTestEnv::saveScreenshot(&shown, dpi == 96 ? "restore_dialog" : "restore_dialog_dpi150");
            return int(wxID_OK);
        });
        EXPECT_EQ(run(), noExit);
        EXPECT_TRUE(host.called("open 20261219_1200_00.kvq"));
    }
    clearDisplayOverride();
    initDpiScale();
}
