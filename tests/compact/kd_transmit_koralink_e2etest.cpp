// Transmit entries through the communication object, the Koralink connector and the real
// libKORALINK.so to the simulated adapter (tests/peers/koralink_adapter.py).
#include "can/koralink/koralink_connector.h"
#include "compact/kd_frame_statistics.h"
#include "compact/kd_transmit_list.h"
#include "core/communication.h"
#include "support/koralink_adapter_peer.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

TEST(TransmitThroughKoralink, RemoteAndDataEntriesOnTheWire)
{
    eKoralinkAdapterPeer::Options options;
    options.firmware = "15.1.0";
    eKoralinkAdapterPeer peer(options);
    ASSERT_TRUE(peer.running());
    setenv("KORALINK_PORT", peer.link().c_str(), 1);
    {
        KoralinkConnector connector;
        ASSERT_TRUE(connector.isBound());
        eCommunication comm;
        comm.addConnectorInFront(&connector);
        comm.connectAdapter();
        ASSERT_EQ(comm.activeConnector(), &connector);
        peer.command("clear");

        eKDFrameStatistics statistics;
        eKDTransmitList list(comm, statistics);
        eKDFrameEntry remote = newTransmitEntry();
        ASSERT_TRUE(parseTransmitEntry(remote, "18FF0001  5  RTR manual=1,cycle=10Hz,paused=0"));
        eKDFrameEntry data = newTransmitEntry();
        ASSERT_TRUE(parseTransmitEntry(data, "321  3  0A 0B 0C manual=1,cycle=10Hz,paused=0"));
        EXPECT_TRUE(list.sendEntry(remote));
        EXPECT_TRUE(list.sendEntry(data));
        EXPECT_EQ(remote.count, 1u);

        std::vector<eKoralinkAdapterPeer::Frame> frames;
        for (int i = 0; i < 200 && frames.size() < 2; ++i) {
            frames = peer.frames();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].id, 0x18FF0001u);
        EXPECT_TRUE(frames[0].extended);
        EXPECT_TRUE(frames[0].remote);
        EXPECT_EQ(frames[0].data.size(), 5u);  // the length travels as that many (zero) bytes
        EXPECT_EQ(frames[1].id, 0x321u);
        EXPECT_FALSE(frames[1].remote);
        EXPECT_EQ(frames[1].data, (std::vector<uint8_t>{0x0A, 0x0B, 0x0C}));
        ASSERT_EQ(statistics.entries().size(), 2u);
        EXPECT_EQ(statistics.entries()[0].id, 0x321u);
        EXPECT_EQ(statistics.entries()[1].remote, 1);
        comm.close();
        comm.clearConnectorsInFront();
    }
    unsetenv("KORALINK_PORT");
}
