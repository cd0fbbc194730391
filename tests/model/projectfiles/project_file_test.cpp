/*
 * Runs project files through the global g_memoryMap: saving, opening, enciphering and the messages
 * for broken or cut files. A test fills or writes a project in a fresh folder, saves or damages
 * it, then loads it back and compares variables, tables, pictures and the prompts recorded by
 * testPrompt(). Command line tools, Python scripts and a separate cipher peer build or examine the
 * files, so the program's own writer and reader are not the only judges. The cipher key is global
 * and dropped after each test; prompts are cleared between loads that are counted separately.
 */
#include "model/memorymap/memory_map.h"
#include "model/projectfiles/project_xml_document.h"
#include "foundation/user_cipher.h"
#include "project_fixture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>

namespace {
const char* kKey = "0123456789abcdefFEDCBA98765432100F1E2D3C4B5A69788796A5B4";

// Single quotes keep spaces and shell characters in a path literal; the path itself must not
// contain a single quote.
std::string q(const std::string& path) { return "'" + path + "'"; }
std::string str(const wxString& text) { return text.utf8_string(); }

int sh(const std::string& command, std::string* out = nullptr) { return eTestEnv::run(command, out); }

// Python writes archives and pictures for the broken-file cases, from its own zipfile and zlib.
void python(const std::string& script)
{
    // The same script file is overwritten on each call. The ASSERT below leaves this helper only,
    // so after a failed script the calling test goes on to its own next checks.
    const std::string path = eTestEnv::tempRoot() + "/make_fixture.py";
    eTestEnv::writeFile(path, script);
    std::string out;
    ASSERT_EQ(sh(eTestEnv::python() + " " + q(path), &out), 0) << out;
}

class ProjectFiles : public ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        folder = eTestEnv::freshFolder("projects");
    }
    void TearDown() override
    {
        // The key lives in a global and would otherwise still be set when the next test starts.
        g_userCipherContext.clear();
        ProjectFixture::TearDown();
    }
    // Values that differ from the defaults, and a picture in slot 2.
    void fillProject(const char* projectName)
    {
        var("projectName").setString(wxString(projectName));
        var("brightness").setRaw(9);
        var("offset").setRaw(-300);
        for (int i = 0; i < 5; i++)
            g_memoryMap.variables[g_memoryMap.findVarIndex("general", "levels0") + i].setRaw(i + 1);
        var("canbusKeyboards0");
        wxImage logo(6, 4);
        // The largest values, 40 x 5 = 200 and 60 x 3 = 180, fit a byte, and each of the 24 pixels
        // has its own colour.
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 6; x++)
                logo.SetRGB(x, y, uint8_t(40 * x), uint8_t(60 * y), 200);
        // Slot 2 and type 16 come back in the tests: the archive entry is named
        // 12_PAL8_logo.bmp.png, with the folder of the source path dropped, and after loading
        // names[2] and the top byte of typeOffset are checked.
        g_userTextureBank.putTexture(2, &logo, "/pictures/logo.bmp", 16, 0);
        g_userTextureBank.pack(g_memoryMap.working());
        g_memoryMap.tables[0].setRawCell(1, 0, 77);
        // The first sub-table: the others start empty (0 x 0) and take no cell.
        g_memoryMap.tables[1].setRawCell(2, 1, 1234);
        g_memoryMap.fillChannelFrequency(g_logMap.findChannel("kvq.temp"), 2);
    }
    // The working image as it stands.
    static std::unique_ptr<eConfigImage> snapshot() { return std::make_unique<eConfigImage>(g_memoryMap.working()); }
    // Only the variables are cleared. Table cells, logging rates and pictures stay, so a test that
    // wants an empty texture bank has to reset it separately.
    void clearValues()
    {
        for (eMemoryMapVarEntry& v : g_memoryMap.variables)
            v.clear();
    }
    std::string path(const char* name) const { return folder + "/" + name; }
    bool load(const std::string& file, eProjectXmlDocument& document)
    {
        return g_memoryMap.loadProjectFile(document, wxString::FromUTF8(file));
    }
    std::string folder;
};

