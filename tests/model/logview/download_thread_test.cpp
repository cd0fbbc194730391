// A log download beside the running communication thread: the command takes the adapter lock
// and switches the live stream off, so that no poll reaches the device in receive-log mode,
// and switches it on again afterwards.
#include "model/logview/download_log_memory.h"
#include "core/comm_thread.h"
#include "core/live_log.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_log_memory.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

bool isPoll(const eSimFrame& f) { return f.id == 0x012 && f.length == 4 && f.data[0] == 0x02; }
// The header frame of a one-item packet with this item (payload byte 7).
bool isItem(const eSimFrame& f, uint8_t item) { return f.id == 0x012 && f.length == 8 && (f.data[0] & 0xF3) == 0xE3 && f.data[7] == item; }

TEST(LogDownloadThread, NoPollWhileInReceiveLogModeAndTheStreamResumes)
{
    eFullDeviceRig rig;
    rig.device.deviceFlags = 0x02;
    rig.comm.initialize(&rig.view);
    eCommThread* thread = rig.comm.commThread();
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(rig.connect());
    rig.comm.afterConnect(nullptr, true);
    ASSERT_TRUE(rig.comm.isConnected());
    eSimLogMemory memory(rig.device, rig.bus);
    std::vector<uint8_t> bytes(150000, 0);
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8)
        bytes[at] = 0xE8;
    memory.writeFlash(20, 0, bytes);
    eSimLogMemory::eSlot s;
    s.start = 20, s.end = 21;
    memory.setSlot(0, s);
    rig.comm.setLogRecordSink([](std::vector<eLogRecord>&) {});
    ASSERT_TRUE(rig.comm.startCommThread());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (thread->recordCount() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    ASSERT_GT(thread->recordCount(), 0u) << "the thread polls before the command";

    eLogStore store;
    eLiveLog live(rig.comm, store);
    eLogMemorySession session(rig.comm, rig.transport);
    session.enableStream = [&](bool on) { live.enableLogStream(on); };
    session.streamLost = [&] { return live.isLogStreamLost(); };
    const std::string folder = eTestEnv::freshFolder("logthread");
    session.deviceFolder = [&] { return wxString(folder); };
    wxString downloaded;
    runLogMemoryDownload(
        session,
        [&](wxString&) {
            downloaded = session.downloadLogFile(0, true);
            return int(wxID_OK);
        },
        [](const wxString&, wxString&) { return true; });
    EXPECT_FALSE(downloaded.empty());
    EXPECT_TRUE(thread->streamAllowed);
    rig.comm.stopCommThread();
    EXPECT_TRUE(thread->adapterLock.isFree()) << "every lock of the command released";
    rig.comm.drainLogRecords();

    const std::vector<eSimFrame> sent = rig.sent();
    size_t enter = sent.size(), leave = sent.size();
    for (size_t i = 0; i < sent.size(); ++i) {
        if (isItem(sent[i], 0x9F) && enter == sent.size())
            enter = i;
        if (isItem(sent[i], 0xA0))
            leave = i;
    }
    ASSERT_LT(enter, leave);
    int polls = 0;
    for (size_t i = enter; i < leave; ++i)
        polls += isPoll(sent[i]);
    EXPECT_EQ(polls, 0);
    EXPECT_EQ(memory.commands, (std::vector<uint8_t>{0x9F, 0xA0}));
    EXPECT_FALSE(rig.comm.isLogStreamLost());
    testPrompt().records();
    rig.comm.close();
}

} // namespace
