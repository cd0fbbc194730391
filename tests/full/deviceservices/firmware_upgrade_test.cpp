// The firmware upgrade procedure on the simulated device and its bootloader, in virtual time:
// the version gates, the work secured before the switch, the bootloader command, the selects
// until the bootloader answers, the pages, the end item and the new firmware; and on every
// path after the lock the same closing steps.
#include "full/deviceservices/firmware_upgrader.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/element_kinds_fixture.h"
#include "model/compact/maker_server.h"
#include "core/comm_thread.h"
#include "core/device_manager.h"
#include "platform/folders.h"
#include "support/core/firmware_file_builder.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_bootloader.h"
#include "support/log_capture.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

const eFamilyBuild kvqFamily{true, false, false};
const eFamilyBuild zdxFamily{false, true, false};
const eFamilyBuild jqtFamily{false, false, true};

// Records what the upgrade asks of the frame, and whether the thread was paused meanwhile.
struct eRecordingUpgradeHost : eIUpgradeHost {
    explicit eRecordingUpgradeHost(eCommunication& c) : comm(c) {}
    wxWindow* frame() override { return nullptr; }
    void clearUndo() override { calls.push_back("clearUndo"); }
    void showUpgradePane() override
    {
        calls.push_back("pane");
        pausedDuring = comm.commThread() && comm.commThread()->IsPaused();
    }
    bool saveDesktops(const wxString& path) override
    {
        calls.push_back("saveDesktops " + path.ToStdString());
        return true;
    }
    void setConfigurationVersion(uint16_t version, uint8_t minor) override
    {
        calls.push_back("version " + std::to_string(version) + "." + std::to_string(minor));
    }
    void loadDesktops(const wxString& path) override { calls.push_back("loadDesktops " + path.ToStdString()); }
    void showVersionPanes() override { calls.push_back("versionPanes"); }
    void repaint() override { ++repaints; }

    eCommunication& comm;
    std::vector<std::string> calls;
    bool pausedDuring = false;
    int repaints = 0;
};

class FirmwareUpgrade : public ElementKinds {
protected:
    void SetUp() override
    {
        ElementKinds::SetUp();
        loadShipped();
        eMemoryMap& m = g_memoryMap;
        // Within the KVQ areas of version 84.
        m.variableQuota = 0x7000;
        m.tablesQuota = 0x4000;
        m.namesQuota = 0x1000;
        m.working().textureBankSize = 0;
        m.clearLogFrequencies();
        m.setProjectPath("/somewhere/car.kvq");
        folder = eTestEnv::freshFolder("upgrade");
        eFirmwareFileBuilder f;
        f.architecture = 2;
        f.firmwareVersion = 845;
        f.image = eFirmwareFileBuilder::pattern(1500);
        file = folder + "/KESTREL_84_5.bin";
        f.writeTo(file);
        rig.comm.initialize(&rig.view);
        ASSERT_TRUE(rig.connect());
        rig.comm.setConnected(true);
        theDeviceManager.clear();
        theDeviceManager.addDevice({"12345673", "Bench car", ""});
        theDeviceManager.checkDevice("12345673");
        deviceFolder = eFolders::perUserFolder().ToStdString() + "/Bench car/";
        wxFileName::Rmdir(deviceFolder, wxPATH_RMDIR_RECURSIVE);
        installUpgradeHost(&host);
        upgrader.family = kvqFamily;
        upgrader.configurationVersion = 84;
    }
    void TearDown() override
    {
        installUpgradeHost(nullptr);
        rig.comm.close();
        theDeviceManager.clear();
        ElementKinds::TearDown();
    }
    bool upgrade(bool withThread = true)
    {
        if (withThread)
            EXPECT_TRUE(rig.comm.startCommThread());
        rig.bus.clearLog();
        flushesBefore = rig.adapter.flushes;
        startMs = rig.nowMs();
        return upgrader.upgradeFirmware2(rig.comm, rig.transport, *rig.comm.currentDeviceRecord(),
                                         wxString::FromUTF8(file), nullptr);
    }
    // The closing steps ran: lock free, thread running, two flushes, desktops reloaded.
    void expectClosed()
    {
        eCommThread* thread = rig.comm.commThread();
        ASSERT_NE(thread, nullptr);
        EXPECT_FALSE(thread->IsPaused());
        auto other = std::async(std::launch::async, [this] {
            rig.comm.lock();
            rig.comm.unlock();
        });
        EXPECT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the adapter lock is free";
        EXPECT_EQ(rig.adapter.flushes - flushesBefore, 2);
        ASSERT_FALSE(host.calls.empty());
        EXPECT_EQ(host.calls.back(), "loadDesktops " + deviceFolder + "desktops.kvqlayout");
    }
    int count(uint32_t id, std::initializer_list<uint8_t> start) const
    {
        int n = 0;
        for (const eSimFrame& f : rig.sent())
            if (f.id == id && std::equal(start.begin(), start.end(), f.data))
                ++n;
        return n;
    }
    std::vector<std::string> filesIn(const std::string& path) const
    {
        std::vector<std::string> out;
        wxArrayString names;
        wxDir::GetAllFiles(wxString::FromUTF8(path), &names, "*.kvq", wxDIR_FILES);
        for (const wxString& n : names)
            out.push_back(n.ToStdString());
        return out;
    }

