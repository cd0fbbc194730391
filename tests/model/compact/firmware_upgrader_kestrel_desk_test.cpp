// Compact firmware upgrades against the simulated device and its bootloader on the simulated bus.
#include "model/compact/firmware_upgrader_kestrel_desk.h"
#include "model/compact/kd_device.h"
#include "foundation/product.h"
#include "support/compact/kd_descriptor_builder.h"
#include "support/compact/kd_test_bus.h"
#include "support/compact/sim_upgradable_device.h"
#include "support/core/firmware_file_builder.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Tests pass the number of requests recorded before the upgrade as first, so that the traffic of
// readDevice() stays out of the comparison.
std::vector<uint8_t> codesFrom(const std::vector<eSimRequest>& requests, size_t first)
{
    std::vector<uint8_t> codes;
    for (size_t i = first; i < requests.size(); ++i)
        codes.push_back(requests[i].code);
    return codes;
}

// The image as the device must end up with it: padded with 0xFF to whole pages.
std::vector<uint8_t> padded(std::vector<uint8_t> image, size_t pageSize)
{
    // Rounds up to the next multiple of the page size: 1000 bytes in pages of 256 become 4 pages,
    // 1024 bytes, while in pages of 8 they stay 1000.
    image.resize((image.size() + pageSize - 1) / pageSize * pageSize, 0xFF);
    return image;
}

// One simulated device on a bus and one firmware file on disk that fits it. A test usually calls
// readDevice(), changes the device or the file, and then calls upgrade(). The sim is destroyed
// before the bus, so whatever the device has scheduled must run in TearDown(), while both still
// exist.
class eCompactUpgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The descriptor comes first because the default variables are built from it. Its block
        // size of 16 makes the upgrade start with a verification request of 16 bytes.
        sim.descriptor = kdSampleDescriptor(false).verificationBlockSize(16).build();
        sim.variables = kdDefaultImage(sim.descriptor);
        sim.setTypeName("KVQ16");
        bus.attach(sim);
        file.architecture = 0x01;  // the sample descriptor's
        // With 2 here the check compares the device name in the file header; with 1 it compares
        // device types instead, as the table in deviceNameAndTypeChecks shows.
        file.requiredProgramMajor = 2;
        file.deviceType = 1;
        // Must equal the type name given to the sim above, or the file is refused before anything
        // is sent.
        file.setDeviceName("KVQ16");
        // Not a multiple of 256 on purpose of the page tests: three full pages take 768 bytes and
        // the fourth holds 232, so padding is exercised.
        file.image = eFirmwareFileBuilder::pattern(1000);
        writeFile();
    }
    void TearDown() override
    {
        // Let the device finish whatever it had scheduled.
        bus.clock.clock.advanceMs(10000);
    }
    // Has to be called again after a change to file, because the upgrader reads the copy on disk.
    void writeFile() { file.writeTo(path); }

    // Enumerates and reads the one device as the main window does.
    bool readDevice()
    {
        std::vector<eKDFrame> replies;
        bus.protocol.enumerateDevices(replies);
        // Anything but a single reply would leave it open which device the tests work on.
        if (replies.size() != 1)
            return false;
        eKDIdentityRecord record;
        wxString error;
        if (!bus.protocol.readDeviceInfo(record, replies[0], error))
            return false;
        // sendSetDevice() selects by the identity held in the device, so the record has to be
        // stored before the call.
        device.setIdentity(record);
        if (!bus.protocol.sendSetDevice(device, error, 500))
            return false;
        // The result is left out of the return value: a device waiting in its bootloader counts as
        // read too, and tests look at device.state for the difference.
        device.readFromDevice(bus.protocol, error);
        return true;
    }
    bool upgrade(wxString& error)
    {
        // A new upgrader for each call, so nothing loaded by an earlier attempt carries over into
        // a second one.
        eFirmwareUpgraderKestrelDesk upgrader(wxString::FromUTF8(path));
        return upgrader.upgradeDevice(device, bus.protocol, error, nullptr);
    }

    eKDTestBus bus;
    eSimUpgradableDevice sim;
    eKDDevice device;
    eFirmwareFileBuilder file;
    std::string path = eTestEnv::freshFolder("fw") + "/KESTREL_53_2.bin";
};

} // namespace

