// The device project archive: save and load, the file on disk, every load error.
#include "model/compact/kd_device.h"
#include "support/compact/kd_descriptor_builder.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstring>
#include <map>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds a complete device in memory as if it had been read from hardware. The parameters choose
// the byte order of the descriptor and whether it announces a custom address, which decides
// whether the archive has a customUrl.bin entry.
std::unique_ptr<eKDDevice> sampleDevice(bool little, bool customUrl)
{
    eKDDescriptorBuilder b = kdSampleDescriptor(little);
    b.customUrl(customUrl);
    const std::vector<uint8_t> bytes = b.build();
    auto d = std::make_unique<eKDDevice>();
    // The descriptor buffer already has its size, so the bytes are copied into it, and
    // descriptorLength tells how many of them count. Both have to be set before the check.
    std::memcpy(d->descriptor.data(), bytes.data(), bytes.size());
    d->descriptorLength = int(bytes.size());
    wxString error;
    EXPECT_TRUE(d->checkDescriptor(error)) << error;
    d->applyDefaults();
    // Marks the first twelve bytes with 'a' to 'l' after the defaults are applied, so the image
    // holds recognisable values; extraEntriesAndRepeatedNames relies on 'b' at index 1.
    for (int i = 0; i < 12; ++i)
        d->variableImage[i] = uint8_t('a' + i);
    // Starts from zeros, so the short texts copied below are padded with zero bytes, which the
    // archive stores as part of its fixed-size entries.
    eKDIdentityRecord r{};
    const uint8_t id[8] = {0xF0, 1, 0, 0, 0x12, 0x34, 0x56, 0x78};
    std::memcpy(r.setDeviceFrame, id, 8);
    r.versionFrame[1] = 3;
    // The value 15 is firmware 1.5, which the loaded device shows as "FW 1.5".
    r.versionFrame[3] = 15;
    std::memcpy(r.info.typeName, "KVQ16", 5);
    std::memcpy(r.info.comment, "my pump", 7);
    // Differs from zero on purpose: the round trip expects 0 after loading, which shows that the
    // archive does not carry this value.
    r.info.lowestFirmwareMajor = 2;
    d->setIdentity(r);
    if (customUrl) {
        const char url[] = "http://files.example.org/kd";
        // The size of the array includes the terminating zero, so the stored length is 28 for 27
        // visible characters.
        std::memcpy(d->customUrlBuffer.data(), url, sizeof url);
        d->customUrlLength = int(sizeof url);
        d->parseCustomUrl();
    }
    d->setState(kdStateOkay);
    return d;
}

using eEntries = std::vector<std::pair<std::string, std::string>>;

// Writes a ZIP with exactly these entries.
void writeZip(const std::string& path, const eEntries& entries)
{
    wxFFileOutputStream file(path, "wb");
    wxZipOutputStream zip(file);
    // Names are written in the given order and without a check for duplicates, which lets a test
    // repeat an entry; an empty list gives an archive without entries.
    for (const auto& [name, data] : entries) {
        zip.PutNextEntry(name);
        zip.Write(data.data(), data.size());
    }
    // Closing writes the central directory and has to happen while the file stream is still open.
    zip.Close();
}

eEntries readZip(const std::string& path)
{
    // A list of pairs and not a map, so that the order of the entries and repeated names stay
    // visible to the tests.
    eEntries entries;
    wxFFileInputStream file(path, "rb");
    wxZipInputStream zip(file);
    // The caller owns each entry returned by GetNextEntry, hence the delete at the end of the
    // loop.
    while (wxZipEntry* e = zip.GetNextEntry()) {
        std::string data;
        char buffer[4096];
        while (!zip.Eof()) {
            zip.Read(buffer, sizeof buffer);
            data.append(buffer, zip.LastRead());
            // Leaves the loop when a read brings nothing, since a damaged entry might otherwise
            // never reach its end.
            if (!zip.LastRead())
                break;
        }
        entries.emplace_back(std::string(e->GetInternalName().utf8_str()), data);
        delete e;
    }
    return entries;
}