    eFullDeviceRig rig;
    eSimBootloader boot{rig.device};
    eRecordingUpgradeHost host{rig.comm};
    eFirmwareUpgrader upgrader;
    std::string folder, file, deviceFolder;
    int flushesBefore = 0;
    uint64_t startMs = 0;
};

TEST_F(FirmwareUpgrade, GoesThroughTheBootloaderAndComesBackOnTheNewFirmware)
{
    rig.device.firmware = 801;
    boot.firmwareAfter = 845;
    boot.restartUs = 700000;
    ASSERT_TRUE(upgrade());

    const std::vector<eSimFrame> sent = rig.sent();
    ASSERT_FALSE(sent.empty());
    // The bootloader command is the first frame, on the packet identifier.
    EXPECT_EQ(sent[0].id, 0x012u);
    EXPECT_EQ(std::vector<uint8_t>(sent[0].data, sent[0].data + sent[0].length),
              (std::vector<uint8_t>{0x03, 0x00, 0x00, 0x00}));
    EXPECT_EQ(boot.bootloaderEntries, 1);
    EXPECT_EQ(boot.restarts, 1);
    // The device is down for 700 ms at each restart: several selects before it answers.
    EXPECT_GE(count(0x012, {0xF3}), 6);
    EXPECT_EQ(boot.pages.size(), 3u + 0x70 + 0x40 + 4 + 0x10);
    EXPECT_EQ(rig.comm.firmwareVersion, 845);
    EXPECT_FALSE(rig.comm.flags & 1);
    std::vector<uint8_t> text = eFirmwareFileBuilder::pattern(1500);
    text.resize(1536, 0xFF);
    EXPECT_TRUE(std::equal(text.begin(), text.end(), boot.text.begin()));

    EXPECT_TRUE(host.pausedDuring);
    EXPECT_EQ(host.repaints, 3);
    const std::vector<std::string> expectedCalls = {"clearUndo",
                                                    "pane",
                                                    "saveDesktops " + deviceFolder + "desktops.kvqlayout",
                                                    "version 84.5",
                                                    "versionPanes",
                                                    "loadDesktops " + deviceFolder + "desktops.kvqlayout"};
    EXPECT_EQ(host.calls, expectedCalls);
    expectClosed();

    // The work was saved twice, both archives whole; the project keeps its path.
    const std::string temporary = eFolders::perUserFolder().ToStdString() + "/tempProject.kvq";
    EXPECT_EQ(eTestEnv::run("unzip -tq '" + temporary + "'"), 0);
    const std::vector<std::string> backups = filesIn(deviceFolder);
    ASSERT_EQ(backups.size(), 1u);
    const std::string name = backups[0].substr(deviceFolder.size());
    EXPECT_EQ(name.size(), std::string("20261219_1510_42_FIRMWARE_UPGRADE.kvq").size()) << name;
    EXPECT_NE(name.find("_FIRMWARE_UPGRADE.kvq"), std::string::npos) << name;
    EXPECT_EQ(eTestEnv::run("unzip -tq '" + backups[0] + "'"), 0);
    EXPECT_EQ(g_memoryMap.projectPath, "/somewhere/car.kvq");
    EXPECT_EQ(theDeviceManager.list()[0].upgradePromptDesk, "84.5");
}