TEST_F(eCompactUpgrade, aDeviceRunningFirmwareIsUpgradedThroughItsBootloader)
{
    ASSERT_TRUE(readDevice());
    ASSERT_EQ(device.state, kdStateOkay);
    // Marks the end of the set-up traffic; the indexes below count from here.
    const size_t first = sim.requests.size();
    const size_t setDevicesBefore = sim.setDeviceFrames.size();
    eTraceCapture trace;
    wxString error;
    ASSERT_TRUE(upgrade(error)) << error;

    // Verification, bootloader, its descriptor, four pages, the end; then the device is read again.
    const std::vector<uint8_t> expected = {KD_BUF_VERIFY_FIRMWARE, KD_BUF_GOTO_BOOTLOADER, KD_BUF_DESCRIPTOR,
                                           0x90, 0x90, 0x90, 0x90, KD_BUF_FIRMWARE_DONE, KD_BUF_DESCRIPTOR,
                                           KD_BUF_VARIABLES};
    // Comparing the whole list fixes the order and also rules out extra or repeated requests.
    EXPECT_EQ(codesFrom(sim.requests, first), expected);
    const eSimRequest& verification = sim.requests[first];
    // The verification carries the start of the image, as long as the descriptor's block size
    // says: 16 bytes.
    EXPECT_EQ(verification.body, std::vector<uint8_t>(file.image.begin(), file.image.begin() + 16));
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        // Offset 3 skips the verification, the jump and the descriptor request.
        const eSimRequest& r = sim.requests[first + 3 + page];
        // Two bytes of page number and 256 of data. This is an ASSERT because the iterators below
        // rely on that length.
        ASSERT_EQ(r.length, 258);
        // The page number is sent high byte first.
        EXPECT_EQ(r.body[0], 0);
        EXPECT_EQ(r.body[1], page);
        const size_t from = size_t(page) * 256;
        // Pages 0 to 2 hold 256 image bytes; page 3 starts at 768 and holds min(256, 232) = 232.
        const size_t imageBytes = std::min<size_t>(256, 1000 - from);
        EXPECT_TRUE(std::equal(r.body.begin() + 2, r.body.begin() + 2 + long(imageBytes), file.image.begin() + long(from)));
        EXPECT_TRUE(std::all_of(r.body.begin() + 2 + long(imageBytes), r.body.end(), [](uint8_t b) { return b == 0xFF; }));
    }
    // The last page: 232 image bytes, then 24 bytes of 0xFF.
    EXPECT_EQ(std::count(sim.requests[first + 6].body.begin() + 2, sim.requests[first + 6].body.end(), 0xFF) >= 24, true);
    // The end request follows the four pages, at 3 + 4 = 7, and has no body.
    EXPECT_EQ(sim.requests[first + 7].length, 0);
    EXPECT_TRUE(sim.programmed);
    EXPECT_EQ(sim.flash, padded(file.image, 256));
    EXPECT_GT(sim.setDeviceFrames.size(), setDevicesBefore + 1);  // bootloader search and the final select

    // On the wire: the jump into the bootloader, then the device selected until its bootloader
    // answers, only then the descriptor request.
    std::vector<std::string> order;
    // The log still holds the frames of readDevice(), so the list begins with the first selection
    // and descriptor request. That is why the searches below start from the jump.
    for (const eBusLogEntry& e : bus.written()) {
        // Keeps selections and packet headers. Body frames travel on another identifier, and the
        // enumeration frame on this one is only 4 bytes long.
        if (e.frame.id != kdRequestId || e.frame.length != 8)
            continue;
        if (e.frame.data[0] == kdSetDeviceMagic)
            order.push_back("select");
        else if (e.frame.data[0] == kdPacketMagic)
            order.push_back(wxString::Format("%02X", e.frame.data[5]).ToStdString());
    }
    const auto jump = std::find(order.begin(), order.end(), "F0");
    ASSERT_NE(jump, order.end());
    // Guards the access to jump + 1 and leaves room for a selection and the descriptor request
    // after the jump.
    ASSERT_GE(order.end() - jump, 3);
    // The verification is the last packet before the jump, so a refused image never costs the
    // device its running firmware.
    EXPECT_EQ(*(jump - 1), "F8");
    EXPECT_EQ(*(jump + 1), "select");
    // Searches from the jump on, since readDevice() has already requested a descriptor once.
    const auto descriptorRequest = std::find(jump, order.end(), "F1");
    ASSERT_NE(descriptorRequest, order.end());
    EXPECT_TRUE(std::all_of(jump + 1, descriptorRequest, [](const std::string& s) { return s == "select"; }));
    // A distance of 3 means at least two selections in between, so at least one went unanswered.
    EXPECT_GE(descriptorRequest - jump, 3);  // the device was silent while it restarted

    // The device runs its new firmware again.
    EXPECT_EQ(device.state, kdStateOkay);
    EXPECT_EQ(device.getFirmwareText(), "FW 53.2");

    // One progress dialog over pages + 20 steps.
    const auto records = testPrompt().records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, "progress");
    EXPECT_EQ(records[0].caption, productTitle);
    EXPECT_EQ(records[0].message, "Firmware of your device is upgrading.\nDo not turn off your computer nor device!");
    const auto updates = testPrompt().progressUpdates();
    // 4 pages + 20 steps = 24 updates, and the last one reaches the end of the range.
    ASSERT_EQ(updates.size(), 24u);
    EXPECT_EQ(updates.back().first, 24);

    const std::string& text = trace.text();
    EXPECT_NE(text.find(" --- progremTextFlash(): numTextPages:   4\n"), std::string::npos);
    EXPECT_NE(text.find("Firmware upgrade COMPLETE.\n"), std::string::npos);
    EXPECT_NE(text.find(std::string(54, ':') + "\n             "), std::string::npos);
}