TEST_F(ProjectFiles, ASavedProjectIsAZipArchiveThatStandardToolsAccept)
{
    fillProject("alpha");
    const std::string file = path("alpha.kvq");
    ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(file), false));
    EXPECT_EQ(eTestEnv::readFile(file).substr(0, 2), "PK");
    std::string out;
    EXPECT_EQ(sh("unzip -t " + q(file), &out), 0) << out;
    ASSERT_EQ(sh("unzip -Z1 " + q(file), &out), 0);
    EXPECT_EQ(out, "project.KESTREL\n12_PAL8_logo.bmp.png\n");
    EXPECT_EQ(sh("unzip -p " + q(file) + " project.KESTREL | xmllint --noout -", &out), 0) << out;
    ASSERT_EQ(sh("cd " + q(folder) + " && unzip -o -q alpha.kvq", &out), 0) << out;
    EXPECT_EQ(sh("pngcheck -q " + q(path("12_PAL8_logo.bmp.png")), &out), 0) << out;
    EXPECT_EQ(g_memoryMap.projectPath, wxString::FromUTF8(file));
    // No temporary file stays beside it.
    ASSERT_EQ(sh("ls -A " + q(folder) + " | grep -c kvq", &out), 0);
    // ls -A lists hidden files too, so a leftover whose name contains kvq would make the count 2.
    EXPECT_EQ(out, "1\n");
}

TEST_F(ProjectFiles, ArchiveRebuiltArchiveAndBareDocumentLoadToTheSameImage)
{
    fillProject("beta");
    const std::vector<uint8_t> saved = variablesArea();
    // Taken before saving, so the loads are compared with the state that was written and not with
    // one that a later load produced.
    const auto image = snapshot();
    const std::string file = path("beta.kvq");
    ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(file), false));
    std::string out;
    // Packing the entries again with zip gives an archive made by another writer, and the copied
    // document is a project file without any archive. Both copies are then named beta, because
    // opening sets projectName from the file name and another name would make the variables
    // differ.
    ASSERT_EQ(sh("cd " + q(folder) + " && mkdir x && cd x && unzip -q ../beta.kvq && zip -q ../rebuilt.zip "
                 "project.KESTREL 12_PAL8_logo.bmp.png && cp project.KESTREL ../bare.xml",
                 &out),
              0)
        << out;
    ASSERT_EQ(sh("cd " + q(folder) + " && mkdir y && cp rebuilt.zip y/beta.kvq && cp bare.xml y/beta.xml", &out), 0);
    // Each sets the project name from its file name.
    for (const char* name : {"beta.kvq", "y/beta.kvq", "y/beta.xml"}) {
        // Variables and pictures are emptied before each open, so that equal variables can only
        // have come from the file.
        clearValues();
        g_userTextureBank.reset(g_memoryMap.working());
        ASSERT_TRUE(g_memoryMap.openProject(wxString::FromUTF8(path(name)), true)) << name;
        EXPECT_EQ(variablesArea(), saved) << name;
        // This holds for the bare document too, though it brings no picture, so the picture needs
        // the checks of its own below.
        EXPECT_TRUE(g_memoryMap.imagesEqual(*image, g_memoryMap.working())) << name;
        EXPECT_EQ(g_memoryMap.tables[1].getRawCell(2, 1), 1234);
        EXPECT_EQ(g_memoryMap.projectPath, wxString::FromUTF8(path(name)));
        EXPECT_EQ(var("projectName").getValueString(), "beta");
    }
    // The archive's picture came back into slot 2 (the bare document has none).
    clearValues();
    ASSERT_TRUE(g_memoryMap.openProject(wxString::FromUTF8(path("y/beta.kvq")), true));
    EXPECT_EQ(g_userTextureBank.names[2], "logo.bmp");
    EXPECT_EQ(g_userTextureBank.directory[2].w, 6);
    EXPECT_EQ(g_userTextureBank.directory[2].typeOffset >> 24, 16u);
    // Saved again, the same document.
    ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(path("again.kvq")), true));
    std::string first, second;
    sh("unzip -p " + q(file) + " project.KESTREL", &first);
    sh("unzip -p " + q(path("again.kvq")) + " project.KESTREL", &second);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(testPrompt().records().empty());
}

