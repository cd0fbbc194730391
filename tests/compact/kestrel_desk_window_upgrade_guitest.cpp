// The window's firmware upgrade on the simulated bus with the bootloader device: the wizard
// run through the prompt service with a local file, the order of the exchanges, the refusals.
#include "compact/kd_upgrade_wizard.h"
#include "compact/kestrel_desk_window.h"
#include "model/compact/maker_server.h"
#include "foundation/icon_registry.h"
#include "support/compact/kd_descriptor_builder.h"
#include "support/compact/kd_test_bus.h"
#include "support/compact/sim_bench_devices.h"
#include "support/compact/sim_upgradable_device.h"
#include "support/compact/kd_upgrade_helpers.h"
#include "support/core/firmware_file_builder.h"
#include "support/prompt_records.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include <algorithm>

namespace {

// Upgrades a simulated device that has a bootloader and checks the requests it gets, the pages it
// stores, the boxes shown and the device's row in the list. SetUp prepares the device and a
// matching firmware file, onlineWindow attaches the device and builds the window, and the wizard's
// answer is queued before the click, because the click returns only when the upgrade is over. A
// good run goes from the file check through the verification block and the switch to the
// bootloader to the pages. The other tests stop it at one of these points and check that nothing
// beyond it was sent. The last test repeats the run for the bench's logger without the fixture.
std::vector<uint8_t> padded(std::vector<uint8_t> image, size_t pageSize)
{
    // Rounds up to whole pages: 1000 bytes with pages of 256 give 1255 / 256 = 4 pages, so 1024
    // bytes, the last 24 being 0xFF. A length that is already a multiple stays as it is.
    image.resize((image.size() + pageSize - 1) / pageSize * pageSize, 0xFF);
    return image;
}

class eKDWindowUpgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        theIconRegistry.registerAll();
        testBus.communication->setSpeedAll(1);
        // This choice is remembered outside the window and would carry over from test to test. The
        // tests use a local file, so it is off here and on again in TearDown.
        eKDUpgradeWizard::setRememberedWebSource(false);
        kdPrepareUpgrade(sim, file, 1000);
        // Written once here; a test that changes the builder afterwards has to write the file
        // again.
        file.writeTo(path);
    }
    void TearDown() override
    {
        // The window goes while the bus and the device it uses are still there.
        window.reset();
        eTestEnv::pumpEvents(10);
        testBus.clock.clock.advanceMs(10000);
        eKDUpgradeWizard::setRememberedWebSource(true);
    }
    eKestrelDeskWindow& onlineWindow()
    {
        // Each call attaches the device, so a test that calls this in a loop detaches it at the
        // end of each pass.
        testBus.attach(sim);
        window = std::make_unique<eKestrelDeskWindow>(nullptr, "2.5", *testBus.communication);
        bool offline = false;
        window->build(false, offline, 1);
        // Forgets the boxes and requests of the enumeration, so the logs start with the upgrade.
        testPrompt().clear();
        sim.requests.clear();
        return *window;
    }
    // The wizard, shown for real, goes to its last page with the local file and starts.
    void answerWizardWith(const std::string& file) { answerUpgradeWizardWith(file); }
    // The request codes in the order received. Selecting the device adds none, which is why a
    // refusal right after the select can expect an empty list.
    std::vector<uint8_t> codes() const
    {
        std::vector<uint8_t> out;
        for (const eSimRequest& r : sim.requests)
            out.push_back(r.code);
        return out;
    }
    std::vector<wxString> messages() const { return promptMessages(); }
    size_t wizards() const { return promptCount("modal"); }
    // Sends the event of the Upgrade button, 8219, straight to the window. The whole upgrade,
    // wizard included, runs inside ProcessEvent.
    void clickUpgrade()
    {
        wxCommandEvent click(wxEVT_BUTTON, 8219);
        window->GetEventHandler()->ProcessEvent(click);
    }

    eKDTestBus testBus;
    eSimUpgradableDevice sim{"kd", 1};
    eFirmwareFileBuilder file;
    std::string path = eTestEnv::freshFolder("fw") + "/KESTREL_53_2.bin";
    std::unique_ptr<eKestrelDeskWindow> window;
};

} // namespace

