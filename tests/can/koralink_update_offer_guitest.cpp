// The Koralink connector's adapter update offer, its progress and its outcome dialogs, with
// the real libKORALINK.so and the simulated adapter; dialogs are answered by the prompt script.
#include "can/koralink/koralink_connector.h"

#include "support/koralink_adapter_peer.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/progdlg.h>

#include <memory>

namespace {

// Works from the high bit down, with no reflection and no final inversion, so an empty string
// gives the start value 0xFFFFFFFF. makeDataFolder() puts the result into the image header, where
// the update checks it.
uint32_t crc32Mpeg2(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= uint32_t(b) << 24;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The shipped image's place in a data folder of our own: 2500 image bytes, valid unless
// corrupted.
std::string makeDataFolder(bool corrupted)
{
    const std::string folder = eTestEnv::freshFolder(corrupted ? "data-corrupt-image" : "data-image");
    std::string image(2500, '\0');
    // 13 is odd, so the pattern runs through 256 different byte values before it repeats.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = char(i * 13 + 1);
    // The header has to stay exactly 32 bytes, because the image is appended straight after it.
    // Bytes not set below remain zero, including those that end the tag.
    std::string header(32, '\0');
    header.replace(0, 11, "KORALINK_FW");
    // The version is stored patch first, then minor, then major: 0, 1, 15 reads as 15.1.0, the
    // version in the file name.
    header[16] = 0;
    header[17] = 1;
    header[18] = 15;
    // Length, value and checksum go out little-endian at offsets 20, 24 and 28. The length 2500 is
    // 0x9C4, so bytes 20 to 23 become C4 09 00 00.
    const uint32_t fields[3] = {uint32_t(image.size()), 0x00010203u, crc32Mpeg2(image)};
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < 4; ++i)
            header[size_t(20 + 4 * f + i)] = char(uint8_t(fields[f] >> (8 * i)));
    // The bit is flipped after the checksum was taken, so header and image disagree. Done earlier,
    // the checksum would cover the changed byte and the file would pass as valid.
    if (corrupted)
        image[100] ^= 0x40;
    const std::string dir = folder + "/Resources/Firmware/Koralink";
    eTestEnv::run("mkdir -p '" + dir + "'");
    eTestEnv::writeFile(dir + "/KORALINK_FW_v15.1.0.bin", header + image);
    return folder;
}

// The labels are the first and second choices of the box; a label stays empty when the box had
// fewer choices.
struct eShownDialog {
    wxString message, caption, ok, cancel;
    long style = 0;
};

// What the labelled message boxes asked so far.
std::vector<eShownDialog> shownBoxes()
{
    // Progress and plain message records are left out, so an index here differs from one in
    // prompts(): an update that succeeds leaves three records but one labelled box.
    std::vector<eShownDialog> shown;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind == "labelled")
            shown.push_back({r.message, r.caption, r.choices.size() > 0 ? r.choices[0] : wxString(),
                             r.choices.size() > 1 ? r.choices[1] : wxString(), r.style});
    return shown;
}

// Runs a connector against a simulated adapter and a private data folder. Answers must be queued
// in testPrompt() before loadDLL(), because the dialogs come up inside that call.
class KoralinkUpdateOffer : public ::testing::Test {
protected:
    // Both environment variables are set before the connector is constructed, so that neither its
    // constructor nor loadDLL() can meet values from an earlier start().
    void start(const std::string& mode, const std::string& firmware, bool corruptedImage = false)
    {
        eKoralinkAdapterPeer::Options options;
        options.mode = mode;
        options.firmware = firmware;
        peer = std::make_unique<eKoralinkAdapterPeer>(options);
        ASSERT_TRUE(peer->running());
        setenv("KORALINK_PORT", peer->link().c_str(), 1);
        setenv("KESTREL_DATA_DIR", makeDataFolder(corruptedImage).c_str(), 1);
        connector = std::make_unique<KoralinkConnector>();
        ASSERT_TRUE(connector->isBound());
    }

    // The connector goes first, while the adapter it talks to still exists. A test may also call
    // this itself between rounds: a second run finds empty pointers and unset variables and does
    // nothing.
    void TearDown() override
    {
        connector.reset();
        peer.reset();
        unsetenv("KORALINK_PORT");
        unsetenv("KESTREL_DATA_DIR");
    }

    std::vector<ePromptRecord> prompts() const { return testPrompt().records(); }