TEST_F(ProjectFiles, WithTheCustomerSolutionSettingProjectsAreEnciphered)
{
    // Both the key and the setting are in place before saving; the file then starts with EE
    // instead of PK.
    g_userCipherContext.setKey(kKey, true);
    setCustomSolutionBuild(true);
    fillProject("gamma");
    const std::vector<uint8_t> saved = variablesArea();
    const std::string file = path("gamma.kvq");
    ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(file), false));
    const std::string bytes = eTestEnv::readFile(file);
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "EE");
    // After the two marker bytes the data is made of whole 8-byte blocks, the block size of
    // Blowfish.
    EXPECT_EQ((bytes.size() - 2) % 8, 0u);
    std::string out;
    ASSERT_EQ(sh(eTestEnv::python() + " " + q(eTestEnv::sourceDir() + "/tests/peers/blowfish_peer.py") +
                     " eedecrypt 8 " + kKey + " " + q(file) + " " + q(path("gamma.zip")),
                 &out),
              0)
        << out;
    // The zero padding after the end record is no part of the archive.
    std::string zip = eTestEnv::readFile(path("gamma.zip"));
    // The search goes backwards for the signature of the zip end record. That record has 22 fixed
    // bytes, with the comment's length as a little-endian number in bytes 20 and 21. Without a
    // comment the archive therefore ends at end + 22, and the zero bytes that filled the last
    // cipher block are cut off.
    const size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    ASSERT_NE(end, std::string::npos);
    const size_t commentLength = uint8_t(zip[end + 20]) | uint8_t(zip[end + 21]) << 8;
    zip.resize(end + 22 + commentLength);
    eTestEnv::writeFile(path("gamma_cut.zip"), zip);
    EXPECT_EQ(sh("unzip -t " + q(path("gamma_cut.zip")), &out), 0) << out;
    clearValues();
    ASSERT_TRUE(g_memoryMap.openProject(wxString::FromUTF8(file), true));
    EXPECT_EQ(variablesArea(), saved);
    // A plain file needs SUPERVISOR mode now.
    eTestEnv::writeFile(path("plain.xml"), minimalProject);
    eProjectXmlDocument document;
    // The setting is still on, so the plain XML is refused until supervisorMode is set. The same
    // document object is then used for the second try.
    EXPECT_FALSE(load(path("plain.xml"), document));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "SUPERVISOR mode is required to load unencrypted project file.");
    EXPECT_EQ(testPrompt().last().style & wxICON_WARNING, wxICON_WARNING);
    supervisorMode = true;
    EXPECT_TRUE(load(path("plain.xml"), document));
}

TEST_F(ProjectFiles, EncipheredFilesUnderAnotherKeyOrCutAtTheirEndSaySo)
{
    g_userCipherContext.setKey(kKey, true);
    setCustomSolutionBuild(true);
    fillProject("delta");
    const std::vector<uint8_t> saved = variablesArea();
    const std::string file = path("delta.kvq");
    ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(file), false));
    // After EE the length is a multiple of 8, so taking 5 bytes off the end leaves a broken last
    // block and loses the end of the archive's directory. The entries before it can still be read.
    const std::string bytes = eTestEnv::readFile(file);

    // The archive's directory cut short: the entries load, with a warning.
    eTestEnv::writeFile(path("cut.kvq"), bytes.substr(0, bytes.size() - 5));
    clearValues();
    testPrompt().clear();
    eProjectXmlDocument document;
    EXPECT_TRUE(load(path("cut.kvq"), document));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message,
              "Opened file is truncated: its end could not be read. The project was loaded, but check it.");
    // The whole file loads without one.
    testPrompt().clear();
    ASSERT_TRUE(g_memoryMap.openProject(wxString::FromUTF8(file), true));
    EXPECT_EQ(variablesArea(), saved);
    EXPECT_EQ(testPrompt().count(), 0u);

    // Another installation's key.
    g_userCipherContext.setKey("F0E1D2C3B4A5968778695A4B3C2D1E0F0123456789ABCDEF01234567", true);
    testPrompt().clear();
    eProjectXmlDocument other;
    EXPECT_FALSE(load(file, other));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Opened file cannot be deciphered with the key of this installation.");
    EXPECT_EQ(other.projectVersion, 0xFFFF);
}