TEST_F(eKDWindowUpgrade, fromFirmwareThroughTheBootloaderToTheNewFirmware)
{
    eKestrelDeskWindow& w = onlineWindow();
    ASSERT_EQ(w.getDevices().size(), 1u);
    answerWizardWith(path);
    // Started after the window is built, so it holds the upgrade's lines only.
    eTraceCapture trace;
    clickUpgrade();
    EXPECT_EQ(wizards(), 1u);
    EXPECT_TRUE(messages().empty());
    const std::vector<uint8_t> all = codes();
    // Verification block (16 bytes), bootloader, its short descriptor, four pages, the end.
    const std::vector<uint8_t> head = {0xF8, 0xF0, 0xF1, 0x90, 0x90, 0x90, 0x90, 0x01};
    // ASSERT, since begin() + 8 below would run past the end of a shorter list.
    ASSERT_GE(all.size(), head.size());
    EXPECT_EQ(std::vector<uint8_t>(all.begin(), all.begin() + 8), head);
    EXPECT_EQ(sim.requests[0].body.size(), 16u);
    // 1000 bytes make four pages, numbered from 0 and sent in order.
    EXPECT_EQ(sim.pageNumbers, (std::vector<uint16_t>{0, 1, 2, 3}));
    EXPECT_EQ(sim.flash, padded(file.image, 256));
    // State 8 is the running new firmware; a device that is in its bootloader shows 5.
    EXPECT_EQ(w.getDevices()[0]->state, 8);
    EXPECT_EQ(w.deviceList()->GetItemText(0, 3), "FW 53.2");
    EXPECT_EQ(w.deviceList()->GetItemText(0, 4), "BL3");
    EXPECT_NE(trace.text().find("Upgrading: 1 / 1\n"), std::string::npos);
    EXPECT_NE(trace.text().find("upgrade took: "), std::string::npos);
    // The identifier filter is open again after the upgrade.
    EXPECT_EQ(testBus.adapter.acceptedTo(), 0xFFFFFFFFu);
}

TEST_F(eKDWindowUpgrade, aDeviceWithoutFirmwareIsProgrammedFromTheQuestion)
{
    // Comes before the window is built, so the enumeration already finds the device in its
    // bootloader.
    sim.startInBootloader();
    eKestrelDeskWindow& w = onlineWindow();
    ASSERT_EQ(w.getDevices().size(), 1u);
    ASSERT_EQ(w.getDevices()[0]->state, 5);
    // Answers are used in the order queued: OK for the question about the missing firmware, then
    // the wizard.
    testPrompt().pushButton(wxOK);
    answerWizardWith(path);
    wxString status;
    // Selecting the device is enough to start the installation; Upgrade is not clicked.
    EXPECT_TRUE(w.selectDevice(0, true, true, status, 50));
    const std::vector<uint8_t> all = codes();
    // The device is in the bootloader already, so neither the verification block nor the switch is
    // sent.
    EXPECT_EQ(std::count(all.begin(), all.end(), 0xF8), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), 0xF0), 0);
    EXPECT_EQ(sim.flash, padded(file.image, 256));
    EXPECT_EQ(w.getDevices()[0]->state, 8);
}

TEST_F(eKDWindowUpgrade, aVerificationSizeOfZeroSendsNoVerificationBlock)
{
    // Replaced before the window is built, which reads the size from this descriptor.
    sim.descriptor = kdSampleDescriptor(false).upgradable().verificationBlockSize(0).build();
    onlineWindow();
    answerWizardWith(path);
    clickUpgrade();
    const std::vector<uint8_t> all = codes();
    EXPECT_EQ(std::count(all.begin(), all.end(), 0xF8), 0);
    // The upgrade still runs to the end; only the 0xF8 request is left out.
    EXPECT_EQ(sim.flash, padded(file.image, 256));
}

