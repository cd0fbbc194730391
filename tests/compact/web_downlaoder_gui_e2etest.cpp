// The web downloader against the test web server: files and memory, the size limit, every
// kind of failure (nothing saved, nothing left behind), redirects, a second download during a
// wait, the progress dialog and its Cancel.
#include "compact/kd_changelog_view.h"
#include "compact/web_downlaoder.h"
#include "platform/http_get.h"

#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/web_server_test.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <filesystem>
#include <memory>
#include <string>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Runs downloads from the test server and compares what arrives with the files in the server's own
// folder. A download with a target ends in that file, one with an empty target in downloadBuffer
// and downloadSize; success returns the target or the address, a failure an empty string and a
// message that messages() picks up. The base SetUp() has to run before anything else, as served()
// and the addresses need its server. Tests change progressDelayMs and httpGetSettings() to bring
// the dialog, the time-out or the certificate into play.
class eWebDownloaderTest : public eWebServerTest {
protected:
    void SetUp() override
    {
        eWebServerTest::SetUp();
        folder = eTestEnv::freshFolder("web-download-" +
                                       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }

    std::string served(const std::string& relative) { return eTestEnv::readFile(server->root() + relative); }
    // Bare names, not recursive and in whatever order the directory gives them. The comparisons
    // here expect no entry or one, so nothing is sorted.
    static std::vector<std::string> filesIn(const std::string& path)
    {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            out.push_back(entry.path().filename().string());
        return out;
    }

    std::string folder;
    eWebDownlaoder downloader;
};

const char* const fileOf16 = "/files/devices/kvq16/p_1.10.vrn-kvq16";

TEST_F(eWebDownloaderTest, SavesTheServedFileOrKeepsItInMemory)
{
    const wxString target = wxString::FromUTF8(folder + "/new/p.vrn-kvq16");
    EXPECT_EQ(downloader.download(target, server->url(fileOf16), nullptr), target);
    EXPECT_EQ(eTestEnv::readFile(folder + "/new/p.vrn-kvq16"), served(fileOf16));

    const wxString address = server->url("/files/devices/kvq2/kvq2Changelog.td");
    EXPECT_EQ(downloader.download(wxString(), address, nullptr), address);
    // The buffer is not a terminated string: its length comes from downloadSize, so a wrong count
    // fails here as well as wrong bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(downloadBuffer), downloadSize),
              served("/files/devices/kvq2/kvq2Changelog.td"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(eWebDownloaderTest, AcceptsExactlyTheBufferSize)
{
    // The buffer's full size still fits. Byte n of this answer is n % 251, so the last one,
    // 1052675, must be 232; a shifted copy would show another value.
    EXPECT_FALSE(downloader.download(wxString(), server->url("/size/1052676"), nullptr).empty());
    EXPECT_EQ(downloadSize, 1052676u);
    EXPECT_EQ(downloadBuffer[1052675], 1052675 % 251);
    EXPECT_TRUE(messages().empty());

    // One byte more is refused. The message still reads 1028.0 kB, since 1052677 / 1024 = 1028.005
    // is shown with one decimal.
    EXPECT_TRUE(downloader.download(wxString(), server->url("/size/1052677"), nullptr).empty());
    EXPECT_EQ(downloadSize, 0u);
    EXPECT_EQ(messages(), std::vector<std::string>{"Failed to download remote file (content to large, size: 1028.0 kB)."});
}

TEST_F(eWebDownloaderTest, StopsPastTheLimitWithoutALength)
{
    const wxString target = wxString::FromUTF8(folder + "/big.bin");
    EXPECT_TRUE(downloader.download(target, server->url("/nolength/3000000"), nullptr).empty());
    ASSERT_EQ(messages().size(), 1u);
    // How far past the limit the count stands when the transfer stops is not fixed, so the size is
    // compared only up to its first digits, "10"; rfind(..., 0) == 0 means "starts with".
    EXPECT_EQ(messages()[0].rfind("Failed to download remote file (content to large, size: 10", 0), 0u) << messages()[0];
    EXPECT_FALSE(std::filesystem::exists(folder + "/big.bin"));
}

// Port 0 makes the system pick an unused port and getsockname() tells which. The socket never
// listens and is closed before the return, so a connection to that port is refused.
int refusedPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    close(s);
    return port;
}

TEST_F(eWebDownloaderTest, FailuresSaveNothingAndLeaveTheTargetAlone)
{
    eWebServerPeer tls(true);
    ASSERT_TRUE(tls.running());
    // The ftp address uses the port of the running server, so its failure comes from the protocol
    // and not from a refused connection. The TLS peer fails because caFile is not set to its
    // certificate here.
    const struct {
        std::string address;
        const char* error;
    } cases[] = {
        {server->url("/status/404"), "HTTP 404 Not Found"},
        {server->url("/auth"), "HTTP 401 Unauthorized"},
        {server->url("/status/500"), "HTTP 500 Internal Server Error"},
        {"http://127.0.0.1:" + std::to_string(refusedPort()) + "/x", "Couldn't connect to server"},
        {server->url("/hang"), "Timeout was reached"},
        {server->url("/cut/5000"), "Transferred a partial file"},
        {server->url("/redirect?to=file:///etc/passwd"), "Unsupported protocol"},
        {server->url("/loop"), "Number of redirects hit maximum amount"},
        {"ftp://127.0.0.1:" + std::to_string(server->portNumber()) + "/x", "Unsupported protocol"},
        {tls.url(fileOf16), "SSL peer certificate or SSH remote key was not OK"},
    };
    const std::string target = folder + "/target.bin";
    for (const auto& c : cases) {
        // Each case starts from an empty message list and a fresh target, so neither a message nor
        // a damaged file of the case before can count for this one.
        testPrompt().clear();
        eTestEnv::writeFile(target, "old content");
        EXPECT_TRUE(downloader.download(wxString::FromUTF8(target), wxString::FromUTF8(c.address), nullptr).empty())
            << c.address;
        EXPECT_EQ(downloadSize, 0u);
        EXPECT_EQ(messages(), std::vector<std::string>{std::string("Failed to download remote file.\nError: ") +
                                                       c.error + "."})
            << c.address;
        EXPECT_EQ(eTestEnv::readFile(target), "old content") << c.address;
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{"target.bin"}) << c.address;
    }
}

TEST_F(eWebDownloaderTest, FollowsRedirectsAndTrustedTls)
{
    const std::string to = "/files/devices/kvq2/a_1.0.vrn-kvq2";
    EXPECT_FALSE(downloader.download(wxString(), server->url("/redirect?to=" + to), nullptr).empty());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(downloadBuffer), downloadSize), served(to));

    eWebServerPeer tls(true);
    ASSERT_TRUE(tls.running());
    // The peer's own certificate becomes the trusted one. The same kind of peer ends in an SSL
    // error in the test above, which does not set this.
    httpGetSettings().caFile = tls.certificate();
    EXPECT_FALSE(downloader.download(wxString(), tls.url(to), nullptr).empty());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(downloadBuffer), downloadSize), served(to));
    EXPECT_TRUE(messages().empty());
}

