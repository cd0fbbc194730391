// The checks after connecting on what a device may answer: a random select reply, buffer 49
// contents and packet acknowledgements, with the user's answers taken from the input too.
// The restore dialog needs a display, so the device's report is taken as "valid"; every other
// path runs, the "Quit" ones ending in the exit seam.
#include "full/deviceservices/connect_checks.h"
#include "can/simulator/kd_simulator_connector.h"
#include "core/communication.h"
#include "core/transport.h"
#include "foundation/process_exit.h"
#include "foundation/prompt.h"
#include "platform/clock.h"
#include "support/connect_host_stub.h"
#include "support/fuzz_world.h"
#include "support/silent_prompt.h"

#include <wx/init.h>

#include <cstring>

namespace {

// Input bytes in order: the first holds the compare flag; then each read takes one frame of 8
// bytes (a first byte 0xEE: no frame this time).
// The simulator connector's no-op writes, with reads from the input.
class eReplyAdapter : public eKDSimulatorConnector {
public:
    eFuzzInput* input = nullptr;
    int loadDLL() override { return loadOpened; }
    bool read(uint8_t* out, int maxFrames, bool, int timeoutMs, int* framesRead, uint32_t* ids, eCanFrameInfo* infos,
              int16_t* errorFlag) override
    {
        int filled = 0;
        while (filled < maxFrames && input->pos + 8 <= input->size) {
            if (input->data[input->pos] == 0xEE) {
                ++input->pos;
                theClock().sleepNs(uint64_t(timeoutMs) * 1000000u);
                break;
            }
            putDeviceFrame(out, filled, input->data + input->pos, ids, infos);
            input->pos += 8;
            ++filled;
        }
        if (filled == 0 && timeoutMs > 0)
            theClock().sleepNs(uint64_t(timeoutMs) * 1000000u);
        if (framesRead)
            *framesRead = filled;
        if (errorFlag)
            *errorFlag = 0;
        return filled > 0;
    }
};

// Answers from the input.
class eInputPrompt : public eSilentPrompt {
public:
    eFuzzInput* input = nullptr;
    bool textEntry(const wxString&, const wxString&, wxString& value, long, wxWindow*) override
    {
        const uint8_t n = input->next();
        if (n & 0x80)
            return false;
        value.clear();
        for (int i = 0; i < (n & 0x1F); ++i)
            value += wxUniChar(input->next() | 0x20);
        return true;
    }
    int labelledMessage(const wxString&, const wxString&, const wxString&, long, const wxArrayString&, int,
                        wxWindow*) override
    {
        static const int answers[4] = {wxOK, wxCANCEL, wxYES, wxNO};
        return answers[input->next() & 3];
    }
};

// The answers of the frame and model from the input; the device's data always unpacks.
struct eFuzzHost : eStubConnectHost {
    eFuzzInput* input = nullptr;
    bool bit() { return input->next() & 1; }
    bool setConfigurationVersion(uint16_t) override { return bit(); }
    uint16_t openConfigurationVersion() override { return 84; }
    uint16_t layoutCrc() override { return bit() ? 0x1844 : uint16_t(input->next() << 8 | input->next()); }
    bool startFirmwareUpgrade() override { return bit(); }
    bool readAllDataToTransfer() override { return bit(); }
    bool workingEqualsReference() override { return bit(); }
    bool deviceDiffersFromWorking() override { return bit(); }
    bool sendAllDataToDevice() override { return bit(); }
    bool openProject(const wxString&) override { return bit(); }
    bool restoreToDefault() override { return bit(); }
    bool makeMapsPermanent() override { return bit(); }
};

struct eWorld {
    eWorld()
    {
        useTemporaryHome("kestrel-connectfuzz");
        installClock(&clock);
        setProcessExitHandler([](int code) { throw eProcessExit{code}; });
        adapter.input = &input;
        prompt.input = &input;
        host.input = &input;
        installPrompt(&prompt);
        comm.addConnectorInFront(&adapter);
        comm.connectAdapter();
    }
    wxInitializer init;
    eCountingClock clock;
    eFuzzInput input;
    eReplyAdapter adapter;
    eInputPrompt prompt;
    eFuzzHost host;
    eCommunication comm;
    eTransport transport{comm};
    eConnectChecks checks{comm, transport, host};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static eWorld world;
    world.input = eFuzzInput{data, size, 0};
    const bool compare = size > 0 && (data[0] & 1);
    world.input.pos = size > 0 ? 1 : 0;
    try {
        // Enumeration answers, the identity block and the select reply come from the input.
        world.comm.enumAllDevices(false);
        if (world.comm.deviceState != 5)
            world.comm.deviceState = 0;
        world.checks.afterConnect(nullptr, compare);
        world.checks.checkPassword();
    } catch (const eProcessExit&) {
    }
    world.comm.clearStreamKey();
    return 0;
}