// Bit 7 of the descriptor's architecture byte: the device takes packages. The wizard asks for
// a ".package" and one of architecture 0x82 is programmed.
TEST_F(eKDWindowUpgrade, aPackageDeviceIsProgrammedFromAPackageFile)
{
    sim.descriptor = kdSampleDescriptor(false).upgradable().verificationBlockSize(16).architecture(0x82).build();
    // Rebuilt because the descriptor has changed and the image has to fit it.
    sim.variables = kdDefaultImage(sim.descriptor);
    // The file must carry the same architecture byte as the device, bit 7 included.
    file.architecture = 0x82;
    const std::string package = eTestEnv::freshFolder("package") + "/KESTREL_53_2.package";
    file.writeTo(package);
    eKestrelDeskWindow& w = onlineWindow();
    answerWizardWith(package);
    clickUpgrade();
    EXPECT_TRUE(messages().empty());
    std::vector<ePromptRecord> files;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind == "file")
            files.push_back(r);
    ASSERT_EQ(files.size(), 1u);
    // For a file prompt the record keeps the title as message and the file filter as caption.
    EXPECT_EQ(files[0].message, "Select package");
    EXPECT_EQ(files[0].caption, "Package file (*.package)|*.package");
    EXPECT_EQ(sim.pageNumbers, (std::vector<uint16_t>{0, 1, 2, 3}));
    EXPECT_EQ(sim.flash, padded(file.image, 256));
    EXPECT_EQ(w.getDevices()[0]->state, 8);

    // A firmware image (architecture 0x02) is not a package: refused before anything is sent.
    testPrompt().clear();
    sim.requests.clear();
    // Emptied so that a flash still empty at the end shows that nothing was programmed the second
    // time.
    sim.flash.clear();
    // 0x02 differs from the device's 0x82 in bit 7 only. The name still ends in ".package", so the
    // refusal comes from the content.
    file.architecture = 0x02;
    file.writeTo(package);
    answerWizardWith(package);
    clickUpgrade();
    EXPECT_EQ(messages(), (std::vector<wxString>{"This firmware is not compatible with such device (arch mismatch)."}));
    EXPECT_TRUE(codes().empty());
    EXPECT_TRUE(sim.flash.empty());
}

TEST_F(eKDWindowUpgrade, refusalsBeforeTheSwitchLeaveTheFirmwareRunning)
{
    struct eCase {
        const char* name;
        std::function<void(eSimUpgradableDevice&)> arrange;
        bool wizard;
        std::vector<wxString> boxes;
    };
    const std::vector<eCase> cases = {
        {"not upgradable",
         [](eSimUpgradableDevice& d) { d.descriptor = kdSampleDescriptor(false).upgradable(false).build(); }, false,
         {"Firmware upgrade is NOT supported by this device."}},
        {"no bootloader", [](eSimUpgradableDevice& d) { d.versionFrame[1] = 0xFF; }, false,
         {"Device does not contain the bootloader.\nPlease ask technical support for help."}},
        {"verification refused",
         [](eSimUpgradableDevice& d) { d.acceptedVerification = std::vector<uint8_t>(16, 0xAB); }, true,
         {"Failed to upgrade the device.\n(Verification failed.)"}},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand because all cases share one fixture object; it prepares the device and
        // the file again for each pass.
        SetUp();
        // Before the window is built, so the enumeration already sees the changed device.
        c.arrange(sim);
        onlineWindow();
        // Queued only where the wizard is expected. The first two refusals come before it; the
        // verification is refused by the device after it.
        if (c.wizard)
            answerWizardWith(path);
        clickUpgrade();
        EXPECT_EQ(messages(), c.boxes);
        EXPECT_EQ(wizards(), c.wizard ? 1u : 0u);
        EXPECT_TRUE(sim.pageNumbers.empty());
        // In all three cases the device never left its firmware.
        EXPECT_FALSE(sim.inBootloader);
        window.reset();
        testBus.bus.detach(sim);
        // Takes back what the cases changed by hand: 3 is a bootloader version again, where 0xFF
        // stood for none, and any verification block is accepted.
        sim.versionFrame[1] = 3;
        sim.acceptedVerification.reset();
        testPrompt().clear();
    }
}