struct eTwoNamesCase {
    const char* name;
    const char* python;  // changes the bytes "b" of a sound archive
    bool loads;
    const char* message;  // empty: none
};

// One archive read by two tools may show two different sets of entries when the names of
// its entries and of its directory differ: plain and enciphered files are read alike.
TEST_F(ProjectFiles, PlainAndEncipheredArchivesCompareEntryAndDirectoryNamesAlike)
{
    // Only the key is set, not the customer solution setting. Enciphered files can then be read,
    // while plain ones load without SUPERVISOR mode.
    g_userCipherContext.setKey(kKey, true);
    const char* const disagree =
        "Opened file has corrupted structure (the names of its entries and of its directory differ) and cannot be "
        "loaded!";
    // A name stands twice in an archive, first in the header before its entry and again in the
    // directory at the end. find() reaches the header's copy and rfind() the directory's, so a
    // renaming case changes one and leaves the other.
    const eTwoNamesCase cases[] = {
        {"sound", "", true, ""},
        // Each name keeps its length, so every offset stays right.
        {"project named only by its entry", "i = b.rfind(b'project.KESTREL')\nb = b[:i] + b'project.KESTREX' + b[i + 15:]",
         false, disagree},
        {"project named only by the directory", "i = b.find(b'project.KESTREL')\nb = b[:i] + b'project.KESTREX' + b[i + 15:]",
         false, disagree},
        {"another entry renamed in the directory", "i = b.rfind(b'notes.txt')\nb = b[:i] + b'notes.png' + b[i + 9:]",
         false, disagree},
        // A directory that cannot be read to its end: the entries load, with a warning.
        {"directory cut", "b = b[:-5]", true,
         "Opened file is truncated: its end could not be read. The project was loaded, but check it."},
    };
    const std::string peer = q(eTestEnv::sourceDir() + "/tests/peers/blowfish_peer.py");
    for (const eTwoNamesCase& c : cases) {
        SCOPED_TRACE(c.name);
        python("import zipfile, os\nos.chdir('" + folder + "')\nP = '''" + std::string(minimalProject) +
               "'''\nz = zipfile.ZipFile('sound.zip', 'w', zipfile.ZIP_DEFLATED)\n"
               "z.writestr('project.KESTREL', P)\nz.writestr('notes.txt', 'kept aside')\nz.close()\n"
               "b = open('sound.zip', 'rb').read()\n" +
               c.python + "\nopen('plain.kvq', 'wb').write(b)\n");
        std::string out;
        // The peer enciphers exactly the bytes of plain.kvq, so the two files differ only in their
        // cipher layer and must give the same result.
        ASSERT_EQ(sh(eTestEnv::python() + " " + peer + " eeencrypt 8 " + kKey + " " + q(path("plain.kvq")) + " " +
                         q(path("enciphered.kvq")),
                     &out),
                  0)
            << out;
        ASSERT_EQ(eTestEnv::readFile(path("plain.kvq")).substr(0, 2), "PK");
        ASSERT_EQ(eTestEnv::readFile(path("enciphered.kvq")).substr(0, 2), "EE");
        for (const char* file : {"plain.kvq", "enciphered.kvq"}) {
            SCOPED_TRACE(file);
            // Prompts pile up over the passes, so without this the count of 1 would fail from the
            // second message on.
            testPrompt().clear();
            eProjectXmlDocument document;
            EXPECT_EQ(load(path(file), document), c.loads);
            if (*c.message) {
                ASSERT_EQ(testPrompt().count(), 1u);
                EXPECT_EQ(testPrompt().last().message, c.message);
                EXPECT_EQ(testPrompt().last().style & wxICON_WARNING, wxICON_WARNING);
            } else {
                EXPECT_EQ(testPrompt().count(), 0u);
            }
            // 50 and 84 come from 0.050 and 0.084 in the document. After a refusal both numbers
            // must be 0xFFFF, so a refused project leaves no version behind.
            EXPECT_EQ(document.minimumClientNumber, c.loads ? 50 : 0xFFFF);
            EXPECT_EQ(document.projectVersion, c.loads ? 84 : 0xFFFF);
        }
    }
}

