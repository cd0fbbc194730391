// The main frame's device commands on the bench's device: reboot, name, clock, device choice,
// encryption, the capture of a pane and the change log.
#include "full/childrenmanager/children_manager.h"
#include "full/mdi/device_commands.h"
#include "full/mdi/device_tool_bar.h"
#include "full/mdi/main_menus.h"
#include "full/mdi/project_commands.h"
#include "core/comm_thread.h"
#include "core/device_record.h"
#include "foundation/build_settings.h"
#include "foundation/default_browser.h"
#include "foundation/user_cipher.h"
#include "support/ui/full_front_end.h"
#include "support/ui/recording_pane.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include <wx/menuitem.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using eBytes = std::vector<uint8_t>;

// Each test sends menu commands to the frame and then looks at both ends: the prompts recorded by
// testPrompt() and the items the simulated device applied. Answers to prompts have to be queued
// before the command that asks for them.
class eDeviceCommands : public eFullFrontEnd {
protected:
    // Undoes what tests change outside the fixture: the clock source, the browser launcher and the
    // update address. The extra devices leave the bus first but are deleted only after the base
    // class has torn down the front end, so they are still alive while it closes.
    void TearDown() override
    {
        frameLocalTime = [] { return wxDateTime::UNow(); };
        installBrowserLauncher(nullptr);
        g_userCipherContext.clearUpdateUrl();
        for (eSimFullDevice* extra : extras)
            rig->bus.detach(*extra);
        eFullFrontEnd::TearDown();
        for (eSimFullDevice* extra : extras)
            delete extra;
    }

    // The handler has run when ProcessEvent returns; the 20 ms of event pumping afterwards let
    // work it has posted run before the test checks anything.
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(20);
    }

    // The data of every item with that code the device applied, in order.
    std::vector<eBytes> itemsSeen(uint8_t code) const
    {
        // A payload starts with the item code and a two-byte length, high byte first, and its data
        // begins at index 3. A3 00 08 is thus followed by 8 data bytes. Payloads shorter than this
        // head are passed over, and only the item at the start of a payload is looked at.
        std::vector<eBytes> out;
        for (const eBytes& p : rig->device.appliedPayloads)
            if (!p.empty() && p[0] == code && p.size() >= 3)
                out.emplace_back(p.begin() + 3, p.begin() + 3 + (p[1] << 8 | p[2]));
        return out;
    }

    // The order in which the device applied items of these codes.
    std::vector<uint8_t> itemOrder(std::initializer_list<uint8_t> codes) const
    {
        // The outer loop runs over the payloads, so the result follows the order of arrival and
        // not the order of codes: asking for B3 and B2 gives B2 first if the device applied it
        // first.
        std::vector<uint8_t> out;
        for (const eBytes& p : rig->device.appliedPayloads)
            for (uint8_t c : codes)
                if (!p.empty() && p[0] == c)
                    out.push_back(c);
        return out;
    }

    // A counting pane in the frame's current desktop.
    eRecordingPane* dockRecordingPane()
    {
        // The pane is placed in the active desktop's tree and also registered with the children
        // manager; the layout and the pumped events then give it its place before a test uses it.
        eGridSplitterWindow* splitter = frame->getSplitter();
        auto* pane = new eRecordingPane(splitter, "Recording");
        splitter->insertPaneAt(splitter->activeRoot(), pane, 200);
        theChildrenManager.addPane(pane);
        frame->layoutChildren();
        eTestEnv::pumpEvents(50);
        return pane;
    }

    // Owned by the fixture. A test adds a device here before attaching it to the bus, so that
    // TearDown frees it even when an ASSERT ends the test early.
    std::vector<eSimFullDevice*> extras;
};

// Answers the text entry box: keeps the text it offers and types another.
void typeName(const wxString& typed, wxString& offered)
{
    // The callback runs when the dialog opens, after this function has returned: typed is
    // therefore captured by value, while offered is a reference and must outlive the command. The
    // offered text is read before it is overwritten. A dialog of another kind makes the cast throw
    // std::bad_cast.
    testPrompt().pushModal([typed, &offered](wxDialog& dialog) {
        auto& entry = dynamic_cast<wxTextEntryDialog&>(dialog);
        offered = entry.GetValue();
        entry.SetValue(typed);
        return int(wxID_OK);
    });
}

// Pads with zero bytes to the fixed 32: a five-letter name is followed by 27 zeros.
eBytes nameField(const eBytes& head)
{
    eBytes field = head;
    field.resize(32, 0);
    return field;
}

} // namespace