TEST_F(FirmwareUpgrade, InBootloaderModeNothingIsSavedAndTheProjectPathIsEmpty)
{
    rig.device.deviceFlags = 0x01;
    boot.inBootloader = true;
    ASSERT_TRUE(rig.connect());
    ASSERT_TRUE(rig.comm.flags & 1);
    ASSERT_TRUE(upgrade());
    EXPECT_TRUE(filesIn(deviceFolder).empty());
    EXPECT_EQ(g_memoryMap.projectPath, "");
    EXPECT_EQ(host.calls[2], "saveDesktops " + deviceFolder + "desktops.kvqlayout");
    EXPECT_EQ(boot.restarts, 1);
}

TEST_F(FirmwareUpgrade, FailuresAfterTheLockAllCloseTheSameWay)
{
    struct Case {
        const char* what;
        std::function<void(eFullDeviceRig&, eSimBootloader&)> arrange;
        const char* trace;
        int bootloaderEntries;
        int pages;  // page items the bootloader took
        int ends;
    };
    const Case cases[] = {
        {"bootloader command refused", [](eFullDeviceRig& r, eSimBootloader&) { r.adapter.refuseFrame(1); },
         "Could not send gotoBootLoader message.\n", 0, 0, 0},
        {"no bootloader answer", [](eFullDeviceRig&, eSimBootloader& b) { b.silentAfterCommand = true; },
         "Can't connect to the bootloader\n", 1, 0, 0},
        {"a page refused", [](eFullDeviceRig& r, eSimBootloader&) { r.device.refusePacketNth = 2; },
         "FirmwareUpgrade: upgrade worker failed\n", 1, 1, 0},
        {"no answer after the end item", [](eFullDeviceRig&, eSimBootloader& b) { b.staysDown = true; },
         "Can't connect to the new firmware\n", 1, 199, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eFullDeviceRig r;
        eSimBootloader b{r.device};
        eRecordingUpgradeHost h{r.comm};
        installUpgradeHost(&h);
        r.comm.initialize(&r.view);
        ASSERT_TRUE(r.connect());
        r.comm.setConnected(true);
        ASSERT_TRUE(r.comm.startCommThread());
        c.arrange(r, b);
        testPrompt().clear();
        if (c.bootloaderEntries == 0)
            testPrompt().pushButton(wxOK);
        eTraceCapture trace;
        eLogCapture log;
        const int flushes = r.adapter.flushes;
        const uint64_t start = r.nowMs();
        r.bus.clearLog();
        EXPECT_FALSE(upgrader.upgradeFirmware2(r.comm, r.transport, *r.comm.currentDeviceRecord(),
                                               wxString::FromUTF8(file), nullptr));
        EXPECT_NE(trace.text().find(c.trace), std::string::npos) << trace.text();
        bool updatedLogged = false;
        for (const auto& record : log.records)
            updatedLogged = updatedLogged || record.second == "Firmware updated.";
        // Logged once programming ran, also when it failed.
        EXPECT_EQ(updatedLogged, c.pages > 0);
        EXPECT_EQ(b.bootloaderEntries, c.bootloaderEntries);
        EXPECT_EQ(int(b.pages.size()), c.pages);
        EXPECT_EQ(b.restarts, c.ends);
        if (c.bootloaderEntries == 0)
            EXPECT_EQ(promptMessages(), std::vector<wxString>{"Could not send gotoBootLoader message."});
        if (std::string(c.what) == "no bootloader answer") {
            // 40 attempts, 100 ms for the reply and 50 ms apart: 6 s.
            std::vector<uint64_t> selects;
            for (const eBusLogEntry& e : r.bus.framesFrom("SIMBUS"))
                if (e.frame.id == 0x012 && e.frame.length == 8 && (e.frame.data[0] & 0xF0) == 0xF0)
                    selects.push_back(e.timeUs);
            ASSERT_EQ(selects.size(), 40u);
            EXPECT_GE(selects.back() - selects.front(), 39u * 150000u);
            EXPECT_GE(r.nowMs() - start, 300u + 6000u);
        }
        // Closing steps.
        EXPECT_FALSE(r.comm.commThread()->IsPaused());
        auto other = std::async(std::launch::async, [&r] {
            r.comm.lock();
            r.comm.unlock();
        });
        EXPECT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(r.adapter.flushes - flushes, 2);
        EXPECT_EQ(h.calls.back(), "loadDesktops " + deviceFolder + "desktops.kvqlayout");
        installUpgradeHost(&host);
        r.comm.close();
    }
}

// Every check that can refuse runs before the first frame: an image that does not fit its
// flash area leaves the device running its firmware, and the refusal is its own message.
TEST_F(FirmwareUpgrade, AnImageThatDoesNotFitIsRefusedBeforeTheDeviceLeavesItsFirmware)
{
    const struct {
        const char* what;
        eFamilyBuild family;
        uint32_t variableQuota;
        size_t imageBytes;
        const char* begins;
        const char* ends;
    } cases[] = {
        {"variables of 19,232 bytes for 12,288", jqtFamily, 19232, 1500, "The variables image (",
         " bytes, room 19232 bytes) does not fit its flash area of 12288 bytes."},
        {"tables of 16,384 bytes for 12,288", zdxFamily, 0x7000, 1500, "The tables image (",
         " bytes, room 16384 bytes) does not fit its flash area of 12288 bytes."},
    };
    bool threadStarted = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        upgrader.family = c.family;
        g_memoryMap.variableQuota = c.variableQuota;
        eFirmwareFileBuilder f;
        f.architecture = 2;
        f.firmwareVersion = 845;
        f.image = eFirmwareFileBuilder::pattern(c.imageBytes);
        f.writeTo(file);
        const uint16_t firmwareBefore = rig.device.firmware;
        testPrompt().clear();
        eTraceCapture trace;
        EXPECT_FALSE(upgrade(!threadStarted));
        threadStarted = true;
        const std::vector<wxString> said = promptMessages();
        ASSERT_EQ(said.size(), 1u) << trace.text();
        EXPECT_TRUE(said[0].StartsWith(c.begins) && said[0].EndsWith(c.ends)) << said[0];
        EXPECT_EQ(count(0x012, {0x03, 0x00, 0x00, 0x00}), 0) << "no bootloader command";
        EXPECT_EQ(boot.bootloaderEntries, 0);
        EXPECT_TRUE(boot.pages.empty());
        EXPECT_EQ(rig.device.firmware, firmwareBefore);
        EXPECT_FALSE(rig.comm.flags & 1);
        EXPECT_FALSE(upgrader.deviceAddressed) << "nothing reached the device";
        expectClosed();
        host.calls.clear();
    }
}