TEST_F(eWebDownloaderTest, AFileInPlaceOfTheFolderEndsInTheSaveMessage)
{
    // A regular file where a folder is needed makes the save fail even for root, whom permission
    // bits would not stop.
    eTestEnv::writeFile(folder + "/blocker", "x");
    const wxString target = wxString::FromUTF8(folder + "/blocker/p.vrn-kvq16");
    EXPECT_TRUE(downloader.download(target, server->url(fileOf16), nullptr).empty());
    EXPECT_EQ(messages(), std::vector<std::string>{"File '" + target.utf8_string() + "' could not be created."});
    EXPECT_EQ(eTestEnv::readFile(folder + "/blocker"), "x");
}

TEST_F(eWebDownloaderTest, OtherEventsRunAndASecondDownloadIsRefused)
{
    eWebDownlaoder other;
    // Not empty to begin with, so the empty result checked below proves that the second call was
    // made.
    wxString secondResult = "not run";
    int ticks = 0;
    wxTimer timer;
    // The timer can tick only if download() lets events run while it waits. The second tick, about
    // 200 ms in, starts a download on another object, so the refusal has to come from state that
    // downloaders share.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (++ticks == 2)
            secondResult = other.download(wxString(), server->url(fileOf16), nullptr);
    });
    timer.Start(100);
    eWebDownlaoder::progressDelayMs = 400;
    const wxString address = server->url("/drip/40960/30");
    EXPECT_EQ(downloader.download(wxString(), address, nullptr), address);
    timer.Stop();
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(secondResult.empty());
    EXPECT_EQ(messages(), std::vector<std::string>{"Failed to download remote file (another download is in progress)."});
    // The refused call must not have reset the first one's result. The size is asserted because
    // the next line reads the last byte, 40959 % 251 = 46.
    ASSERT_EQ(downloadSize, 40960u);
    EXPECT_EQ(downloadBuffer[40959], 40959 % 251);

    // The progress dialog counted bytes once the delay had passed.
    const auto updates = testPrompt().progressUpdates();
    ASSERT_FALSE(updates.empty());
    EXPECT_TRUE(updates.back().second.EndsWith(" bytes received")) << updates.back().second;
    EXPECT_NE(updates.back().second, "0 bytes received");
}