TEST_F(eDeviceCommands, rebootRefusesOfflineAndInTheBootloader)
{
    start();
    theCommunication.setConnected(false);
    command(cmdRebootDevice);
    // The count is asserted before last() is used, and the prompts are cleared between the two
    // halves so that it starts from 0 again.
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Not connected");
    EXPECT_EQ(testPrompt().last().style, wxOK | wxICON_EXCLAMATION);
    theCommunication.setConnected(true);
    testPrompt().clear();
    theCommunication.flags |= 0x01;
    command(cmdRebootDevice);
    ASSERT_EQ(testPrompt().count(), 1u) << "never \"Reboot device?\"";
    EXPECT_EQ(testPrompt().last().message, "Reboot is not supported in the Bootloader Mode.");
    // The operator ~ works on int, so the cast brings the mask back to one byte, 0xFE, which
    // clears bit 0 and keeps the other flags.
    theCommunication.flags &= uint8_t(~0x01);
}

TEST_F(eDeviceCommands, rebootSendsItemEightAndReconnectsOrSaysTheConnectionIsLost)
{
    start();
    // Item 8 is given one byte of data, the one the handler below reads as data[0].
    rig->device.shortItemSizes[0x08] = 1;
    eBytes rebootValues;
    bool comesBack = true;
    // comesBack is captured by reference, so one handler serves both outcomes: the test flips the
    // variable later without installing another.
    rig->device.onItem(0x08, [&](const uint8_t* data, size_t) {
        rebootValues.push_back(data[0]);
        if (comesBack)
            rig->device.reboot(100000);
        else
            rig->device.goSilent(true);
    });
    // Cancel: nothing sent.
    testPrompt().pushButton(wxCANCEL);
    command(cmdRebootDevice);
    EXPECT_EQ(testPrompt().last().message, "Reboot device?");
    EXPECT_EQ(testPrompt().last().style, wxOK | wxCANCEL | wxICON_QUESTION);
    EXPECT_TRUE(rebootValues.empty());

    // OK: the stream back on, connected again.
    testPrompt().clear();
    testPrompt().pushButton(wxOK);
    command(cmdRebootDevice);
    EXPECT_EQ(rebootValues, eBytes{1});
    // One prompt means the question alone: a reboot that succeeds reports nothing further.
    EXPECT_EQ(testPrompt().count(), 1u);
    EXPECT_TRUE(theCommunication.isConnected());
    // Asserted because the next two lines go through the pointer.
    ASSERT_NE(theCommunication.commThread(), nullptr);
    EXPECT_TRUE(theCommunication.commThread()->streamingEnabled);
    EXPECT_FALSE(theCommunication.commThread()->isExitRequested());

    // A device that stays silent: the connection is lost and the thread told to end.
    comesBack = false;
    testPrompt().clear();
    testPrompt().pushButton(wxOK);
    command(cmdRebootDevice);
    // The vector has been collecting since the start of the test, so the second 1 is the reboot
    // just confirmed.
    EXPECT_EQ(rebootValues, (eBytes{1, 1}));
    // The question comes first and the loss is reported after it, so last() is the report.
    ASSERT_EQ(testPrompt().count(), 2u);
    EXPECT_EQ(testPrompt().last().message, "Connection lost");
    EXPECT_EQ(testPrompt().last().style, wxOK | wxCENTRE);
    EXPECT_TRUE(theCommunication.commThread()->isExitRequested());
}

TEST_F(eDeviceCommands, setDeviceNameSendsTheNameFieldAndRenamesTheToolBarEntry)
{
    start();
    // Offline and in the bootloader: refused with their texts.
    theCommunication.setConnected(false);
    command(cmdSetDeviceName);
    EXPECT_EQ(testPrompt().last().message, "Not connected");
    theCommunication.setConnected(true);
    theCommunication.flags |= 0x01;
    command(cmdSetDeviceName);
    EXPECT_EQ(testPrompt().last().message, "Setting Device Name is not supported by Bootloader.");
    theCommunication.flags &= uint8_t(~0x01);
    testPrompt().clear();

    wxString offered;
    typeName(wxString::FromUTF8("W\xC3\xA4rme"), offered);
    command(cmdSetDeviceName);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().caption, "textEntry");
    // The box must open with the device's present name, read by typeName before it types the new
    // one.
    EXPECT_EQ(offered, "Bench device");
    std::vector<eBytes> names = itemsSeen(0xA6);
    ASSERT_EQ(names.size(), 1u);
    // The name goes out with one byte per character: the two UTF-8 bytes C3 A4 typed above become
    // the single byte E4.
    EXPECT_EQ(names[0], nameField({0x57, 0xE4, 0x72, 0x6D, 0x65}));
    EXPECT_EQ(frame->getDeviceToolBar()->label(0), wxString::FromUTF8("#1: W\xC3\xA4rme"));

    testPrompt().clear();
    typeName(wxString(), offered);
    command(cmdSetDeviceName);
    names = itemsSeen(0xA6);
    ASSERT_EQ(names.size(), 2u);
    // An empty name is not sent as 32 zeros, as padding would make it, but as 32 bytes of FF.
    EXPECT_EQ(names[1], eBytes(32, 0xFF));
}