TEST_F(eKDWindowUpgrade, aDeviceThatDoesNotAnswerTheSelectIsDisconnected)
{
    onlineWindow();
    // Only after the window is built, so the device is in the list and falls silent for the select
    // alone.
    sim.answerSetDevice = false;
    clickUpgrade();
    EXPECT_EQ(messages(), (std::vector<wxString>{"Device disconnected.\n(failed to get setDevice reply)"}));
    EXPECT_EQ(wizards(), 0u);
}

TEST_F(eKDWindowUpgrade, aCancelledWizardAndARefusedFileSendNothing)
{
    onlineWindow();
    // A plain answer without a script: the wizard counts as shown and returns Cancel.
    ePromptAnswer cancelled;
    cancelled.button = wxID_CANCEL;
    testPrompt().push(cancelled);  // the wizard is cancelled
    clickUpgrade();
    EXPECT_EQ(wizards(), 1u);
    EXPECT_TRUE(messages().empty());

    testPrompt().clear();
    sim.requests.clear();
    file.setDeviceName("OTHER");
    file.deviceType = 7;
    // The window is open already; rewriting the file is enough, as it is read when the wizard
    // runs.
    file.writeTo(path);
    answerWizardWith(path);
    clickUpgrade();
    EXPECT_EQ(messages().size(), 1u);
    // The file is refused before the first request, so the device notices nothing.
    EXPECT_TRUE(codes().empty());
}

// The file check refuses: its box only, nothing sent past the select, the firmware runs on.
TEST_F(eKDWindowUpgrade, refusedFilesShowTheCheckAndSendNothing)
{
    struct eCase {
        const char* name;
        std::function<void(eFirmwareFileBuilder&, eSimUpgradableDevice&)> arrange;
        wxString box;
    };
    // The file holds firmware 53.2, so a device asking for at least 54.0 refuses it. The window is
    // built as version 2.5, so a required minor version of 6 refuses it too. The other two cases
    // change the file so that it no longer matches the device.
    const std::vector<eCase> cases = {
        {"device name", [](eFirmwareFileBuilder& f, eSimUpgradableDevice&) { f.setDeviceName("OTHER"); },
         "This firmware is not compatible with such device (deviceName mismatch)"},
        {"architecture", [](eFirmwareFileBuilder& f, eSimUpgradableDevice&) { f.architecture = 0x03; },
         "This firmware is not compatible with such device (arch mismatch)."},
        {"lowest firmware in the information block",
         [](eFirmwareFileBuilder&, eSimUpgradableDevice& d) { d.info.lowestFirmwareMajor = 54; },
         "This device requires firmware version 54.0 or later."},
        {"program 2.6", [](eFirmwareFileBuilder& f, eSimUpgradableDevice&) { f.requiredProgramMinor = 6; },
         "This firmware requires Kestrel Desk version 2.6 or newer.\nPlease download it from "
         "https://www.zentravol.example/"},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange(file, sim);
        // Written again after the change, since SetUp has already written the matching file.
        file.writeTo(path);
        onlineWindow();
        answerWizardWith(path);
        clickUpgrade();
        EXPECT_EQ(messages(), (std::vector<wxString>{c.box}));
        EXPECT_TRUE(codes().empty());
        EXPECT_FALSE(sim.inBootloader);
        window.reset();
        testBus.bus.detach(sim);
        // Set back by hand so that the next case fails for its own reason only.
        sim.info.lowestFirmwareMajor = 0;
        testPrompt().clear();
    }
}

// Past the switch: a descriptor that cannot be read, and a device that kept its firmware
// running instead of its bootloader. No page goes out.
TEST_F(eKDWindowUpgrade, aDescriptorRefusedPastTheSwitchSendsNoPages)
{
    onlineWindow();
    // The enumeration needs 0xF1 as well, so it is refused only from here on. The upgrade gets
    // through the verification and the switch and fails at the bootloader's descriptor.
    sim.refuseCode = 0xF1;  // after the enumeration
    answerWizardWith(path);
    clickUpgrade();
    EXPECT_EQ(messages(), (std::vector<wxString>{"Failed to upgrade the device.\n(Failed to get descriptor.)"}));
    EXPECT_TRUE(sim.pageNumbers.empty());
    EXPECT_FALSE(sim.programmed);
}

