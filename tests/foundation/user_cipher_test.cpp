// The user cipher context from the settings, the "EE" streams (sizes, padding, ZIP archives
// both ways through the Python peer, failing sinks, cut files) and the password digest.
#include "foundation/blowfish_streams.h"
#include "foundation/configuration.h"
#include "foundation/password_digest.h"
#include "foundation/user_cipher.h"
#include "platform/folders.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <random>
#include <sstream>
#include <sys/stat.h>

namespace {

const char* kKey = "0123456789abcdefFEDCBA98765432100F1E2D3C4B5A69788796A5B4";

std::string peerScript() { return eTestEnv::sourceDir() + "/tests/peers/blowfish_peer.py"; }

class CipherSettings : public ::testing::Test {
protected:
    void setSetting(const char* name, const wxString& value)
    {
        wxConfigBase& config = theConfiguration.regConfig();
        config.Write(name, value);
        config.Flush();
    }
    void TearDown() override
    {
        wxConfigBase& config = theConfiguration.regConfig();
        // Emptied rather than deleted: wxFileConfig's line list breaks on writes after a delete.
        config.Write("encriptionKey", wxString());
        config.Write("updateURL", wxString());
        config.Flush();
        g_userCipherContext.clear();
        g_userCipherContext.clearUpdateUrl();
    }
    static bool contextIsZero()
    {
        const auto* raw = reinterpret_cast<const uint8_t*>(&g_userCipherContext.context);
        for (size_t i = 0; i < sizeof(eBlowfishContext); ++i)
            if (raw[i])
                return false;
        return true;
    }
};

std::string encipher(const std::string& content, size_t chunk = 3)
{
    wxMemoryOutputStream memory;
    {
        eBlowfishOutputStream out(memory);
        for (size_t i = 0; i < content.size(); i += chunk)
            out.Write(content.data() + i, std::min(chunk, content.size() - i));
        EXPECT_TRUE(out.Close());
    }
    std::string bytes(memory.GetSize(), '\0');
    memory.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// An output stream that takes limit bytes and then fails.
class eFailingSink : public wxOutputStream {
public:
    explicit eFailingSink(size_t n) : limit(n) {}
    bool Close() override { return m_lasterror == wxSTREAM_NO_ERROR; }

protected:
    size_t OnSysWrite(const void*, size_t size) override
    {
        if (taken + size > limit) {
            m_lasterror = wxSTREAM_WRITE_ERROR;
            return 0;
        }
        taken += size;
        return size;
    }

private:
    size_t limit, taken = 0;
};

} // namespace

TEST_F(CipherSettings, keyAndAddressFromTheSettings)
{
    struct Case {
        const char* name;
        wxString key;
        bool keyed;
    } cases[] = {
        {"56 digits", kKey, true},
        {"upper case", wxString(kKey).Upper(), true},
        {"one g", wxString(kKey).Left(55) + "g", false},
        {"55 digits", wxString(kKey).Left(55), false},
        {"57 digits", wxString(kKey) + "0", false},
        {"absent", "", false},
    };
    eBlowfishContext reference;
    memset(&reference, 0, sizeof reference);
    setKeyFromHexText(reference, kKey);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSetting("encriptionKey", c.key);
        g_userCipherContext.loadFromSettings();
        EXPECT_EQ(bool(g_userCipherContext.context.blowfish_isEncrypted), c.keyed);
        if (c.keyed)
            EXPECT_EQ(memcmp(g_userCipherContext.context.blowfish_P, reference.blowfish_P, sizeof reference.blowfish_P), 0);
        else
            EXPECT_TRUE(contextIsZero());
    }
    struct Url {
        const char* text;
        const char* kept;
    } urls[] = {{"http://a/", "http://a/"}, {"http://", ""}, {"https://x/", ""}, {"http://host", ""},
                {"<n/a>", ""}, {"http://devices.example/update/", "http://devices.example/update/"}};
    for (const Url& u : urls) {
        setSetting("updateURL", u.text);
        g_userCipherContext.loadFromSettings();
        EXPECT_EQ(g_userCipherContext.updateUrl, u.kept) << u.text;
    }
    // The settings file being the owner's alone is checked with the settings object itself.
}