// Without a family nothing is asked: the refusal comes before the file dialog. A finished
// upgrade says so, and the project keeps its name and its path.
TEST_F(FirmwareUpgrade, PlatformRefusalFirstAndASuccessThatIsSaid)
{
    upgrader.family = eFamilyBuild{};
    testPrompt().clear();
    rig.bus.clearLog();
    EXPECT_FALSE(upgrader.upgradeFirmware(rig.comm, rig.transport, *rig.comm.currentDeviceRecord(), nullptr, ""));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().kind, "message");
    EXPECT_EQ(testPrompt().last().message, "This platform does not support firmware upgrade.");
    EXPECT_TRUE(rig.sent().empty());

    upgrader.family = kvqFamily;
    g_memoryMap.setProjectName("car");
    ASSERT_EQ(g_memoryMap.getProjectName(), "car") << "the definition has a project name";
    rig.device.firmware = 801;
    boot.firmwareAfter = 845;
    ASSERT_TRUE(rig.comm.startCommThread());
    testPrompt().clear();
    ASSERT_TRUE(upgrader.upgradeFirmware(rig.comm, rig.transport, *rig.comm.currentDeviceRecord(), nullptr,
                                         wxString::FromUTF8(file)));
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Firmware upgrade finished: KESTREL runs firmware v84.5."});
    EXPECT_EQ(g_memoryMap.getProjectName(), "car");
    EXPECT_EQ(g_memoryMap.projectPath, "/somewhere/car.kvq");
}

