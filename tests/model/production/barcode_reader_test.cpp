// The barcode reader on a pseudo-terminal: the test writes what a scanner sends (codes ended
// by a carriage return) to the master side, the reader holds the slave side.
#include "model/production/barcode_reader.h"

#include "support/scripted_prompt.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Drives eBarcodeReader through a real terminal device, without scanner hardware. SetUp creates
// the pseudo-terminal pair and keeps its master side and the path of its slave side; a test passes
// that path to setPort, writes bytes with scannerSends and collects codes with pollCode. The
// reader is polled and does not call back, so each expectation depends on how often readBarcode
// has run since the last write. Boxes the reader would show go to the prompt script, where their
// count and text are checked.
class BarcodeReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[256] = {};
        int slave = -1;
        // openpty writes the slave's path into name without being told its size, so the array has
        // to be generous.
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        ::close(slave);  // the reader opens it by its path
        path = name;
    }
    void TearDown() override
    {
        // The reader lets go of the slave before the master is closed, so an ordinary test does
        // not end with the reader seeing its device vanish.
        reader.close();
        if (master >= 0)
            ::close(master);
    }

    void scannerSends(const std::string& bytes)
    {
        // A short write would cut a code and make the later checks misleading, so the whole text
        // must be accepted at once.
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // Polls as the owner would, up to limit calls; the first code, or empty.
    wxString pollCode(int limit = 200)
    {
        // The limit counts calls, not time. An empty result means that no code came within them,
        // which is also how tests prove that nothing is returned.
        for (int i = 0; i < limit; ++i) {
            const wxString code = reader.readBarcode();
            if (!code.empty())
                return code;
        }
        return wxString();
    }

    // Stays -1 while no master is open, which is what TearDown tests before closing it.
    int master = -1;
    std::string path;
    eBarcodeReader reader;
};

} // namespace