TEST_F(eKDWindowUpgrade, aDeviceThatKeepsItsFirmwareIsNotProgrammed)
{
    eKestrelDeskWindow& w = onlineWindow();
    // The device takes the switch request but goes on running its firmware.
    sim.enterBootloader = false;
    answerWizardWith(path);
    clickUpgrade();
    EXPECT_EQ(messages(),
              (std::vector<wxString>{"Failed to upgrade the device.\n(Not connected to the Bootloader.)"}));
    EXPECT_TRUE(sim.pageNumbers.empty());
    EXPECT_FALSE(sim.programmed);
    // Column 6 of the list keeps the reason after the box is closed.
    EXPECT_EQ(w.deviceList()->GetItemText(0, 6), "Not connected to the Bootloader");
}

TEST_F(eKDWindowUpgrade, aBootloaderAskingForANewerProgramStopsInTheBootloader)
{
    // The address ends up in the box's text. It is shared by the whole program, so it is emptied
    // again at the end.
    setMakerServerAddress("https://maker.example/");
    // The window is version 2.5, so a bootloader asking for minor version 6 needs 2.6.
    sim.bootloaderRequiredMinor = 6;
    eKestrelDeskWindow& w = onlineWindow();
    answerWizardWith(path);
    clickUpgrade();
    EXPECT_EQ(messages(), (std::vector<wxString>{"Device requires Kestrel Desk version 2.6 or higher.\nPlease "
                                                 "download it from https://maker.example/"}));
    EXPECT_TRUE(sim.pageNumbers.empty());
    // Unlike the refusals before the switch, this one leaves the device in its bootloader.
    EXPECT_EQ(w.getDevices()[0]->state, 5);
    setMakerServerAddress(wxString());
}