TEST_F(eCompactUpgrade, aRefusedPageStopsAndTheBootloaderCanBeProgrammedLater)
{
    ASSERT_TRUE(readDevice());
    // Pages count from 0, so pages 0 and 1 are taken and the third is refused.
    sim.refusePage = 2;
    const size_t first = sim.requests.size();
    wxString error;
    {
        eTraceCapture trace;
        EXPECT_FALSE(upgrade(error));
        EXPECT_NE(trace.text().find("Firmware upgrade ABORTED.\n"), std::string::npos);
    }
    EXPECT_EQ(error, "The device has rejected the upgrade.");
    // The sim lists the pages it accepted; the refused one is missing and none follows it.
    EXPECT_EQ(sim.pageNumbers, (std::vector<uint16_t>{0, 1}));
    const auto codes = codesFrom(sim.requests, first);
    // Without the end request the device does not treat the partial image as firmware, and it
    // stays in its bootloader.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), KD_BUF_FIRMWARE_DONE), 0);
    EXPECT_FALSE(sim.programmed);
    EXPECT_TRUE(sim.inBootloader);
    // The state must show the lost firmware, because the next attempt depends on finding the
    // device in its bootloader.
    EXPECT_EQ(device.state, kdStateNoFirmware);
    EXPECT_EQ(device.statusText, "Upgrade failed");

    // A new upgrade finds no firmware and programs without verification.
    sim.refusePage = -1;
    const size_t second = sim.requests.size();
    ASSERT_TRUE(upgrade(error)) << error;
    const auto again = codesFrom(sim.requests, second);
    // Makes sure that again[0] exists before it is read.
    ASSERT_GE(again.size(), 2u);
    // The device is already in its bootloader, so the upgrade goes straight to the descriptor,
    // which gives the page size.
    EXPECT_EQ(again[0], KD_BUF_DESCRIPTOR);
    EXPECT_EQ(std::count(again.begin(), again.end(), KD_BUF_VERIFY_FIRMWARE), 0);
    EXPECT_EQ(std::count(again.begin(), again.end(), KD_BUF_GOTO_BOOTLOADER), 0);
    // The second run begins at page 0 again, so the flash holds the whole image and not just the
    // pages missing from the first.
    EXPECT_EQ(sim.flash, padded(file.image, 256));
    EXPECT_EQ(device.state, kdStateOkay);
}

