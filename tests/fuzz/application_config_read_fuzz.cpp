// The whole configuration read on whatever a device answers: every buffer request gets a
// reply whose length and data come from the input (or none), so the used sizes, the names
// total, the log request ranges and the texture bank header are the input's. A failed read
// must leave the device image as it was, and the bank size never passes the bank area.
#include "full/deviceservices/configuration_transfer.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "can/usb_interface.h"
#include "core/communication.h"
#include "core/transport.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "platform/clock.h"
#include "support/fuzz_world.h"
#include "support/silent_prompt.h"

#include <wx/init.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace {

// Answers each buffer request (E0 seqA seqB code a1 a2) as the input says: a control byte
// (0xFF: no reply; bit 6: a length the request did not ask for, from the next two bytes),
// then the data bytes (zeros once the input ran out).
class eAnsweringAdapter : public UsbInterface {
public:
    eFuzzInput* input = nullptr;
    std::deque<std::vector<uint8_t>> frames;

    int loadDLL() override { return loadOpened; }
    void uninitialize() override {}
    int getMaxTransferSize() override { return maxTransfer; }
    void setListenOnly(bool) override {}
    void setSpeed(int) override {}
    bool writeBuffer(uint32_t, const uint8_t* d, unsigned length, bool) override
    {
        if (length == 8 && d[0] == 0xE0)
            answer(d);
        return true;
    }
    bool writeCommand(int) override { return true; }
    bool writeDataN(uint32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) override
    {
        return true;
    }
    bool read(uint8_t* out, int maxFrames, bool, int timeoutMs, int* framesRead, uint32_t* ids, eCanFrameInfo* infos,
              int16_t* errorFlag) override
    {
        int filled = 0;
        while (filled < maxFrames && !frames.empty()) {
            putDeviceFrame(out, filled, frames.front().data(), ids, infos);
            frames.pop_front();
            ++filled;
        }
        if (filled == 0)
            theClock().sleepNs(uint64_t(timeoutMs) * 1000000u);
        if (framesRead)
            *framesRead = filled;
        if (errorFlag)
            *errorFlag = 0;
        return filled == maxFrames;
    }
    void flush() override { frames.clear(); }
    bool isOpen() override { return true; }
    wxString getCANbusStatusText() override { return "OK"; }
    wxString getName() override { return "FUZZ"; }
    void setFilter(uint32_t, uint32_t) override {}
    int maxTransfer = 61440;

private:
    void answer(const uint8_t* request)
    {
        const uint8_t control = input->next();
        if (control == 0xFF)
            return;
        size_t n = size_t(request[6] << 8 | request[7]);
        if (control & 0x40)
            n = size_t(input->next() << 8 | input->next());
        std::vector<uint8_t> header = {0xE2, 0, 0, 0, request[1], 0, uint8_t(n >> 8), uint8_t(n)};
        frames.push_back(header);
        for (size_t at = 0; at < n; at += 8) {
            std::vector<uint8_t> frame(8);
            for (uint8_t& b : frame)
                b = input->next();
            frames.push_back(frame);
        }
    }
};

struct eWorld {
    eWorld()
    {
        useTemporaryHome("kestrel-configread");
        installClock(&clock);
        installPrompt(&prompt);
        setTraceMuted(true);
        adapter.input = &input;
        comm.addConnectorInFront(&adapter);
        comm.connectAdapter();
        // A log map of 1024 channels (wide ones from 512) and 32 group slots.
        for (int i = 0; i < 1024; ++i)
            g_logMap.entries.add(eLogMapEntry());
        g_logMap.limit128End = 600;
        g_logMap.limit32End = 800;
        g_logMap.groupSlotCount = 32;
        g_memoryMap.namesQuota = 8192;
        g_memoryMap.tablesQuota = 0x8000;
        g_memoryMap.variableQuota = 0x7800;
    }
    wxInitializer init;
    eCountingClock clock;
    eSilentPrompt prompt;
    eFuzzInput input;
    eAnsweringAdapter adapter;
    eCommunication comm;
    eTransport transport{comm};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static eWorld world;
    if (size < 1)
        return 0;
    eWorld& w = world;
    w.input = {data + 1, size - 1, 0};
    w.adapter.frames.clear();
    w.adapter.maxTransfer = data[0] & 1 ? 256 : 61440;
    eFamilyBuild family;
    family.zdx = data[0] & 2;
    family.kvq = data[0] & 4;
    g_memoryMap.definitionVersion = data[0] & 8 ? 42 : 84;
    w.comm.variant = data[0] >> 7;
    w.comm.firmwareVersion = 191;  // replies without a CRC check: the contents reach the reader
    w.comm.setConnected(true);

    eConfigImage& device = g_memoryMap.device();
    std::memset(device.bytes, 0x5A, imageLayout::imageSize);
    device.textureBankSize = 77;
    auto before = std::make_unique<eConfigImage>(device);
    const bool ok = readAllDataToTransfer(g_memoryMap, w.comm, w.transport, family);
    if (!ok && (std::memcmp(before->bytes, device.bytes, imageLayout::imageSize) != 0 ||
                device.textureBankSize != before->textureBankSize))
        std::abort();
    if (device.textureBankSize > imageLayout::texturesSize)
        std::abort();
    w.comm.setConnected(false);
    return 0;
}