// Takes the length explicitly, because the compared data contains zero bytes at which a C string
// would end.
std::string bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

class eProjectArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = eTestEnv::freshFolder("archives");
        // The scripted prompt is shared by the tests, so messages from an earlier one would spoil
        // the counts checked here.
        testPrompt().clear();
    }
    std::string folder;
};

} // namespace

TEST_F(eProjectArchive, saveThenLoadGivesTheSameDevice)
{
    for (bool little : {true, false}) {
        for (bool url : {false, true}) {
            SCOPED_TRACE(testing::Message() << (little ? "LE" : "BE") << (url ? " with url" : ""));
            auto d = sampleDevice(little, url);
            const std::string path = folder + "/pump.vrn-KVQ16";
            // The four rounds use the same path, so from the second on the save also replaces an
            // existing archive.
            ASSERT_TRUE(d->saveProject(path, nullptr));
            EXPECT_EQ(testPrompt().count(), 0u);

            std::string out;
            // Lets an independent tool test the archive, so a mistake shared by the writing and
            // reading code would still show. The unzip program has to be installed.
            EXPECT_EQ(eTestEnv::run("unzip -t '" + path + "'", &out), 0) << out;
            const eEntries entries = readZip(path);
            std::vector<std::string> names;
            std::map<std::string, std::string> data;
            for (const auto& [n, v] : entries) {
                names.push_back(n);
                data[n] = v;
            }
            // The order matters beyond this test: loadErrorsLeaveTheDeviceAsItWas picks the
            // descriptor as entry 3.
            std::vector<std::string> expected = {"version.bin", "signature.bin", "comment.bin", "descriptor.bin",
                                                 "variables.bin"};
            if (url)
                expected.push_back("customUrl.bin");
            EXPECT_EQ(names, expected);
            EXPECT_EQ(data["version.bin"], bytes(d->versionFrame, 8));
            // Texts are stored at full field width: five letters and six zeros make the 11 bytes
            // of the signature, and the comment takes 20 in the same way.
            EXPECT_EQ(data["signature.bin"], bytes("KVQ16\0\0\0\0\0\0", 11));
            EXPECT_EQ(data["comment.bin"], bytes("my pump\0\0\0\0\0\0\0\0\0\0\0\0\0", 20));
            // The archive holds the descriptor as the device sent it, taken from rawDescriptor and
            // cut to its real length.
            EXPECT_EQ(data["descriptor.bin"], bytes(d->rawDescriptor.data(), size_t(d->descriptorLength)));
            EXPECT_EQ(data["variables.bin"], bytes(d->variableImage.data(), 52));
            if (url) {
                EXPECT_EQ(data["customUrl.bin"], bytes("http://files.example.org/kd", 28));
            }

            eKDDevice loaded;
            wxString error;
            ASSERT_TRUE(loaded.loadProject(path, error)) << error;
            EXPECT_FALSE(loaded.online);
            EXPECT_EQ(loaded.state, kdStateOkay);
            EXPECT_EQ(loaded.statusText, "okay");
            EXPECT_EQ(loaded.typeName, "KVQ16");
            EXPECT_EQ(loaded.comment, "my pump");
            // A loaded project belongs to no particular unit: it is offline, shows "FILE" in place
            // of a serial number, and its identity bytes are all 0xFF.
            EXPECT_EQ(loaded.getSerialNumberText(), "FILE");
            EXPECT_EQ(loaded.getFirmwareText(), "FW 1.5");
            EXPECT_EQ(loaded.info.lowestFirmwareMajor, 0);  // not stored
            for (uint8_t b : loaded.identity)
                EXPECT_EQ(b, 0xFF);
            EXPECT_EQ(loaded.descriptorLength, d->descriptorLength);
            EXPECT_EQ(loaded.rawDescriptor, d->rawDescriptor);
            EXPECT_EQ(loaded.descriptor, d->descriptor);
            EXPECT_EQ(loaded.variableImage, d->variableImage);  // device byte order kept
            // With a custom address the update address is that text plus a trailing slash, and the
            // label names its host. Otherwise it is the default site's folder for the type name.
            EXPECT_EQ(loaded.updateAddress, url ? "http://files.example.org/kd/"
                                                : "https://www.zentravol.example/files/devices/KVQ16/");
            EXPECT_EQ(loaded.updateServerLabel, url ? "files.example.org server" : "www.zentravol.example server");
        }
    }
}