TEST_F(eCompactUpgrade, refusalsStopTheUpgrade)
{
    // A refused page gives the upgrade's own text, while a refused jump or end request gives the
    // acknowledgement code. When the end is refused, all pages have already been sent.
    const struct {
        uint8_t code;
        const char* error;
        bool pagesSent;
    } cases[] = {
        {KD_BUF_GOTO_BOOTLOADER, "ack failed: 5", false},
        {KD_BUF_FIRMWARE_PAGE, "The device has rejected the upgrade.", false},
        {KD_BUF_FIRMWARE_DONE, "ack failed: 5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.code));
        // Lifts the refusal of the row before, so that reading the device meets none.
        sim.refuseCode = 0;
        sim.descriptor = kdSampleDescriptor(false).verificationBlockSize(16).build();
        ASSERT_TRUE(readDevice());
        // Set only after the device has been read, so the refusal hits the upgrade alone.
        sim.refuseCode = c.code;
        sim.programmed = false;
        wxString error;
        eTraceCapture trace;
        EXPECT_FALSE(upgrade(error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(sim.programmed);
        // For 1000 bytes in pages of 256 that is four accepted pages, or none if the refusal came
        // at the jump or the first page.
        EXPECT_EQ(sim.pageNumbers.size(), c.pagesSent ? 4u : 0u);
        // A refused jump ends the upgrade before programming begins, so this line is not expected
        // for it.
        if (c.code != KD_BUF_GOTO_BOOTLOADER)
            EXPECT_NE(trace.text().find("Firmware upgrade ABORTED.\n"), std::string::npos);
        // Lets whatever this row left scheduled run out before the next row reads the device.
        bus.clock.clock.advanceMs(2000);
    }
}

TEST_F(eCompactUpgrade, aMissingFileIsReported)
{
    ASSERT_TRUE(readDevice());
    // Removed after SetUp() wrote it, so the path is valid but the file is gone.
    std::remove(path.c_str());
    // From here on the log holds only what the upgrade sends.
    bus.bus.clearLog();
    wxString error;
    EXPECT_FALSE(upgrade(error));
    EXPECT_EQ(error, "Cannot open the firmware file " + wxString::FromUTF8(path));
    // The file is opened before the first frame, so the device is left undisturbed.
    EXPECT_TRUE(bus.written().empty());
}

TEST_F(eCompactUpgrade, pageSizesOfTheBootloader)
{
    // Sizes from 8 to 32768 are accepted, and they need not be powers of two, as 1000 shows. Each
    // limit is tested on both sides.
    const struct {
        uint16_t pageSize;
        bool accepted;
    } cases[] = {{7, false}, {8, true}, {1000, true}, {32768, true}, {32769, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageSize);
        // Starting in the bootloader leaves out verification and jump, so the page size alone
        // decides the result.
        sim.startInBootloader();
        sim.pageSize = c.pageSize;
        // Cleared for each row; otherwise an accepted size would leave it true for the refused one
        // after it.
        sim.programmed = false;
        ASSERT_TRUE(readDevice());
        ASSERT_EQ(device.state, kdStateNoFirmware);
        const size_t first = sim.requests.size();
        wxString error;
        EXPECT_EQ(upgrade(error), c.accepted) << error;
        const auto codes = codesFrom(sim.requests, first);
        const long pages = std::count(codes.begin(), codes.end(), KD_BUF_FIRMWARE_PAGE);
        // The page count is worked out only for accepted sizes, which also keeps the division away
        // from a page size of 0.
        if (c.accepted) {
            // 1000 bytes make 125 pages of 8, one page of 1000, or one page of 32768 filled up
            // with 31768 bytes of 0xFF.
            EXPECT_EQ(pages, long((1000 + c.pageSize - 1) / c.pageSize));
            EXPECT_EQ(sim.flash, padded(file.image, c.pageSize));
        } else {
            EXPECT_EQ(error, "Wrong page size.");
            // The size is checked before the first page, so a refused value erases or overwrites
            // nothing through a page request.
            EXPECT_EQ(pages, 0);
            EXPECT_FALSE(sim.programmed);
        }
        bus.clock.clock.advanceMs(2000);
    }
}

// Pages of 256 bytes take longer on the bus than the millisecond the device takes between two
// pages: each goes out as soon as the one before is acknowledged. Pages of 8 bytes still keep
// the millisecond. Either way the device receives every page once, in order, after its reply
// to the one before.
TEST_F(eCompactUpgrade, pagesFollowEachOtherAtTheDevicesPace)
{
    for (const uint16_t pageSize : {uint16_t(256), uint16_t(8)}) {
        SCOPED_TRACE(pageSize);
        // 65536 / 256 gives 256 pages and 400 / 8 gives 50. Both divide evenly, so the flash can
        // be compared with the image without padding.
        file.image = eFirmwareFileBuilder::pattern(pageSize == 256 ? 65536 : 400);
        writeFile();
        sim.startInBootloader();
        sim.pageSize = pageSize;
        sim.programmed = false;
        ASSERT_TRUE(readDevice());
        // Leaves only the upgrade in the log, which the timing below is taken from.
        bus.bus.clearLog();
        wxString error;
        ASSERT_TRUE(upgrade(error)) << error;
        const size_t pages = file.image.size() / pageSize;
        std::vector<uint16_t> inOrder(pages);
        for (size_t i = 0; i < pages; ++i)
            inOrder[i] = uint16_t(i);
        // Equality with 0, 1, 2, ... shows that no page is lost, repeated or out of order.
        EXPECT_EQ(sim.pageNumbers, inOrder);
        EXPECT_EQ(sim.flash, file.image);

        // Packet headers of pages (request identifier 50, magic 0xE2, code 0x90) and the
        // device's replies (identifier 52).
        std::vector<uint64_t> headers, replies;
        // Pairs each page header with the first reply frame after it. Replies before the first
        // page, such as the descriptor, are skipped because headers is still empty, and further
        // frames are skipped while the two lists are equally long.
        for (const eBusLogEntry& e : bus.bus.log()) {
            if (e.sender == "SIMBUS" && e.frame.id == 50 && e.frame.length == 8 && e.frame.data[0] == 0xE2 &&
                e.frame.data[5] == 0x90)
                headers.push_back(e.timeUs);
            else if (e.sender == "kd" && e.frame.id == 52 && !headers.empty() && replies.size() < headers.size())
                replies.push_back(e.timeUs);
        }
        // Both counts must hold before the loop indexes the two lists side by side.
        ASSERT_EQ(headers.size(), pages);
        ASSERT_EQ(replies.size(), pages);
        uint64_t longestGap = 0;
        for (size_t i = 1; i < pages; ++i) {
            // A page may start only when the reply to the previous one is on the bus.
            EXPECT_GE(headers[i], replies[i - 1]) << i;
            // The millisecond is measured from header to header, whatever the page size, and not
            // from the reply.
            EXPECT_GE(headers[i] - headers[i - 1], 1000u) << i;
            longestGap = std::max(longestGap, headers[i] - replies[i - 1]);
        }
        // A page of 256 bytes takes a header and 33 body frames, since 258 bytes are sent, and
        // uses up the millisecond by itself. A page of 8 takes a header and 2 body frames, so a
        // good part of the wait is left after the reply.
        if (pageSize == 256)
            EXPECT_LT(longestGap, 1000u);  // no millisecond's pause after a reply
        else
            EXPECT_GE(longestGap, 300u);  // short pages wait out the millisecond
        bus.clock.clock.advanceMs(2000);
    }
}

TEST_F(eCompactUpgrade, moreThan65536PagesAreRefused)
{
    eFirmwareUpgraderKestrelDesk upgrader;
    // One byte more than 65536 pages of 8 bytes needs page 65536, which does not fit the two-byte
    // page number.
    upgrader.imageLength = 65536u * 8 + 1;
    wxString error;
    bus.bus.clearLog();
    // Called directly, without a file or the steps before it, so that only the page count is
    // tested.
    EXPECT_FALSE(upgrader.programFirmware(8, bus.protocol, error, nullptr));
    EXPECT_EQ(error, "The firmware image has too many pages for the device's page size.");
    // The count is checked first; a wrapped page number would otherwise write over page 0.
    EXPECT_TRUE(bus.written().empty());
    upgrader.imageLength = 65536u * 8;
    // programFirmware() does not bring the device into its bootloader here, so the test puts it
    // there.
    sim.startInBootloader();
    sim.pageSize = 8;
    ASSERT_TRUE(readDevice());
    EXPECT_TRUE(upgrader.programFirmware(8, bus.protocol, error, nullptr)) << error;
    EXPECT_EQ(sim.pageNumbers.size(), 65536u);
    // The last number is the largest that two bytes hold, so the limit is used in full.
    EXPECT_EQ(sim.pageNumbers.back(), 65535);
}

TEST_F(eCompactUpgrade, nothingIsWrittenWhenVerificationFails)
{
    ASSERT_TRUE(readDevice());
    // The device now expects 16 bytes that differ from the start of the image.
    sim.acceptedVerification = std::vector<uint8_t>(16, 0xAA);
    const size_t first = sim.requests.size();
    wxString error;
    EXPECT_FALSE(upgrade(error));
    EXPECT_EQ(error, "Verification failed.");
    // The refused verification is the only request: no jump follows, and the device keeps running
    // its firmware.
    EXPECT_EQ(codesFrom(sim.requests, first), std::vector<uint8_t>{KD_BUF_VERIFY_FIRMWARE});
    EXPECT_FALSE(sim.inBootloader);
    EXPECT_TRUE(sim.pageNumbers.empty());
    EXPECT_EQ(sim.bootloaderRequests, 0);
}

TEST_F(eCompactUpgrade, verificationBlockSizes)
{
    // 0 means that the device wants no verification, which succeeds without a request. Otherwise
    // the size must lie in 8..32768, and a size outside it fails before anything is sent.
    const struct {
        unsigned blockSize;
        bool sent;
        const char* error;
    } cases[] = {{0, false, ""}, {4, false, "Wrong verification block size"}, {8, true, ""},
                 {32768, true, ""}, {32769, false, "Wrong verification block size"}};
    eFirmwareUpgraderKestrelDesk upgrader;
    ASSERT_TRUE(readDevice());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blockSize);
        // Emptied for each row so that the count below is that of this row.
        sim.verifications.clear();
        // The device expects the size its descriptor gives.
        sim.descriptor[74] = uint8_t(c.blockSize >> 8);
        // The size is stored high byte first: 32768 is 0x80 0x00 and 32769 is 0x80 0x01.
        sim.descriptor[75] = uint8_t(c.blockSize);
        wxString error;
        // A row without an error text is one that must succeed.
        EXPECT_EQ(upgrader.verifyFirmware(c.blockSize, bus.protocol, error), std::string(c.error).empty());
        EXPECT_EQ(error, c.error);
        ASSERT_EQ(sim.verifications.size(), c.sent ? 1u : 0u);
        if (c.sent)
            EXPECT_EQ(sim.verifications[0].size(), c.blockSize);
    }
}

TEST_F(eCompactUpgrade, aBootloaderNeedingANewerProgramStopsTheUpgrade)
{
    ASSERT_TRUE(readDevice());
    // The program's version is 2.5, as theTargetComesFromTheDevice shows, so a required 2.6 is
    // just too new.
    sim.bootloaderRequiredMinor = 6;
    wxString error;
    EXPECT_FALSE(upgrade(error));
    // The reason reaches the user through a message box, so the prompt is checked and not the
    // error text.
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().kind, "message");
    EXPECT_EQ(testPrompt().last().message, "Kestrel Desk v2.6+ required.");
    EXPECT_TRUE(sim.pageNumbers.empty());
}