TEST_F(eDeviceCommands, setRealTimeClockSendsTheLocalTimeInTenths)
{
    start();
    // Replaces the clock the command reads, so the bytes can be checked exactly; TearDown puts the
    // real one back.
    frameLocalTime = [] {
        // 950 ms at the last second of a year shows that tenths are cut off and not rounded: 950 /
        // 100 gives 9, where rounding up would carry into the next year.
        wxDateTime t(31, wxDateTime::Dec, 2024, 23, 59, 59, 950);
        return t;
    };
    command(cmdSetClock);
    const std::vector<eBytes> clocks = itemsSeen(0xA3);
    ASSERT_EQ(clocks.size(), 1u);
    // The year comes high byte first, 07 E8 = 7 * 256 + 232 = 2024, then month 12, day 31,
    // 23:59:59 and the tenths, 9.
    EXPECT_EQ(clocks[0], (eBytes{0x07, 0xE8, 0x0C, 0x1F, 0x17, 0x3B, 0x3B, 0x09}));
    EXPECT_EQ(testPrompt().count(), 0u);
    // The same frames as sim_bench logs them, reassembled and decoded by a peer of its own.
    std::string busLog;
    for (const eBusLogEntry& e : rig->bus.log()) {
        char head[40];
        // The mask keeps the 29 bits of a CAN identifier and drops any flag bits above them. Each
        // frame becomes one line: sender, identifier, length in brackets, then the data bytes.
        snprintf(head, sizeof head, "%-8s 0x%03X [%d]", e.sender == "SIMBUS" ? "adapter" : "bus",
                 unsigned(e.frame.id & 0x1FFFFFFFu), int(e.frame.length));
        busLog += head;
        for (int i = 0; i < e.frame.length && i < 8; ++i) {
            // Room for a space, two hexadecimal digits and the terminating zero.
            char b[4];
            snprintf(b, sizeof b, " %02X", unsigned(e.frame.data[i]));
            busLog += b;
        }
        busLog += "\n";
    }
    const std::string logPath = eTestEnv::freshFolder("clock-bus-log") + "/bus.log";
    eTestEnv::writeFile(logPath, busLog);
    std::string decoded;
    // The decoder works from the logged bus frames and not from appliedPayloads, so it also covers
    // how the item was split into frames. Its output is shown if it exits with anything but 0.
    ASSERT_EQ(eTestEnv::run("/usr/bin/python3 " + eTestEnv::sourceDir() + "/tests/peers/bus_log_packets.py --clock " +
                                logPath,
                            &decoded),
              0)
        << decoded;
    EXPECT_EQ(decoded, "2024-12-31 23:59:59.9\n");

    // Offline: said, nothing sent; refused by the device: said too.
    theCommunication.setConnected(false);
    command(cmdSetClock);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Not connected");
    theCommunication.setConnected(true);
    testPrompt().clear();
    // Refuses the clock item alone: 3 is the refusing answer here, and other payloads still get 2.
    rig->device.verdict = [](const uint8_t* payload, size_t) -> uint8_t { return payload[0] == 0xA3 ? 3 : 2; };
    command(cmdSetClock);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Setting the device clock failed.");
    rig->device.verdict = nullptr;
    // Still the one item from the first command: nothing was applied offline, and a refused item
    // does not reach appliedPayloads.
    EXPECT_EQ(itemsSeen(0xA3).size(), 1u);
}