TEST_F(eWebDownloaderTest, CancelInTheProgressDialogEndsTheDownload)
{
    eWebDownlaoder::progressDelayMs = 200;
    testPrompt().cancelProgressAfter(1);
    const std::string target = folder + "/dripped.bin";
    const auto start = std::chrono::steady_clock::now();
    // Ten times the bytes of the drip above, which ran for at least five ticks of 100 ms:
    // undisturbed this would take about five seconds or more, so ending sooner shows that the
    // cancel worked.
    EXPECT_TRUE(downloader.download(wxString::FromUTF8(target), server->url("/drip/409600/30"), nullptr).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(downloadSize, 0u);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(filesIn(folder).empty());
}

TEST_F(eWebDownloaderTest, ListingsAndChangeLogs)
{
    // Two blank rows to start with: the listing must replace them, as the three rows expected
    // below show.
    std::vector<LinkRow> rows(2);
    ASSERT_TRUE(downloader.downloadLinks(rows, server->url("/files/devices/"), nullptr));
    std::vector<std::string> links;
    for (const LinkRow& row : rows)
        links.push_back(row.link.utf8_string() + " " + row.date.utf8_string());
    // Text order, not numeric: "kvq10" comes before "kvq2" because '1' sorts before '2'.
    EXPECT_EQ(links, (std::vector<std::string>{"kvq10/ 2023-05-01", "kvq16/ 2023-05-01", "kvq2/ 2023-05-01"}));

    rows.resize(3);
    EXPECT_FALSE(downloader.downloadLinks(rows, server->url("/files/devices/none/"), nullptr));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(testPrompt().last().message, "Failed to download remote file.\nError: HTTP 404 Not Found.");

    wxFrame frame(nullptr, wxID_ANY, "change log");
    auto* view = new eKDChangelogView(&frame, wxID_ANY);
    frame.Show();
    ASSERT_TRUE(downloader.downloadChangelog(*view, server->url("/files/devices/kvq2/kvq2Changelog.td"), nullptr));
    view->render(false);
    EXPECT_NE(view->ToText().Find("1.1 release"), wxNOT_FOUND) << view->ToText();
    EXPECT_EQ(view->ToText().Find("1.2-beta"), wxNOT_FOUND) << view->ToText();

    testPrompt().clear();
    EXPECT_FALSE(downloader.downloadChangelog(*view, server->url("/status/404"), nullptr));
    EXPECT_EQ(view->ToText().Trim(), "Unable to download from server.");
    EXPECT_FALSE(view->hasChangelog());
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Failed to download remote file.\nError: HTTP 404 Not Found.");
}

} // namespace

// A download that fails after its progress dialog came up: the dialog is gone before the
// error box, and nothing counts on behind the box.
TEST_F(eWebDownloaderTest, AFailureEndsTheProgressBeforeItsMessage)
{
    // progressDelayMs is static and outlasts this test, so the value is kept and put back at the
    // end.
    const int delay = eWebDownlaoder::progressDelayMs;
    eWebDownlaoder::progressDelayMs = 100;
    // Longer than the 100 ms dialog delay, so the dialog is up well before the stalled transfer
    // gives up.
    httpGetSettings().stallTimeoutMs = 800;
    size_t before = 0, after = 0;
    ePromptAnswer answer;
    // Runs while the message box is open. Counting updates before and after 500 ms of event
    // handling, five times the dialog delay, shows whether a dialog is still being updated behind
    // the box.
    answer.during = [&] {
        before = testPrompt().progressUpdates().size();
        eTestEnv::pumpEvents(500);
        after = testPrompt().progressUpdates().size();
    };
    testPrompt().push(answer);
    EXPECT_TRUE(downloader.download(wxString(), wxString::FromUTF8(server->url("/hang")), nullptr).empty());
    EXPECT_EQ(messages(), std::vector<std::string>{"Failed to download remote file.\nError: Timeout was reached."});
    // Without this the comparison below could hold as 0 == 0 with no dialog shown at all.
    EXPECT_GT(before, 0u) << "the progress dialog was up before the failure";
    EXPECT_EQ(after, before);
    eWebDownlaoder::progressDelayMs = delay;
}