TEST_F(FirmwareUpgrade, AFailedProjectSaveStopsBeforeTheSwitch)
{
    // The per-user folder cannot take the temporary project: a folder of that name is there.
    const std::string temporary = eFolders::perUserFolder().ToStdString() + "/tempProject.kvq";
    wxRemoveFile(temporary);
    ASSERT_TRUE(wxMkdir(temporary));
    testPrompt().pushButton(wxOK);
    EXPECT_FALSE(upgrade());
    wxRmdir(temporary);
    EXPECT_EQ(promptMessages().size(), 1u);
    EXPECT_EQ(boot.bootloaderEntries, 0);
    EXPECT_TRUE(rig.sent().empty() || count(0x012, {0x03, 0x00, 0x00, 0x00}) == 0);
    for (const std::string& call : host.calls)
        EXPECT_EQ(call.find("version"), std::string::npos) << call;
    EXPECT_EQ(g_memoryMap.projectPath, "/somewhere/car.kvq");
    expectClosed();
}

struct GateCase {
    const char* what;
    eFamilyBuild family;
    uint16_t version;
    uint8_t bootloader, flags, variant;
    const char* message;  // empty: accepted without a message
};

class VersionGates : public FirmwareUpgrade, public ::testing::WithParamInterface<GateCase> {};

TEST_P(VersionGates, FirstRuleThatRefusesShowsItsMessage)
{
    const GateCase& c = GetParam();
    setMakerServerAddress("http://maker.test/");
    upgrader.family = c.family;
    upgrader.version = c.version;
    rig.comm.bootloaderVersion = c.bootloader;
    rig.comm.flags = c.flags;
    rig.comm.variant = c.variant;
    const bool refused = std::string(c.message).size() > 0;
    if (refused)
        testPrompt().pushButton(wxOK);
    EXPECT_EQ(upgrader.checkVersionGates(rig.comm), !refused);
    std::vector<wxString> expected;
    if (refused)
        expected.push_back(wxString::FromUTF8(c.message));
    EXPECT_EQ(promptMessages(), expected);
    setMakerServerAddress("");
}

INSTANTIATE_TEST_SUITE_P(
    Table, VersionGates,
    ::testing::Values(
        GateCase{"newer", kvqFamily, 85, 7, 0, 0,
                 "Firmware v85 is not supported by this software.\nDownload latest software version from "
                 "http://maker.test/"},
        GateCase{"bootloaderZdx", zdxFamily, 52, 10, 0, 0,
                 "Your device has bootloader BL10, that requires firmware v53.0 or later."},
        GateCase{"bootloaderZdxNew", zdxFamily, 53, 10, 0, 0, ""},
        GateCase{"bootloaderKvq", kvqFamily, 84, 12, 0, 0,
                 "Your device has bootloader BL12, that is not supported by this software.\nDownload latest "
                 "software version from http://maker.test/"},
        GateCase{"asVariant", kvqFamily, 51, 7, 0, 1, "Your KVQ-16 AS requires firmware v52.3 or later."},
        GateCase{"asVariantNew", kvqFamily, 52, 7, 0, 1, ""},
        GateCase{"hw3", kvqFamily, 30, 7, 0x08, 0,
                 "Your KVQ-16 hardware version is HW3.\nIt requires firmware v31.0 or later."},
        GateCase{"hw2", kvqFamily, 30, 7, 0x04, 0, ""},
        GateCase{"projectFits", kvqFamily, 84, 7, 0, 0, ""}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.what); });

} // namespace