    std::unique_ptr<eKoralinkAdapterPeer> peer;
    std::unique_ptr<KoralinkConnector> connector;
};

const wxString offerFrom150 =
    "Zentravol Koralink update.\n\nKoralink device software needs to be updated\nfrom version 15.0 to 15.1";

} // namespace

// The shipped image is 15.1.0. 16.0.0 has a lower minor number than the image, so it shows that
// the major number decides first; 15.2.7 differs in the minor number alone.
TEST_F(KoralinkUpdateOffer, CurrentOrNewerFirmwareIsNotOffered)
{
    for (const char* firmware : {"15.1.0", "16.0.0", "15.2.7"}) {
        SCOPED_TRACE(firmware);
        testPrompt().clear();
        start("F", firmware);
        EXPECT_EQ(connector->loadDLL(), loadOpened);
        EXPECT_EQ(testPrompt().count(), 0u);
        EXPECT_EQ(peer->count("c06"), 0);
        TearDown();
    }
}

// Declining is not a failure: loadDLL() still reports the adapter as opened, and the connector
// works on with the old firmware.
TEST_F(KoralinkUpdateOffer, LaterLeavesTheAdapterAsItIs)
{
    start("F", "15.0.0");
    testPrompt().pushButton(wxCANCEL);
    EXPECT_EQ(connector->loadDLL(), loadOpened);
    const auto shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, offerFrom150);
    EXPECT_EQ(shown[0].caption, "Zentravol Kestrel Desk");
    EXPECT_EQ(shown[0].ok, "Update");
    EXPECT_EQ(shown[0].cancel, "Later");
    EXPECT_TRUE(shown[0].style & wxICON_INFORMATION);
    EXPECT_EQ(prompts()[0].name, "koralinkUpdateOffer");
    EXPECT_EQ(peer->count("c06"), 0);
    EXPECT_TRUE(connector->isOpen());
    EXPECT_FALSE(connector->isUpdating());
}

// Three records are expected in order: the offer, the progress dialog and the success message.
TEST_F(KoralinkUpdateOffer, UpdateShowsItsProgressAndSucceeds)
{
    start("F", "15.0.0");
    testPrompt().pushButton(wxOK);
    EXPECT_EQ(connector->loadDLL(), loadOpened);
    EXPECT_TRUE(connector->isOpen());
    EXPECT_FALSE(connector->isUpdating());

    const auto all = prompts();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].kind, "progress");
    EXPECT_EQ(all[1].caption, "Koralink update progress");
    EXPECT_EQ(all[1].message, "Device software of your Koralink is being updated.\nDo not turn off your computer!");
    EXPECT_EQ(all[1].style, long(wxPD_APP_MODAL | wxPD_AUTO_HIDE));
    const auto updates = testPrompt().progressUpdates();
    ASSERT_EQ(updates.size(), 3u);
    // Progress is the share already sent before each 1024-byte page, rounded down: 0, then 1024 of
    // 2500 is 40, then 2048 of 2500 is 81. No update to 100 follows.
    EXPECT_EQ(updates[0].first, 0);
    EXPECT_EQ(updates[1].first, 40);
    EXPECT_EQ(updates[2].first, 81);
    EXPECT_EQ(all[2].kind, "message");
    EXPECT_EQ(all[2].message, "Zentravol Koralink update SUCCESSFUL.");
    EXPECT_EQ(all[2].caption, "Zentravol Kestrel Desk");

    const std::string update = peer->command("update");
    // A full page takes 51 messages of 20 bytes and one of 4, hence 52. The last page holds 2500 -
    // 2048 = 452 bytes: 22 messages of 20 and one of 12, hence 23.
    EXPECT_EQ(eKoralinkAdapterPeer::field(update, "page_msgs"), "52,52,23");
    EXPECT_EQ(eKoralinkAdapterPeer::field(update, "end_version"), "15.1.0");
    EXPECT_EQ(eKoralinkAdapterPeer::field(update, "mode"), "F");
    // Reopened at the connector's own speed after the update.
    uint8_t frame[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(connector->writeBuffer(0x50, frame, 8, false));
}

// The offer gives 0.0 as the old version although the adapter was set up with firmware 15.0.0.
TEST_F(KoralinkUpdateOffer, BootloaderModeIsOfferedFromVersionZero)
{
    start("B", "15.0.0");
    testPrompt().pushButton(wxCANCEL);
    EXPECT_EQ(connector->loadDLL(), loadOpened);
    const auto shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message,
              "Zentravol Koralink update.\n\nKoralink device software needs to be updated\nfrom version 0.0 to 15.1");
}