TEST_F(eDeviceCommands, setDeviceFiveNeedsFiveDevices)
{
    start();
    // The timer's reconnection stays out of the way: only the commands switch devices here.
    theCommunication.commTimer()->Stop();
    // The extras differ in name, serial number and identifiers, so that they count as separate
    // devices, but share the bench device's firmware, so that switching to one raises no question
    // about another version.
    for (uint8_t i = 0; i < 4; ++i) {
        auto* extra = new eSimFullDevice("extra" + std::to_string(i), uint8_t(4 + i));
        extra->setName("Extra " + std::to_string(i));
        extra->setSerialBcd(0x20240010u + i);
        extra->setIdentifiers(0x1000u + i, 0x2000u + i);
        extra->firmware = rig->device.firmware;
        extras.push_back(extra);
    }
    // Found by the incremental enumeration, as the timer's device check adds them.
    for (size_t i = 0; i < 3; ++i)
        rig->bus.attach(*extras[i]);
    ASSERT_TRUE(theCommunication.enumAllDevices(true));
    // The bench's own device and three extras: index 4, which the fifth command selects, is one
    // past the end, so both the current device and the tool bar's slot must stay where they were.
    ASSERT_EQ(theCommunication.deviceCount(), 4);
    const int before = theCommunication.currentDeviceIndex();
    command(cmdSetDevice5);
    EXPECT_EQ(theCommunication.currentDeviceIndex(), before);
    EXPECT_EQ(frame->getDeviceToolBar()->currentSlot(), before);

    rig->bus.attach(*extras[3]);
    ASSERT_TRUE(theCommunication.enumAllDevices(true));
    ASSERT_EQ(theCommunication.deviceCount(), 5);
    testPrompt().clear();
    testPrompt().pushText("Extra three");  // a device the device manager does not know yet
    // Sent directly and not through command(), whose event pumping could let the restarted timer
    // fire before its period and the new index are checked.
    wxCommandEvent fifth(wxEVT_MENU, cmdSetDevice5);
    frame->GetEventHandler()->ProcessEvent(fifth);
    EXPECT_EQ(theCommunication.currentDeviceIndex(), 4);
    EXPECT_EQ(frame->getDeviceToolBar()->currentSlot(), 4);
    EXPECT_EQ(theCommunication.commTimer()->lastPeriod(), 50) << "restarted in its connected mode";
    theCommunication.commTimer()->Stop();
}