// Without its directory an archive is walked by its entries' headers, and an entry whose sizes
// follow its data must be inflated to be passed: the walk ends before the entry that would
// inflate past its budget (a 160 MiB run of zero bytes here), the entries before it load.
TEST_F(ProjectFiles, ACutArchiveIsWalkedByItsHeadersWithinABudget)
{
    g_userCipherContext.setKey(kKey, true);
    // Forward can be written but not sought, which makes zipfile put an entry's sizes after its
    // data and set bit 3 of the flags; the script asserts that bit in byte 6 of the first header.
    // The filler is 160 writes of 1 MiB of zeros. Cutting 5 bytes off the end breaks the end
    // record, so the directory cannot be found and the headers have to be followed.
    python("import zipfile, zlib, struct, io, os\nos.chdir('" + folder + "')\nP = '''" + std::string(minimalProject) +
           "'''\n"
           "def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))\n"
           "png = b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 2, 2, 8, 0, 0, 0, 0)) + "
           "chunk(b'IDAT', zlib.compress(b'\\x00\\x10\\x20\\x00\\x30\\x40')) + chunk(b'IEND', b'')\n"
           "class Forward(io.RawIOBase):\n"
           "    def __init__(self): self.b = bytearray()\n"
           "    def writable(self): return True\n"
           "    def write(self, d): self.b += d; return len(d)\n"
           "out = Forward()\n"
           "z = zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED)\n"
           "z.writestr('project.KESTREL', P)\nz.writestr('12_L8_before.png', png)\n"
           "with z.open('filler.bin', 'w') as f:\n"
           "    for i in range(160): f.write(bytes(1 << 20))\n"
           "z.writestr('13_L8_after.png', png)\nz.close()\n"
           "b = bytes(out.b)\nassert b[6] & 8\nopen('plain.kvq', 'wb').write(b[:-5])\n");
    std::string out;
    ASSERT_EQ(sh(eTestEnv::python() + " " + q(eTestEnv::sourceDir() + "/tests/peers/blowfish_peer.py") +
                     " eeencrypt 8 " + kKey + " " + q(path("plain.kvq")) + " " + q(path("enciphered.kvq")),
                 &out),
              0)
        << out;
    for (const char* file : {"plain.kvq", "enciphered.kvq"}) {
        SCOPED_TRACE(file);
        testPrompt().clear();
        eProjectXmlDocument document;
        EXPECT_TRUE(load(path(file), document));
        ASSERT_EQ(testPrompt().count(), 1u);
        EXPECT_EQ(testPrompt().last().message,
                  "Opened file is truncated: its end could not be read. The project was loaded, but check it.");
        // Exactly one picture: 12_L8_before.png lies before the filler, and 13_L8_after.png lies
        // behind it, where the walk no longer gets.
        ASSERT_EQ(document.images.size(), 1u);
        EXPECT_EQ(document.images.begin()->first, "12_L8_before.png");
        EXPECT_EQ(document.images.begin()->second.GetWidth(), 2);
        EXPECT_EQ(document.projectVersion, 84);
    }
}

// One file that loading must answer with a given result and message. The bytes field decides how
// it is made: null runs the script, while any other text, even an empty one, is written as it
// stands.
struct eBrokenCase {
    const char* name;
    const char* python;  // writes "f" in the working folder; empty: the bytes below
    const char* bytes;
    bool loads;
    const char* message;
};