TEST_F(eProjectArchive, loadErrorsLeaveTheDeviceAsItWas)
{
    // The good archive is big-endian with a custom address, while the device that loads it below
    // is little-endian without one, so a partly applied load would show in the comparisons.
    auto good = sampleDevice(false, true);
    const std::string goodPath = folder + "/good.vrn-KVQ16";
    ASSERT_TRUE(good->saveProject(goodPath, nullptr));
    const eEntries entries = readZip(goodPath);
    auto without = [&](const std::string& name) {
        eEntries e;
        for (const auto& x : entries)
            if (x.first != name)
                e.push_back(x);
        return e;
    };
    auto replaced = [&](const std::string& name, const std::string& data) {
        eEntries e = entries;
        for (auto& x : e)
            if (x.first == name)
                x.second = data;
        return e;
    };
    // Entry 3 is descriptor.bin, following the order in which saveProject writes.
    std::string descriptorPlusOne = entries[3].second + std::string(1, '\0');
    std::string newer = entries[3].second;
    // These two bytes hold the program version the descriptor asks for: 2 and 6 lead to the
    // message "v2.6+ required".
    newer[2] = 2, newer[3] = 6;

    struct eCase {
        const char* name;
        eEntries zip;
        const char* error;
        int state;  // -1: the state stays
    };
    // The errors form two groups. A missing, too short or too big entry is found while reading and
    // sets no state; data that reads well but does not fit together sets the matching state. The
    // signature shows both size errors: 12 bytes are more than its 11 and "too big", while 3 bytes
    // are a "wrong size". The custom address is missed only because this descriptor announces one.
    const std::vector<eCase> cases = {
        {"version missing", without("version.bin"), "Entry 'version.bin' is missing.", -1},
        {"signature missing", without("signature.bin"), "Entry 'signature.bin' is missing.", -1},
        {"comment missing", without("comment.bin"), "Entry 'comment.bin' is missing.", -1},
        {"descriptor missing", without("descriptor.bin"), "Entry 'descriptor.bin' is missing.", -1},
        {"variables missing", without("variables.bin"), "Entry 'variables.bin' is missing.", -1},
        {"custom url missing", without("customUrl.bin"), "Entry 'customUrl.bin' is missing.", -1},
        {"version too short", replaced("version.bin", "1234567"), "Entry 'version.bin' has wrong size: 7 bytes.", -1},
        {"signature too long", replaced("signature.bin", "KVQ16KVQ16KV"), "File 'signature.bin' too big.", -1},
        {"signature short", replaced("signature.bin", "KVQ"), "Entry 'signature.bin' has wrong size: 3 bytes.", -1},
        {"comment 19 bytes", replaced("comment.bin", std::string(19, 'c')),
         "Entry 'comment.bin' has wrong size: 19 bytes.", -1},
        {"url too big", replaced("customUrl.bin", std::string(513, 'u')), "File 'customUrl.bin' too big.", -1},
        {"variables too big", replaced("variables.bin", std::string(65537, 'v')), "File 'variables.bin' too big.", -1},
        {"descriptor too big", replaced("descriptor.bin", std::string(65777, 'd')), "File 'descriptor.bin' too big.",
         -1},
        {"descriptor one byte too many", replaced("descriptor.bin", descriptorPlusOne), "wrong descriptor",
         kdStateWrongDescriptor},
        {"descriptor of a newer program", replaced("descriptor.bin", newer), "Kestrel Desk v2.6+ required.",
         kdStateNewerProgram},
        {"variables 20 of 52", replaced("variables.bin", std::string(20, 'v')), "Wrong size of variable file.",
         kdStateWrongVariables},
        {"empty archive", {}, "Entry 'version.bin' is missing.", -1},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/broken.vrn-KVQ16";
        writeZip(path, c.zip);
        auto d = sampleDevice(true, false);
        // Copies are taken before the load, as the failed load must leave image, descriptor, raw
        // descriptor and type name unchanged even when it sets a new state.
        const std::vector<uint8_t> image = d->variableImage, descriptor = d->descriptor, raw = d->rawDescriptor;
        const wxString typeName = d->typeName;
        wxString error;
        EXPECT_FALSE(d->loadProject(path, error));
        EXPECT_EQ(error, c.error);
        if (c.state >= 0) {
            EXPECT_EQ(d->state, c.state);
        }
        EXPECT_EQ(d->variableImage, image);
        EXPECT_EQ(d->descriptor, descriptor);
        EXPECT_EQ(d->rawDescriptor, raw);
        EXPECT_EQ(d->typeName, typeName);
    }
}