TEST_F(eDeviceCommands, encryptionChecksVersionsAsksAndWritesTheAddressBeforeTheKeyPhrase)
{
    start();
    theCommunication.setConnected(false);
    command(cmdEncryptDevice);
    EXPECT_EQ(testPrompt().last().message, "Not connected to device.");
    EXPECT_EQ(testPrompt().last().style, wxOK | wxICON_ERROR);
    theCommunication.setConnected(true);

    // Each row fails one check only: bootloader 9 comes with firmware 845, which is new enough,
    // and firmware 549 with bootloader 10, which is accepted. Firmware versions are in tenths, so
    // 549 is 54.9 and 550 is the required 55.0.
    const struct {
        uint8_t bootloader;
        int16_t firmware;
        const char* refusal;
    } refused[] = {
        {9, 845,
         "Bootloader version BL10 or later is required to program the encryption key.\nYour device has bootloader "
         "BL9, that is not supported."},
        {10, 549, "Firmware version 55.0 is required to program encryption."},
    };
    const uint8_t bootloader = theCommunication.bootloaderVersion;
    const int16_t firmware = theCommunication.firmwareVersion;
    const uint16_t deviceFirmware = rig->device.firmware;
    // The device reports them too: a reconnect by the timer reads them again. The rig is the
    // test's own, so the device needs no restoring.
    auto versions = [this](uint8_t bl, int16_t fw) {
        rig->device.bootloader = bl;
        rig->device.firmware = uint16_t(fw);
        theCommunication.bootloaderVersion = bl;
        theCommunication.firmwareVersion = fw;
    };
    for (const auto& c : refused) {
        testPrompt().clear();
        versions(c.bootloader, c.firmware);
        command(cmdEncryptDevice);
        ASSERT_EQ(testPrompt().count(), 1u) << c.refusal;
        EXPECT_EQ(testPrompt().last().message, c.refusal);
        EXPECT_EQ(testPrompt().last().style, wxOK | wxICON_ERROR);
    }

    // 55.0: the question, No as its default; No sends nothing.
    versions(10, 550);
    testPrompt().clear();
    testPrompt().pushButton(wxNO);
    command(cmdEncryptDevice);
    ASSERT_EQ(testPrompt().count(), 1u);
    // Copied, so the record does not depend on the prompt list, which is cleared further down.
    const ePromptRecord question = testPrompt().last();
    EXPECT_EQ(question.kind, "labelled");
    EXPECT_TRUE(question.message.StartsWith("You are about to encrypt your ZDX device.\n\nREMEMBER:\n"));
    EXPECT_TRUE(question.message.EndsWith("\n\nAre you sure to continue?"));
    ASSERT_EQ(question.choices.size(), 2u);
    EXPECT_EQ(question.choices[0], "Yes, encrypt the device");
    EXPECT_EQ(question.choices[1], "No");
    // Index 1 is the "No" choice; the style checked next has to agree with it.
    EXPECT_EQ(question.defaultButton, 1);
    EXPECT_NE(question.style & wxNO_DEFAULT, 0);
    EXPECT_TRUE(itemsSeen(0xB3).empty());

    // Yes with no address set: the default address, then the key phrase. The device's own
    // firmware from here on, so that a reconnect asks nothing of another version.
    versions(10, int16_t(deviceFirmware));
    testPrompt().clear();
    testPrompt().pushButton(wxYES);
    command(cmdEncryptDevice);
    std::vector<eBytes> addresses = itemsSeen(0xB3);
    ASSERT_EQ(addresses.size(), 1u);
    const std::string address(addresses[0].begin(), addresses[0].end());
    EXPECT_EQ(address, "http://www.zentravol.example/update/");
    // The order matters because the two items can fail separately: a refused address must stop the
    // command before the key phrase is sent.
    EXPECT_EQ(itemOrder({0xB3, 0xB2}), (std::vector<uint8_t>{0xB3, 0xB2}));
    ASSERT_EQ(itemsSeen(0xB2).size(), 1u);
    // 4608 is 0x1200, so this item needs both bytes of the length that itemsSeen decodes.
    EXPECT_EQ(itemsSeen(0xB2)[0].size(), 4608u);
    EXPECT_EQ(itemsSeen(0xB2)[0][4136], 1) << "the enable byte";
    EXPECT_TRUE(testPrompt().last().message.StartsWith("The device has been encrypted.\n\nPLEASE NOTE:"));
    theCommunication.updateConnectionStatus(true);

    // The settings' address; each refused step with its own text.
    g_userCipherContext.setUpdateUrl("http://updates.example/x/");
    const struct {
        uint8_t refusedItem;
        const char* message;
    } failures[] = {{0xB3, "Not able to program update URL."}, {0xB2, "Not able to program encryption keyphrase."}};
    for (const auto& f : failures) {
        // A refused packet counts as a lost stream until the timer connects again.
        theCommunication.setLogStreamLost(false);
        theCommunication.updateConnectionStatus(true);
        // Emptied on each pass, so the check after the loop sees only the last pass, in which the
        // address is accepted and the key phrase refused.
        rig->device.appliedPayloads.clear();
        const uint8_t code = f.refusedItem;
        // The code is captured by value, and only that item is refused; in the second pass the
        // address therefore gets through and the command reaches the key phrase.
        rig->device.verdict = [code](const uint8_t* payload, size_t) -> uint8_t { return payload[0] == code ? 3 : 2; };
        testPrompt().clear();
        testPrompt().pushButton(wxYES);
        command(cmdEncryptDevice);
        EXPECT_EQ(testPrompt().last().message, f.message);
        EXPECT_EQ(testPrompt().last().style, wxOK | wxICON_ERROR);
        rig->device.verdict = nullptr;
    }
    addresses = itemsSeen(0xB3);
    ASSERT_EQ(addresses.size(), 1u) << "the address stays programmed when the key phrase fails";
    EXPECT_EQ(std::string(addresses[0].begin(), addresses[0].end()), "http://updates.example/x/");
    theCommunication.bootloaderVersion = bootloader;
    theCommunication.firmwareVersion = firmware;
}