TEST_F(CipherSettings, theKeyIsNeverTraced)
{
    setSetting("encriptionKey", kKey);
    setenv("KESTREL_TRACE_STDERR", "1", 1);
    std::string traced;
    {
        eTraceCapture trace;
        testing::internal::CaptureStderr();
        g_userCipherContext.loadFromSettings();
        const std::string bytes = encipher("some project content, longer than a block");
        wxMemoryInputStream in(bytes.data(), bytes.size());
        eBlowfishInputStream back(in);
        char buffer[64];
        back.Read(buffer, sizeof buffer);
        traced = trace.text() + testing::internal::GetCapturedStderr();
    }
    unsetenv("KESTREL_TRACE_STDERR");
    const std::string key = kKey;
    for (size_t i = 0; i < 56; i += 8) {
        const std::string group = key.substr(i, 8);
        EXPECT_EQ(traced.find(group), std::string::npos) << group;
        EXPECT_EQ(wxString(traced).Upper().Find(wxString(group).Upper()), wxNOT_FOUND) << group;
    }
}

TEST(UserCipher, scrambleIsUndoneAndLeavesOtherBytes)
{
    eBlowfishContext c;
    memset(&c, 0, sizeof c);
    const uint32_t key[7] = {9, 8, 7, 6, 5, 4, 3};
    blowfishSetKey(c, key);
    c.blowfish_isEncrypted = true;
    const eBlowfishContext original = c;
    eUserCipherContext::scrambleContext(c);
    EXPECT_NE(memcmp(c.blowfish_P, original.blowfish_P, sizeof c.blowfish_P), 0);
    EXPECT_EQ(memcmp(c.blowfish_ones, original.blowfish_ones, sizeof c.blowfish_ones), 0);
    EXPECT_EQ(c.blowfish_isEncrypted, true);
    eUserCipherContext::unscrambleContext(c);
    EXPECT_EQ(memcmp(&c, &original, sizeof c), 0);
    EXPECT_EQ(rotateLeft(0x80000001, 1), 0x00000003u);
    EXPECT_EQ(rotateRight(0x00000003, 33), 0x80000001u);
}

TEST(EEStreams, sizesPaddingAndEqualBlocks)
{
    g_userCipherContext.setKey(kKey, true);
    EXPECT_EQ(encipher(""), "EE");
    for (size_t n : {8u, 16u, 9u, 15u, 17u, 23u}) {
        const std::string bytes = encipher(std::string(n, 'x'));
        EXPECT_EQ(bytes.size(), 2 + (n + 7) / 8 * 8) << n;
    }
    // Equal aligned blocks give equal bytes; the padding is zeros before enciphering.
    const std::string bytes = encipher("ABCDEFGH12345678ABCDEFGHxy");
    EXPECT_EQ(bytes.substr(2, 8), bytes.substr(18, 8));
    std::string last = bytes.substr(26, 8);
    blowfishDecryptBuffer(g_userCipherContext.context, reinterpret_cast<uint8_t*>(last.data()), 8);
    EXPECT_EQ(last, std::string("xy\0\0\0\0\0\0", 8));
    // The zero context exchanges the halves.
    g_userCipherContext.clear();
    EXPECT_EQ(encipher("01234567"), "EE45670123");
    g_userCipherContext.clear();
}

TEST(EEStreams, failingSinkAndReadsAcrossTheEnd)
{
    g_userCipherContext.setKey(kKey, true);
    {
        eFailingSink sink(2 + 8);
        eBlowfishOutputStream out(sink);
        out.Write("01234567", 8);
        EXPECT_EQ(out.LastWrite(), 8u);
        out.Write("89abcdef", 8);
        EXPECT_EQ(out.LastWrite(), 0u);
        EXPECT_FALSE(out.IsOk());
        EXPECT_FALSE(out.Close());
    }
    {
        eFailingSink sink(2 + 8);
        eBlowfishOutputStream out(sink);
        out.Write("0123456789", 10);  // the second block waits
        EXPECT_FALSE(out.Close());
    }
    const std::string content = "0123456789abcdef";
    const std::string bytes = encipher(content);
    wxMemoryInputStream in(bytes.data(), bytes.size());
    eBlowfishInputStream back(in);
    char buffer[32] = {};
    back.Read(buffer, 20);
    EXPECT_EQ(back.LastRead(), 16u);
    EXPECT_EQ(std::string(buffer, 16), content);
    back.Read(buffer, 4);
    EXPECT_EQ(back.LastRead(), 0u);
    // A cut last block is not deciphered over the previous one's bytes: none of it comes out.
    const std::string cut = bytes.substr(0, bytes.size() - 3);
    wxMemoryInputStream cutIn(cut.data(), cut.size());
    eBlowfishInputStream cutBack(cutIn);
    cutBack.Read(buffer, 32);
    EXPECT_EQ(cutBack.LastRead(), 8u);
    EXPECT_EQ(cutBack.GetLastError(), wxSTREAM_READ_ERROR);
    g_userCipherContext.clear();
}