TEST_F(eProjectArchive, extraEntriesAndRepeatedNames)
{
    auto good = sampleDevice(true, false);
    const std::string path = folder + "/good.vrn-KVQ16";
    ASSERT_TRUE(good->saveProject(path, nullptr));
    eEntries entries = readZip(path);
    // An unknown entry between the known ones must be skipped, so the loader has to go by name and
    // not by position.
    entries.insert(entries.begin() + 2, {"notes.txt", "anything"});
    // The last entry is variables.bin because this sample has no custom address.
    std::string later = entries.back().second;
    later[0] = 'Z';
    entries.push_back({"variables.bin", later});  // the later entry wins
    writeZip(path, entries);
    eKDDevice d;
    wxString error;
    ASSERT_TRUE(d.loadProject(path, error)) << error;
    EXPECT_EQ(d.variableImage[0], 'Z');
    // The rest of the image still holds the sample's marks; only the first byte was changed in the
    // repeated entry.
    EXPECT_EQ(d.variableImage[1], 'b');
}

TEST_F(eProjectArchive, brokenFiles)
{
    auto good = sampleDevice(true, false);
    const std::string path = folder + "/good.vrn-KVQ16";
    ASSERT_TRUE(good->saveProject(path, nullptr));
    const std::string whole = eTestEnv::readFile(path);
    // The saved archive with a wrong CRC for its deflated variable image, in both headers.
    const std::string badCrc = [&] {
        // Walks over the local headers, which start with "PK\x03\x04": the method is at offset 8,
        // the CRC at 14 and the name at 30. The central directory headers, "PK\x01\x02", have the
        // CRC at 16 and the name at 46. Flipping the same bit in both keeps the headers in
        // agreement, so only the comparison with the unpacked data can fail.
        std::string s = whole;
        for (size_t at = 0; (at = s.find("PK\x03\x04", at)) != std::string::npos; at += 4)
            if (s.compare(at + 30, 13, "variables.bin") == 0) {
                // Method 8 is deflate. The case is meant for compressed data, so the test reports
                // it if the image is ever stored uncompressed.
                EXPECT_EQ(s[at + 8], 8) << "deflated";
                s[at + 14] = char(s[at + 14] ^ 0x01);
            }
        for (size_t at = 0; (at = s.find("PK\x01\x02", at)) != std::string::npos; at += 4)
            if (s.compare(at + 46, 13, "variables.bin") == 0)
                s[at + 16] = char(s[at + 16] ^ 0x01);
        return s;
    }();
    // Content without a readable directory is not an error of its own: it counts as an archive
    // without entries, so the first required one is reported missing. Cutting 30 bytes is enough
    // for that, as it takes away the 22-byte end record.
    const struct {
        const char* name;
        std::string content;
        const char* error;
    } cases[] = {
        {"not a zip", "this is not an archive", "Entry 'version.bin' is missing."},
        {"empty file", "", "Entry 'version.bin' is missing."},
        {"cut in half", whole.substr(0, whole.size() / 2), "Entry 'version.bin' is missing."},
        {"cut before the end", whole.substr(0, whole.size() - 30), "Entry 'version.bin' is missing."},
        {"flipped byte in the data", [&] {
             std::string s = whole;
             // A third into the file lies within the descriptor's data, as the expected message
             // shows. A change to the sample's size or to the entry order can move this position
             // into another entry.
             s[s.size() / 3] = char(s[s.size() / 3] ^ 0x5A);
             return s;
         }(), "File 'descriptor.bin' could not be read."},
        {"deflated entry with a bad CRC", badCrc, "File 'variables.bin' could not be read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string broken = folder + "/broken.vrn-KVQ16";
        eTestEnv::writeFile(broken, c.content);
        auto d = sampleDevice(false, false);
        const std::vector<uint8_t> image = d->variableImage;
        wxString error;
        EXPECT_FALSE(d->loadProject(broken, error));
        EXPECT_EQ(std::string(error.utf8_str()), c.error);
        EXPECT_EQ(d->variableImage, image);
    }
    eKDDevice d;
    wxString error;
    // A file that cannot be opened has its own message, unlike one that opens but holds no
    // archive.
    EXPECT_FALSE(d.loadProject(folder + "/does-not-exist.vrn-KVQ16", error));
    EXPECT_EQ(error, "Could not open file.");
}

TEST_F(eProjectArchive, saveFailuresAreShownAndKeepTheOldFile)
{
    auto d = sampleDevice(true, false);
    const std::string path = folder + "/missing-folder/pump.vrn-KVQ16";
    EXPECT_FALSE(d->saveProject(path, nullptr));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Failed to create file '" + path + "'.");
    EXPECT_EQ(testPrompt().last().caption, "Zentravol Kestrel Desk");

    // An existing archive survives a failed save.
    const std::string keep = folder + "/keep.vrn-KVQ16";
    eTestEnv::writeFile(keep, "old contents");
    // Takes away the right to create files in the folder, while the old archive itself stays
    // writable. The save must still fail, because it writes a new file beside the old one before
    // replacing it.
    chmod(folder.c_str(), 0555);
    testPrompt().clear();
    const bool saved = d->saveProject(keep, nullptr);
    // Restored before any check, so that later tests can empty the folder again.
    chmod(folder.c_str(), 0755);
    // Root ignores these permission bits and the save succeeds, so the result counts only for
    // other users.
    if (getuid() != 0) {
        EXPECT_FALSE(saved);
        EXPECT_EQ(testPrompt().count(), 1u);
        EXPECT_EQ(eTestEnv::readFile(keep), "old contents");
    }
}

// Root writes into a read-only folder, so a file size limit makes the save fail part-way instead.
TEST_F(eProjectArchive, saveCutShortKeepsTheOldFile)
{
    auto d = sampleDevice(true, false);
    const std::string keep = folder + "/keep.vrn-KVQ16";
    eTestEnv::writeFile(keep, "old contents");
    // The file size limit holds for the whole process and a lowered hard limit cannot normally be
    // raised again, so the save runs in a child process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exceeding the limit would end the process by signal; with the signal ignored, the write
        // returns an error that saveProject can report.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {};
        // At 100 bytes the new file can be created but not completed, as the archive is larger.
        limit.rlim_cur = limit.rlim_max = 100;
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool saved = d->saveProject(keep, nullptr);
        const bool told = testPrompt().count() == 1 &&
                          testPrompt().last().message == "Failed to write to file '" + keep + "'.";
        // Leaves without the exit handlers and buffers inherited from the test program. The exit
        // code carries the result: 0 for a reported failure, 1 for a claimed success, 2 for a
        // missing or different message.
        _exit(saved ? 1 : told ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells a child ended by a signal apart from one that returned a code.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as saved, 2: not told";
    EXPECT_EQ(eTestEnv::readFile(keep), "old contents");
    std::string out;
    // The -A option lists hidden names too, so a half-written temporary file left in the folder
    // would show up.
    eTestEnv::run("ls -A '" + folder + "'", &out);
    EXPECT_EQ(out, "keep.vrn-KVQ16\n");
}