TEST_F(eDeviceCommands, captureWritesAPngOfTheActivePaneAndTheChangeLogOpensTheAddress)
{
    start();
    eRecordingPane* pane = dockRecordingPane();
    theChildrenManager.setActivePane(pane);
    const std::string png = documents + "/pane.png";
    testPrompt().pushText(wxString::FromUTF8(png));
    command(cmdCaptureChild);
    // Asserted first, so that pngcheck is run only on a file that exists. Its exit code 0 then
    // shows that the content is a valid PNG and not just a file of that name.
    ASSERT_TRUE(fs::exists(png));
    EXPECT_EQ(eTestEnv::run("pngcheck -q '" + png + "'"), 0);

    wxString opened;
    // Stands in for the browser: it records the address and reports success, so nothing is opened.
    // It refers to a local variable, and TearDown removes it.
    installBrowserLauncher([&](const wxString& address) {
        opened = address;
        return true;
    });
    command(cmdOnlineChangeLog);
    EXPECT_EQ(opened, "https://www.zentravol.example/KESTREL/changelog_KESTREL.html");
}

TEST_F(eDeviceCommands, resetTrackDataSaysNotConnectedOfflineAndOtherwiseSendsItemAFWithFF)
{
    start();
    theCommunication.setConnected(false);
    command(cmdResetTrack);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Not connected");
    EXPECT_EQ(testPrompt().last().style, wxOK | wxCENTRE);
    EXPECT_TRUE(itemsSeen(0xAF).empty());

    theCommunication.setConnected(true);
    testPrompt().clear();
    command(cmdResetTrack);
    EXPECT_EQ(testPrompt().count(), 0u);
    // Comparing the whole list checks three things at once: one item, one data byte, and its
    // value.
    EXPECT_EQ(itemsSeen(0xAF), std::vector<eBytes>{eBytes{0xFF}});

    // A device that refuses the packet: said, not passed over.
    rig->device.verdict = [](const uint8_t*, size_t) { return uint8_t(3); };
    command(cmdResetTrack);
    rig->device.verdict = nullptr;
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().style, wxOK | wxICON_ERROR);
}

TEST_F(eDeviceCommands, supervisorModeRebuildsThePanesOnlyOnceItIsOn)
{
    start();
    eRecordingPane* pane = dockRecordingPane();
    EXPECT_EQ(frame->supervisorMenuItem(), nullptr) << "the delivered build offers no item";

    // The delivered service unlocks nothing: the panes stay untouched.
    const int before = pane->rebuilds;
    command(cmdSupervisor);
    EXPECT_EQ(pane->rebuilds, before);

    // With the mode on after the request.
    supervisorMode = true;
    command(cmdSupervisor);
    // Switched off before the check: the variable lives outside the fixture, and TearDown does not
    // reset it.
    supervisorMode = false;
    EXPECT_GT(pane->rebuilds, before);
}

TEST_F(eDeviceCommands, setDeviceKeepsEachDevicesConfigurationAndProjectPath)
{
    start();
    theCommunication.commTimer()->Stop();
    auto* second = new eSimFullDevice("second", 4);
    second->setName("Rear");
    second->setSerialBcd(0x20240020u);
    second->setIdentifiers(0x3000u, 0x4000u);
    second->firmware = rig->device.firmware;
    extras.push_back(second);
    rig->bus.attach(*second);
    ASSERT_TRUE(theCommunication.enumAllDevices(true));
    ASSERT_EQ(theCommunication.deviceCount(), 2);
    const int first = theCommunication.currentDeviceIndex();
    // With two devices the indexes are 0 and 1, so this gives the other one whichever is current.
    const int other = 1 - first;
    // The first device's own work: a changed byte and its project.
    g_memoryMap.working().bytes[0x200] ^= 0x5A;
    const uint8_t changed = g_memoryMap.working().bytes[0x200];
    g_memoryMap.setProjectPath("/projects/front.kvq");

    testPrompt().pushText("Rear unit");  // the device manager names the new device
    // The device commands have consecutive identifiers, so adding an index to the first one
    // selects that device.
    command(cmdSetDevice1 + other);
    ASSERT_EQ(theCommunication.currentDeviceIndex(), other);
    EXPECT_EQ(g_memoryMap.projectPath, "") << "the other device holds no project yet";
    // Shows that the working bytes were exchanged along with the project path; the first device's
    // edit must not appear under the second.
    EXPECT_NE(g_memoryMap.working().bytes[0x200], changed);

    testPrompt().clear();
    // No name is queued this time: the first device is already known, so going back to it has to
    // work without an answer. Both the path and the edited byte must return.
    command(cmdSetDevice1 + first);
    ASSERT_EQ(theCommunication.currentDeviceIndex(), first);
    EXPECT_EQ(g_memoryMap.projectPath, "/projects/front.kvq");
    EXPECT_EQ(g_memoryMap.working().bytes[0x200], changed);
    theCommunication.commTimer()->Stop();
}