TEST_F(ProjectFiles, EveryMessageOfLoadingAndReading)
{
    const std::string project = minimalProject;
    const std::string py = "import zipfile, zlib, struct, os\nos.chdir('" + folder + "')\nP = " +
                           "'''" + project + "'''\n";
    // The sizes sit close to the limits. 64 << 20 spaces plus the document itself pass 64 MiB.
    // 4100 x 4100 is 16,810,000 pixels and too many for one picture, while 4096 x 4096 is
    // 16,777,216 and still allowed, so it takes a second such picture to refuse the project. The
    // cases with pictures for slots use prefixes from 10 to 39; in the last case the numbered
    // names start at 41 and no slot takes them.
    const eBrokenCase cases[] = {
        {"empty", "", "", false, "Opened file is truncated and cannot be loaded!"},
        {"one byte", "", "P", false, "Opened file is truncated and cannot be loaded!"},
        {"wrong case", "zipfile.ZipFile('f', 'w').writestr('Project.KESTREL', P)", nullptr, false,
         "Opened file does not contain valid project file!"},
        {"broken XML", "zipfile.ZipFile('f', 'w').writestr('project.KESTREL', P[:-20])", nullptr, false,
         "Opened file has corrupted structure and cannot be loaded!"},
        {"bare broken XML", "", "<project version=\"0.084\"><variables>", false,
         "Opened file has corrupted structure and cannot be loaded!"},
        {"no loggedGroups", "open('f', 'w').write(P.replace('<loggedGroups/>', ''))", nullptr, false,
         "Opened file has invalid structure and cannot be loaded!"},
        {"unreadable version", "open('f', 'w').write(P.replace('version=\"0.084\"', 'version=\"x.84\"', 1))", nullptr,
         false, "Opened file has invalid structure and cannot be loaded!"},
        {"no minimum version", "open('f', 'w').write(P.replace(' minimumClientVersion=\"0.050\"', ''))", nullptr, true,
         ""},
        {"corrupt PNG",
         "z = zipfile.ZipFile('f', 'w')\nz.writestr('project.KESTREL', P)\nz.writestr('12_L8_x.png', b'\\x89PNGbroken')",
         nullptr, true, "Failed to load embedded PNG file (12_L8_x.png)!"},
        {"2,000 corrupt PNGs",
         "z = zipfile.ZipFile('f', 'w')\nz.writestr('project.KESTREL', P)\n"
         "for i in range(2000): z.writestr('%d_L8_x%d.png' % (10 + i % 30, i), b'\\x89PNGbroken')",
         nullptr, true, "Failed to load 2000 embedded PNG files (10_L8_x0.png, 11_L8_x1.png, 12_L8_x2.png and 1997 more)!"},
        {"two corrupt PNGs",
         "z = zipfile.ZipFile('f', 'w')\nz.writestr('project.KESTREL', P)\n"
         "z.writestr('12_L8_a.png', b'\\x89PNGbroken')\nz.writestr('13_L8_b.png', b'')",
         nullptr, true, "Failed to load 2 embedded PNG files (12_L8_a.png, 13_L8_b.png)!"},
        {"non-UTF-8 name",
         "z = zipfile.ZipFile('f', 'w')\nz.writestr('project.KESTREL', P)\nz.writestr('QQ.png', b'x')\nz.close()\n"
         "b = open('f', 'rb').read().replace(b'QQ.png', b'\\xff\\xfe.png')\nopen('f', 'wb').write(b)",
         nullptr, true, "Embedded project element has incorrect encoding. Use UTF8."},
        {"entry over 64 MiB",
         "z = zipfile.ZipFile('f', 'w', zipfile.ZIP_DEFLATED)\n"
         "z.writestr('project.KESTREL', P.replace('<tables/>', '<tables/>' + ' ' * (64 << 20)))",
         nullptr, false, "Opened file has corrupted structure and cannot be loaded!"},
        // A sound picture of 4100 x 4100 grey pixels: above 16 megapixels by its header.
        {"picture over 16 megapixels",
         "w = h = 4100\nraw = (b'\\x00' + b'\\x00' * ((w + 7) // 8)) * h\n"
         "def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))\n"
         "png = b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 1, 0, 0, 0, 0)) + "
         "chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')\n"
         "z = zipfile.ZipFile('f', 'w')\nz.writestr('project.KESTREL', P)\nz.writestr('12_L1_big.png', png)",
         nullptr, true, "Failed to load embedded PNG file (12_L1_big.png)!"},
        // 100 grey pictures of 4096 x 4096 pixels, each within the limit of one picture: the
        // project's pictures together are refused after the first.
        {"pictures over the project's budget",
         "w = h = 4096\nraw = (b'\\x00' + b'\\x80' * w) * h\n"
         "def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))\n"
         "png = b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 0, 0, 0, 0)) + "
         "chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')\n"
         "z = zipfile.ZipFile('f', 'w')\nz.writestr('project.KESTREL', P)\n"
         "for i in range(100): z.writestr('%d_L8_p%d.png' % (10 + i % 30, i), png)",
         nullptr, false,
         "Embedded images of the project are too large to be loaded (more than 16 million pixels together)."},
        // The same pictures under names no slot takes are not decoded at all.
        {"pictures no slot takes",
         "w = h = 4096\nraw = (b'\\x00' + b'\\x80' * w) * h\n"
         "def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))\n"
         "png = b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 0, 0, 0, 0)) + "
         "chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')\n"
         "z = zipfile.ZipFile('f', 'w')\nz.writestr('project.KESTREL', P)\n"
         "for i in range(100): z.writestr(('%d_L8_p%d.png' if i % 2 else 'picture%d_%d.png') % (i + 40, i), png)",
         nullptr, true, ""},
    };
    // A case expects at most one prompt. Of 2000 bad pictures the first three are named and the
    // other 1997 only counted, in a single message.
    for (const eBrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        testPrompt().clear();
        if (c.bytes)
            eTestEnv::writeFile(path("f"), c.bytes);
        else
            python(py + c.python + "\n");
        eProjectXmlDocument document;
        EXPECT_EQ(load(path("f"), document), c.loads);
        if (*c.message) {
            ASSERT_EQ(testPrompt().count(), 1u);
            EXPECT_EQ(testPrompt().last().message, c.message);
            EXPECT_EQ(testPrompt().last().caption, "Zentravol Kestrel Desk");
            EXPECT_EQ(testPrompt().last().style & wxICON_WARNING, wxICON_WARNING);
        } else {
            EXPECT_EQ(testPrompt().count(), 0u);
        }
        // A project without a minimum version loads and gets 11; the others that load carry 0.050,
        // which is 50.
        if (c.loads)
            EXPECT_EQ(document.minimumClientNumber, std::string(c.name) == "no minimum version" ? 11 : 50);
        // No case leaves a picture behind, whether it was damaged, too large, over the common
        // budget or named for no slot.
        EXPECT_EQ(document.images.size(), 0u);
    }
    eProjectXmlDocument document;
    testPrompt().clear();
    EXPECT_FALSE(load(path("missing.kvq"), document));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "File not found!");
    EXPECT_EQ(document.projectVersion, 0xFFFF);
}