TEST_F(BarcodeReaderTest, CodesEndAtCarriageReturn)
{
    reader.setPort(path, true);
    ASSERT_TRUE(reader.isOpen());
    // The lone byte E9 is not valid UTF-8 and is expected as the character with that same value,
    // while the last case is valid UTF-8 and must come back as four Polish letters after "za".
    const std::pair<std::string, const wchar_t*> cases[] = {
        {"ABC\r", L"ABC"},
        {"\xE9\r", L"\u00E9"},
        {"P-0042/17\r", L"P-0042/17"},
        {"za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\r", L"za\u017C\u00F3\u0142\u0107"},
    };
    for (const auto& [sent, code] : cases) {
        scannerSends(sent);
        EXPECT_EQ(pollCode(), wxString(code)) << sent;
        // Zero shows that the carriage return was consumed along with the code and does not stay
        // behind to end the next one.
        EXPECT_EQ(reader.bufferedLength(), 0u);
    }
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(BarcodeReaderTest, TwoCodesInOneWriteBothInOrder)
{
    reader.setPort(path, true);
    scannerSends("FIRST\rSECOND\r");
    EXPECT_EQ(pollCode(), "FIRST");
    // The second is already complete: the very next call returns it, no new byte needed.
    EXPECT_EQ(reader.readBarcode(), "SECOND");
    EXPECT_EQ(reader.readBarcode(), "");
}

TEST_F(BarcodeReaderTest, PartialCodeWaitsForItsEnd)
{
    reader.setPort(path, true);
    scannerSends("12");
    // Twenty empty polls must not throw the "12" away; it has to be there when "34" and the line
    // end arrive.
    EXPECT_EQ(pollCode(20), "");
    scannerSends("34\r");
    EXPECT_EQ(pollCode(), "1234");
}

TEST_F(BarcodeReaderTest, FullBufferWithoutCarriageReturnIsDropped)
{
    reader.setPort(path, true);
    eTraceCapture trace;
    // 256 bytes fill the buffer with no room for a line end. The longest scan that still gives a
    // code is 255 characters plus its carriage return.
    scannerSends(std::string(256, 'X'));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(reader.readBarcode(), "");
    EXPECT_EQ(reader.bufferedLength(), 0u);
    EXPECT_NE(trace.text().find("WARNING: eBarcodeReader::readBarcode(): buffer full, probably scanner does not "
                                "send <CR> endline character after scan."),
              std::string::npos);
    // The rest of that scan, up to its carriage return, is no code; the next scan is.
    scannerSends("TAIL\r");
    EXPECT_EQ(pollCode(50), "");
    scannerSends("OK\r");
    EXPECT_EQ(pollCode(), "OK");
}

// Scans longer than the buffer, however they arrive, are dropped whole: no part of one comes
// back as a code, and the codes around them do.
TEST_F(BarcodeReaderTest, ScansOverTheBufferAreDroppedUpToTheirLineEnd)
{
    struct Case {
        const char* name;
        std::vector<std::string> writes;
        std::vector<wxString> codes;
    };
    const std::string over(300, 'L');
    // In the case sent in pieces, 100 + 200 bytes pass 256 during the second write; the remaining
    // 44 and "END" must go too, up to the carriage return. With exactly 256 bytes, the lone
    // carriage return that follows still belongs to the dropped scan and must not turn up as a
    // code.
    const Case cases[] = {
        {"300 bytes in one write", {over + "\r", "NEXT\r"}, {"NEXT"}},
        {"in pieces", {over.substr(0, 100), over.substr(100, 200), "END\r", "NEXT\r"}, {"NEXT"}},
        {"a code before and after in the same writes", {"A1\r" + over, "\rB2\r"}, {"A1", "B2"}},
        {"exactly 256 then its end", {std::string(256, 'E'), "\r", "C3\r"}, {"C3"}},
        {"two long scans", {over + "\r" + over + "\rD4\r"}, {"D4"}},
        {"255 bytes and its end is a code", {std::string(255, 'K') + "\r"}, {wxString(std::string(255, 'K'))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing, clearing and setting the port again makes each case begin with a newly opened
        // port.
        reader.close();
        reader.setPort(wxString(), false);
        reader.setPort(path, true);
        ASSERT_TRUE(reader.isOpen());
        std::vector<wxString> got;
        for (const std::string& w : c.writes) {
            scannerSends(w);
            // Polling on after a code is found also picks up a second one from the same write, and
            // drains the terminal before the next write.
            for (int i = 0; i < 100; ++i)
                if (const wxString code = reader.readBarcode(); !code.empty())
                    got.push_back(code);
        }
        EXPECT_EQ(got, c.codes);
        EXPECT_EQ(reader.bufferedLength(), 0u);
    }
}

TEST_F(BarcodeReaderTest, ScannerGoneClosesAndReopensWithoutABox)
{
    reader.setPort(path, true);
    ASSERT_TRUE(reader.isOpen());
    eTraceCapture trace;
    ::close(master);
    // Keeps TearDown from closing the same descriptor number twice, by which time it could belong
    // to something else.
    master = -1;
    EXPECT_EQ(pollCode(20), "");
    EXPECT_FALSE(reader.isOpen());
    EXPECT_NE(trace.text().find("dwError=22"), std::string::npos);
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(BarcodeReaderTest, NotConfigured)
{
    eBarcodeReader quiet;
    // The argument decides whether a missing port is reported: false stays silent, true shows
    // exactly one box.
    quiet.open(false);
    EXPECT_FALSE(quiet.isOpen());
    EXPECT_EQ(testPrompt().count(), 0u);

    eBarcodeReader reporting;
    reporting.open(true);
    EXPECT_FALSE(reporting.isOpen());
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().caption, "WARNING");
    EXPECT_EQ(testPrompt().last().message, wxString(L"Skaner kodów DATAMATRIX nie jest skonfigurowany.\nProszę "
                                                    L"skonfigurować w Ustawieniach programu."));
    EXPECT_EQ(reporting.readBarcode(), "");
}

TEST_F(BarcodeReaderTest, LockedPortAsksRetryOrIgnore)
{
    const int holder = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    // flock locks belong to the open file, not the process, so this second descriptor shuts the
    // reader out even within one program. LOCK_NB makes a failure return at once and not hang the
    // test.
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);

    ePromptAnswer retry;
    retry.button = wxOK;
    // Runs while the box is up, so the lock is already gone when the reader tries again.
    retry.during = [holder] { flock(holder, LOCK_UN); };
    testPrompt().pushButton(wxCANCEL);  // Ignoruj first
    reader.setPort(path, true);
    EXPECT_FALSE(reader.isOpen());
    ASSERT_EQ(testPrompt().count(), 1u);
    const ePromptRecord box = testPrompt().last();
    // 11 is the Linux error number for a lock that would have to wait.
    EXPECT_EQ(box.message, wxString::FromUTF8("Nie można połączyć się ze skanerem na " + path + " (błąd 11)."));
    EXPECT_EQ(box.caption, "Zentravol Kestrel Desk");
    EXPECT_TRUE(box.style & wxICON_WARNING);
    ASSERT_EQ(box.choices.size(), 2u);
    EXPECT_EQ(box.choices[0], wxString(L"Ponów"));
    EXPECT_EQ(box.choices[1], "Ignoruj");

    testPrompt().push(retry);
    reader.open(true);
    EXPECT_TRUE(reader.isOpen());
    // One box from setPort and one from open: the successful retry must not raise a third.
    EXPECT_EQ(testPrompt().count(), 2u);
    ::close(holder);
}

TEST_F(BarcodeReaderTest, ActivateWritesItsByte)
{
    reader.activate();  // closed: nothing
    reader.setPort(path, true);
    reader.activationByte = 0x16;
    reader.activate();
    // Room for more than the single expected byte, so that extra output would make n larger than 1
    // and fail the test.
    uint8_t got[4] = {};
    ssize_t n = -1;
    for (int i = 0; i < 100 && n <= 0; ++i) {
        n = ::read(master, got, sizeof got);
        if (n <= 0)
            usleep(1000);
    }
    ASSERT_EQ(n, 1);
    EXPECT_EQ(got[0], 0x16);
    EXPECT_EQ(testPrompt().count(), 0u);
}