TEST_F(eCompactUpgrade, aDeviceThatStaysInItsFirmwareIsNotProgrammed)
{
    ASSERT_TRUE(readDevice());
    // The device keeps running its firmware after the jump request. The upgrader must notice this
    // from what the device reports and not rely on the request having been sent.
    sim.enterBootloader = false;
    eTraceCapture trace;
    wxString error;
    EXPECT_FALSE(upgrade(error));
    EXPECT_EQ(error, "Not connected to the Bootloader.");
    EXPECT_NE(trace.text().find("Not connected to the Bootloader.\n"), std::string::npos);
    EXPECT_TRUE(sim.pageNumbers.empty());
}

TEST_F(eCompactUpgrade, aBootloaderWithoutDescriptor)
{
    ASSERT_TRUE(readDevice());
    // Set after readDevice(), which needs the descriptor itself.
    sim.refuseCode = KD_BUF_DESCRIPTOR;
    wxString error;
    EXPECT_FALSE(upgrade(error));
    EXPECT_EQ(error, "Failed to get descriptor.");
    // Without a descriptor the page size is unknown, so no page can be sent.
    EXPECT_TRUE(sim.pageNumbers.empty());
}

TEST_F(eCompactUpgrade, aDeviceThatDoesNotComeBackIsDisconnected)
{
    ASSERT_TRUE(readDevice());
    // Five seconds, longer than the upgrader waits for the device at the end. TearDown() advances
    // by ten, so this restart still finishes while the sim exists.
    sim.startUs = 5000000;
    wxString error;
    // The image was written completely, so this counts as a success; only the status text tells
    // that the device is gone.
    EXPECT_TRUE(upgrade(error)) << error;
    EXPECT_TRUE(sim.programmed);
    EXPECT_EQ(device.statusText, "Device disconnected");
}