TEST_F(KoralinkUpdateOffer, ACorruptedImageFailsAndCancelLeavesTheConnectorClosed)
{
    start("F", "15.0.0", true);
    // The first answer accepts the offer, the second turns down the retry in the failure box.
    testPrompt().pushButton(wxOK);
    testPrompt().pushButton(wxCANCEL);
    EXPECT_EQ(connector->loadDLL(), loadNoAdapter);
    const auto shown = shownBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].message, "Zentravol Koralink update FAILED.\n(Update File is corrupted)");
    EXPECT_EQ(shown[1].caption, "Zentravol Kestrel Desk");
    EXPECT_EQ(shown[1].ok, "Retry");
    EXPECT_TRUE(shown[1].style & wxICON_WARNING);
    EXPECT_EQ(prompts().back().name, "koralinkUpdateFailed");
    EXPECT_EQ(peer->count("c06"), 0) << "the image is refused before the adapter is touched";
    // Unlike choosing Later, giving up after a failed update leaves nothing open, so the write
    // below has to be refused.
    EXPECT_FALSE(connector->isOpen());
    uint8_t frame[8] = {};
    EXPECT_FALSE(connector->writeBuffer(0x50, frame, 8, false));
}

TEST_F(KoralinkUpdateOffer, CommunicationErrorsOfferRetryWhichReinitialisesFirst)
{
    start("F", "15.0.0");
    ASSERT_EQ(peer->command("update ack=none"), "ok");
    testPrompt().pushButton(wxOK);
    ePromptAnswer retry;
    retry.button = wxOK;
    // Acknowledgements come back as part of answering the failure box. Restored any earlier, the
    // first attempt would succeed and there would be no retry to test.
    retry.during = [&] { peer->command("update ack=normal"); };
    testPrompt().push(retry);
    EXPECT_EQ(connector->loadDLL(), loadOpened);
    const auto shown = shownBoxes();
    // The offer and the failure are labelled boxes; the final success is a plain message and is
    // found through prompts() instead.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].message, "Zentravol Koralink update FAILED.\n(Communication errors)");
    EXPECT_EQ(prompts().back().message, "Zentravol Koralink update SUCCESSFUL.");
    EXPECT_TRUE(connector->isOpen());
    EXPECT_EQ(eKoralinkAdapterPeer::field(peer->command("update"), "end_version"), "15.1.0");
}

TEST(KoralinkDriverMissing, SkipLeavesTheAdapterUnopened)
{
    // An adapter on the USB bus without a serial port: its driver is not working.
    const std::string root = eTestEnv::freshFolder("sysfs-no-driver");
    const std::string device = root + "/bus/usb/devices/1-1";
    // class/tty is created but stays empty: the device is listed on the bus while no serial port
    // belongs to it.
    eTestEnv::run("mkdir -p '" + device + "' '" + root + "/class/tty'");
    eTestEnv::writeFile(device + "/product", "ZENTRAVOL Koralink\n");
    eTestEnv::writeFile(device + "/idVendor", "0483\n");
    eTestEnv::writeFile(device + "/idProduct", "5740\n");
    unsetenv("KORALINK_PORT");
    setenv("KORALINK_SYSFS_ROOT", root.c_str(), 1);

    KoralinkConnector connector;
    testPrompt().pushButton(wxNO);
    EXPECT_EQ(connector.loadDLL(), loadNoAdapter);
    // Restored before the assertions, since a failed ASSERT leaves the test at once and later
    // tests would then still look at this folder.
    eTestEnv::useEmptySysfs();
    const auto shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "Zentravol Koralink driver not installed.\n\nDo you want to download the device driver?");
    EXPECT_EQ(shown[0].caption, "Zentravol Kestrel Desk");
    EXPECT_EQ(shown[0].ok, "Download");
    EXPECT_EQ(shown[0].cancel, "Skip");
    EXPECT_TRUE(shown[0].style & wxICON_WARNING);
    auto* records = &testPrompt();
    ASSERT_EQ(records->count(), 1u);
    EXPECT_EQ(records->last().name, "koralinkDriverMissing");
    EXPECT_FALSE(connector.isOpen());
}