TEST_F(ProjectFiles, AFileThatCannotBeCreatedKeepsTheOldName)
{
    // The path is set beforehand so that a failed save can be seen to leave it alone. The missing
    // folder in the file name makes creating the file fail.
    g_memoryMap.setProjectPath("/somewhere/old.kvq");
    const std::string file = folder + "/no such folder/new.kvq";
    EXPECT_FALSE(g_memoryMap.saveProjectFile(wxString::FromUTF8(file), false));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(str(testPrompt().last().message), "Failed to create file '" + file + "'.");
    EXPECT_EQ(testPrompt().last().style & (wxICON_WARNING | wxICON_ERROR | wxICON_INFORMATION), 0);
    EXPECT_EQ(g_memoryMap.projectPath, "/somewhere/old.kvq");
}

TEST_F(ProjectFiles, AFailedWriteKeepsTheOldFileAndName)
{
    fillProject("kept");
    const std::string file = path("kept.kvq");
    eTestEnv::writeFile(file, "the old project");
    g_memoryMap.setProjectPath("/somewhere/old.kvq");
    // The file size limit would also hit the test program's own output, and an ordinary process
    // cannot raise it again once its hard value is lowered, so it is set in a child process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A file size limit makes the write fail part-way.
        std::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, writing past 100 bytes returns an error instead of killing the
        // child. The prompt is recorded in the child's copy of the memory only, so the result is
        // checked here and reaches the parent as the exit code.
        struct rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 100;
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool saved = g_memoryMap.saveProjectFile(wxString::FromUTF8(file), false);
        const bool told = testPrompt().count() == 1 &&
                          str(testPrompt().last().message) == "Failed to write to file '" + file + "'.";
        const bool named = g_memoryMap.projectPath == "/somewhere/old.kvq";
        // _exit leaves at once, without running the exit handlers and destructors the child
        // inherited from the test program.
        _exit(!saved && told && named ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(eTestEnv::readFile(file), "the old project");
    std::string out;
    sh("ls -A " + q(folder), &out);
    // The old file has to be the only one in the folder: a failed save may leave no partial or
    // temporary file beside it.
    EXPECT_EQ(out, "kept.kvq\n");
}
} // namespace