TEST_F(eCompactUpgrade, aFileForAnotherDeviceSendsNothing)
{
    ASSERT_TRUE(readDevice());
    // The device is a KVQ16, so only the name in the header is wrong.
    file.setDeviceName("KVQ8");
    writeFile();
    bus.bus.clearLog();
    wxString error;
    EXPECT_FALSE(upgrade(error));
    // The file is checked against the device before the first frame goes out.
    EXPECT_TRUE(bus.written().empty());
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "This firmware is not compatible with such device (deviceName mismatch)");
}

TEST(eCompactFirmwareCheck, deviceNameAndTypeChecks)
{
    // Exactly the number of characters that are compared: a difference in the 32nd refuses the
    // file, while one in the 33rd goes unnoticed.
    const std::string long32(32, 'N');
    // A header type of 255 fits any device. Otherwise a file requiring program 2 is compared by
    // name, and one requiring program 1 by type. That type is the one the device reports or, if it
    // reports none, the one derived from its name; "Mystery" yields none that matches 2. A device
    // without information passes.
    const struct {
        const char* what;
        uint8_t requiredMajor;
        uint8_t headerType;
        std::string headerName;
        eFirmwareTarget target;
        const char* error;  // empty: accepted
    } cases[] = {
        {"any device type", 2, 255, "OTHER", {1, 0, 0, "KVQ16", 0, 1, 2, 5}, ""},
        {"any device type, old file", 1, 255, "", {1, 1, 9, "KVQ16", 0, 1, 2, 5}, ""},
        {"name matches", 2, 1, "KVQ16", {1, 0, 0, "KVQ16", 0, 1, 2, 5}, ""},
        {"name differs", 2, 1, "KVQ16", {1, 0, 0, "KVQ8", 0, 1, 2, 5},
         "This firmware is not compatible with such device (deviceName mismatch)"},
        {"name is a prefix", 2, 1, "KVQ16", {1, 0, 0, "KVQ16-DL", 0, 1, 2, 5},
         "This firmware is not compatible with such device (deviceName mismatch)"},
        {"32 characters equal", 2, 1, long32, {1, 0, 0, wxString(long32), 0, 1, 2, 5}, ""},
        {"the 32nd character differs", 2, 1, long32, {1, 0, 0, wxString(long32.substr(0, 31) + "M"), 0, 1, 2, 5},
         "This firmware is not compatible with such device (deviceName mismatch)"},
        {"only the 33rd character differs", 2, 1, long32, {1, 0, 0, wxString(long32 + "X"), 0, 1, 2, 5}, ""},
        {"type from the name", 1, 1, "", {1, 0, 0, "KVQ16", 0, 1, 2, 5}, ""},
        {"type from the name differs", 1, 2, "", {1, 0, 0, "KVQ16", 0, 1, 2, 5},
         "This firmware is not compatible with such device (deviceType from deviceName mismatch)"},
        {"unknown name", 1, 2, "", {1, 0, 0, "Mystery", 0, 1, 2, 5},
         "This firmware is not compatible with such device (deviceType from deviceName mismatch)"},
        {"known type", 1, 5, "", {1, 1, 5, "KVQ16", 0, 1, 2, 5}, ""},
        {"known type differs", 1, 6, "", {1, 1, 5, "KVQ16", 0, 1, 2, 5},
         "This firmware is not compatible with such device (deviceType mismatch)"},
        {"no device information", 2, 6, "OTHER", {1, 0, 0, "KVQ16", 0, 0, 0, 0}, ""},
    };
    const std::string folder = eTestEnv::freshFolder("check");
    // The upgrader keeps this path for all rows, and each row writes its own file there before
    // loading it.
    eFirmwareUpgraderKestrelDesk upgrader(wxString::FromUTF8(folder + "/KESTREL_53_2.bin"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the message of the row before, so that a count of 1 belongs to this one.
        testPrompt().clear();
        eFirmwareFileBuilder f;
        f.architecture = 1;
        f.requiredProgramMajor = c.requiredMajor;
        f.deviceType = c.headerType;
        if (!c.headerName.empty())
            f.setDeviceName(c.headerName);
        f.image = eFirmwareFileBuilder::pattern(100);
        f.writeTo(folder + "/KESTREL_53_2.bin");
        wxString error;
        const bool loaded = upgrader.loadFirmware(error, c.target);
        // The error column alone decides whether loading must succeed.
        EXPECT_EQ(loaded, std::string(c.error).empty());
        if (!loaded) {
            ASSERT_EQ(testPrompt().count(), 1u);
            EXPECT_EQ(testPrompt().last().message, c.error);
        }
    }
}

TEST(eCompactFirmwareCheck, theTargetComesFromTheDevice)
{
    eKDDevice d;
    d.descriptor[1] = 0x07;
    // Byte 5 holds the device type, 0x05 here, and byte 3 tells whether it counts.
    const uint8_t withType[8] = {0xF0, 0x01, 0x00, 0x00, 0x12, 0x05, 0x56, 0x78};
    std::memcpy(d.identity, withType, 8);
    d.typeName = "KPAD";
    d.info.lowestFirmwareMajor = 12;
    eFirmwareTarget t = kdFirmwareTarget(d);
    EXPECT_EQ(t.architecture, 0x07);
    EXPECT_EQ(t.deviceTypeKnown, 1);
    EXPECT_EQ(t.deviceType, 0x05);
    EXPECT_EQ(t.deviceName, "KPAD");
    EXPECT_EQ(t.minimumFirmwareMajor, 12);
    EXPECT_EQ(t.informationPresent, 1);
    EXPECT_EQ(t.programMajor, 2);
    EXPECT_EQ(t.programMinor, 5);
    // With 0x12 in byte 3 the type is reported as unknown and as 0, although byte 5 still holds
    // 0x05.
    d.identity[3] = 0x12;
    t = kdFirmwareTarget(d);
    EXPECT_EQ(t.deviceTypeKnown, 0);
    EXPECT_EQ(t.deviceType, 0);
    EXPECT_EQ(kdDeviceTypeFromName("KVQ16"), 1);
    // 255 is the answer for a name that is not in the list. The comparison is case-sensitive, so
    // "kvq16" gets it as well.
    EXPECT_EQ(kdDeviceTypeFromName("unknown"), 255);
    EXPECT_EQ(kdDeviceTypeFromName("kvq16"), 255);
}