TEST(EEStreams, zipArchivesBothWaysThroughThePeer)
{
    g_userCipherContext.setKey(kKey, true);
    const std::string folder = eTestEnv::freshFolder("ee-zip");
    {
        wxFileOutputStream file(folder + "/ours.kvq");
        eBlowfishOutputStream out(file);
        {
            wxZipOutputStream zip(out);
            zip.PutNextEntry("project.xml");
            const std::string xml = "<project>" + std::string(3000, 'p') + "</project>";
            zip.Write(xml.data(), xml.size());
            zip.PutNextEntry("images/a.bin");
            zip.Write("\x01\x02\x03", 3);
            ASSERT_TRUE(zip.Close());
        }
        ASSERT_TRUE(out.Close());
    }
    std::string out;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + peerScript() + "' eedecrypt 8 " + kKey + " '" + folder +
                                "/ours.kvq' '" + folder + "/ours.zip'",
                            &out),
              0)
        << out;
    EXPECT_EQ(eTestEnv::run("unzip -t '" + folder + "/ours.zip'", &out), 0) << out;
    EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                                                 "assert z.testzip() is None; print(' '.join(z.namelist()))\" '" +
                                folder + "/ours.zip'",
                            &out),
              0)
        << out;
    EXPECT_NE(out.find("project.xml images/a.bin"), std::string::npos) << out;

    // A Python archive with stored and deflated entries, enciphered by the peer, read back.
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w'); "
                                                 "z.writestr('stored.txt','plain text',zipfile.ZIP_STORED); "
                                                 "z.writestr('deflated.txt','x'*5000,zipfile.ZIP_DEFLATED); z.close()\" '" +
                                folder + "/theirs.zip'",
                            &out),
              0)
        << out;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + peerScript() + "' eeencrypt 8 " + kKey + " '" + folder +
                                "/theirs.zip' '" + folder + "/theirs.kvq'",
                            &out),
              0)
        << out;
    wxFileInputStream file(folder + "/theirs.kvq");
    eBlowfishInputStream in(file);
    wxZipInputStream zip(in);
    std::vector<std::pair<std::string, std::string>> entries;
    while (wxZipEntry* entry = zip.GetNextEntry()) {
        std::string content;
        char buffer[1024];
        while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
            content.append(buffer, zip.LastRead());
        entries.emplace_back(entry->GetName().utf8_string(), content);
        delete entry;
    }
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], std::make_pair(std::string("stored.txt"), std::string("plain text")));
    EXPECT_EQ(entries[1], std::make_pair(std::string("deflated.txt"), std::string(5000, 'x')));
    g_userCipherContext.clear();
}

TEST(PasswordDigest, equalsThePeerAndEveryKeyWordCounts)
{
    std::mt19937 rng(105);
    const eDigestParameters parameters = {{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210, 0xF0E1D2C3}, {2, 0, 3, 1}};
    for (int k = 0; k < 3; ++k) {
        uint8_t password[16];
        for (uint8_t& b : password)
            b = uint8_t(rng());
        uint32_t key[4];
        for (uint32_t& w : key)
            w = rng();
        uint32_t block[8];
        const auto [low, high] = passwordDigest(block, password, key, parameters);
        char args[256];
        snprintf(args, sizeof args, "digest 0123456789ABCDEFFEDCBA9876543210F0E1D2C3 2031 %08X%08X%08X%08X ", key[0],
                 key[1], key[2], key[3]);
        std::string pw;
        for (uint8_t b : password) {
            char h[3];
            snprintf(h, sizeof h, "%02X", b);
            pw += h;
        }
        std::string out;
        ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + peerScript() + "' " + args + pw, &out), 0) << out;
        std::istringstream lines(out);
        std::string line;
        for (int i = 0; i < 8; ++i) {
            std::getline(lines, line);
            EXPECT_EQ(std::stoul(line, nullptr, 16), block[i]) << i;
        }
        std::getline(lines, line);
        EXPECT_EQ(std::stoul(line, nullptr, 16), low);
        std::getline(lines, line);
        EXPECT_EQ(std::stoul(line, nullptr, 16), high);
        // Exchanging two key words changes the result.
        uint32_t swapped[4] = {key[1], key[0], key[2], key[3]};
        uint32_t other[8];
        EXPECT_NE(passwordDigest(other, password, swapped, parameters), std::make_pair(low, high));
    }
    // Exactly 16 bytes are read (ASan watches a 16-byte heap buffer).
    auto password = std::make_unique<uint8_t[]>(16);
    memset(password.get(), 'a', 16);
    uint32_t key[4] = {1, 2, 3, 4}, block[8];
    const auto first = passwordDigest(block, password.get(), key);
    EXPECT_EQ(passwordDigest(block, password.get(), key), first);
}