TEST_F(eKDWindowUpgrade, aCutUpgradeIsAbortedAndTheInstallationIsOfferedAgain)
{
    struct eCase {
        const char* name;
        bool silent;  // the device falls silent at page 3, else it refuses page 3
        std::vector<uint16_t> pagesTaken;
    };
    // Both cases fail at page 3, the last of four, so pages 0 to 2 have been taken.
    for (const eCase& c : {eCase{"refused", false, {0, 1, 2}}, eCase{"silent", true, {0, 1, 2}}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        eKestrelDeskWindow& w = onlineWindow();
        (c.silent ? sim.silentFromPage : sim.refusePage) = 3;
        answerWizardWith(path);
        eTraceCapture trace;
        clickUpgrade();
        ASSERT_EQ(messages().size(), 1u);
        // For the silent device only the start of the box is compared; the refusing one has a
        // fixed reason.
        if (c.silent)
            EXPECT_TRUE(messages()[0].StartsWith("Failed to upgrade the device.\n(")) << messages()[0];
        else
            EXPECT_EQ(messages()[0], "Failed to upgrade the device.\n(The device has rejected the upgrade.)");
        EXPECT_NE(trace.text().find("Firmware upgrade ABORTED.\n"), std::string::npos);
        EXPECT_FALSE(sim.programmed);
        EXPECT_EQ(sim.pageNumbers, c.pagesTaken);
        // The row keeps the failure, and the device is left without a complete firmware.
        EXPECT_EQ(w.deviceList()->GetItemText(0, 6), "Upgrade failed");

        // Back again (power cycled), selecting it offers the installation; a second upgrade
        // programs the image.
        sim.refusePage = sim.silentFromPage = -1;
        // With -1 above no page is refused or met with silence; this ends the silence that has
        // already begun.
        sim.cutOff = false;
        testPrompt().clear();
        // OK answers the question that selecting brings up, and the wizard follows, so the order
        // matters.
        testPrompt().pushButton(wxOK);
        answerWizardWith(path);
        wxString status;
        EXPECT_TRUE(w.selectDevice(0, true, true, status, 50));
        ASSERT_FALSE(messages().empty());
        // The question is the first box; the successful upgrade is checked by the flash below it.
        EXPECT_EQ(messages()[0], "The device does not contain a firmware. Please install firmware.");
        EXPECT_EQ(sim.flash, padded(file.image, 256));
        window.reset();
        testBus.bus.detach(sim);
        testBus.clock.clock.advanceMs(10000);
        // The second upgrade has programmed the device, so both are reset; otherwise the next case
        // would start with a finished image.
        sim.programmed = false;
        sim.flash.clear();
    }
}

// The bench's logger, as `make run` has it: Upgrade to the package the bench build writes,
// then its two tools.
TEST(eKDBenchLogger, upgradesToTheBenchPackageAndRunsItsTools)
{
    // There is no fixture here, so the test does the work of SetUp itself and that of TearDown at
    // its end.
    theIconRegistry.registerAll();
    eKDUpgradeWizard::setRememberedWebSource(false);
    eKDTestBus testBus;
    testBus.communication->setSpeedAll(1);
    eSimUpgradableDevice logger("logger", 1);
    describeBenchLogger(logger);
    const std::vector<uint8_t> package = benchLoggerFirmware();
    const std::string path = eTestEnv::freshFolder("bench-logger") + "/Logger_53_2.package";
    // The string is built from the byte range, so zero bytes in the package are kept.
    eTestEnv::writeFile(path, std::string(package.begin(), package.end()));
    testBus.attach(logger);
    {
        // The window lives in an inner block, so it is gone before the logger is detached below.
        eKestrelDeskWindow window(nullptr, "2.5", *testBus.communication);
        bool offline = false;
        ASSERT_TRUE(window.build(false, offline, 1));
        ASSERT_EQ(window.getDevices().size(), 1u);
        EXPECT_EQ(window.deviceList()->GetItemText(0, 0), "Logger");
        EXPECT_TRUE(window.button(8219)->IsEnabled()) << "Upgrade";
        EXPECT_TRUE(window.button(25233)->IsEnabled()) << "Tools...";
        // The enumeration's prompts are dropped, so the file prompts collected below belong to the
        // upgrade.
        testPrompt().clear();
        answerUpgradeWizardWith(path);
        wxCommandEvent click(wxEVT_BUTTON, 8219);
        window.GetEventHandler()->ProcessEvent(click);
        std::vector<wxString> files;
        for (const ePromptRecord& r : testPrompt().records())
            if (r.kind == "file")
                files.push_back(r.message);
        // A single prompt, and for a package: the logger's descriptor asks for packages, not plain
        // images.
        EXPECT_EQ(files, std::vector<wxString>{"Select package"}) << "package mode";
        EXPECT_TRUE(promptMessages().empty());
        EXPECT_TRUE(logger.programmed);
        // Sixteen whole pages, 4096 bytes.
        EXPECT_EQ(logger.flash.size(), 16u * 256u);
        EXPECT_EQ(window.deviceList()->GetItemText(0, 3), "FW 53.2");
        EXPECT_EQ(window.getDevices()[0]->state, 8);
        // The programmed firmware's descriptor declares the tools, not the bootloader's.
        EXPECT_TRUE(window.button(25233)->IsEnabled()) << "Tools... after the upgrade";

        // Ids follow the tools' order in the descriptor, starting at 25234. The texts are those of
        // the results the logger ends with.
        const struct {
            int id;
            const char* result;
        } tools[] = {{25234, "Calibrate FINISHED SUCCESSFULLY\n\nDone"}, {25235, "Self test FINISHED SUCCESSFULLY\n\nPassed"}};
        for (const auto& t : tools) {
            SCOPED_TRACE(t.result);
            testPrompt().clear();
            // Rebuilt for each tool, so the entry is checked in the state left by the run before
            // it.
            const std::unique_ptr<wxMenu> menu = window.buildToolsMenu();
            ASSERT_TRUE(menu);
            EXPECT_TRUE(menu->IsEnabled(t.id));
            window.startTool(t.id);
            EXPECT_EQ(promptMessages(), std::vector<wxString>{t.result});
        }
    }
    // After the window is gone the logger leaves the bus, pending events are handled and the
    // simulated clock moves on, then the remembered source is set back for the tests that follow.
    testBus.bus.detach(logger);
    eTestEnv::pumpEvents(10);
    testBus.clock.clock.advanceMs(10000);
    eKDUpgradeWizard::setRememberedWebSource(true);
}
