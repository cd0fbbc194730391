// The checks after connecting on what a device may answer: a random select reply, buffer 49
// contents and packet acknowledgements, with the user's answers taken from the input too.
// The restore dialog needs a display, so the device's report is taken as "valid"; every other
// path runs, the "Quit" ones ending in the exit seam.
#include "application/deviceservices/connect_checks.h"
#include "core/communication.h"
#include "core/transport.h"
#include "foundation/process_exit.h"
#include "foundation/prompt.h"
#include "platform/clock.h"
#include "support/silent_prompt.h"

#include <wx/init.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

class eCountingClock : public eClock {
public:
    uint64_t nowNs() override { return now; }
    void sleepNs(uint64_t ns) override { now += ns ? ns : 1000; }
    uint64_t now = 1000000000ull;
};

// Input bytes in order: the first holds the compare flag; then each read takes one frame of 8
// bytes (a first byte 0xEE: no frame this time).
struct eInput {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    uint8_t next() { return pos < size ? data[pos++] : 0; }
};

class eReplyAdapter : public UsbInterface {
public:
    eInput* input = nullptr;
    int loadDLL() override { return loadOpened; }
    void uninitialize() override {}
    int getMaxTransferSize() override { return 61440; }
    void setListenOnly(bool) override {}
    void setSpeed(int) override {}
    bool writeBuffer(uint32_t, const uint8_t*, unsigned, bool) override { return true; }
    bool writeCommand(int) override { return true; }
    bool writeDataN(uint32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) override
    {
        return true;
    }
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
            std::memcpy(out + 8 * size_t(filled), input->data + input->pos, 8);
            input->pos += 8;
            if (ids)
                ids[filled] = 0x014;
            if (infos) {
                infos[filled].length = 8;
                infos[filled].timeStamp = 0;
                infos[filled].remote = 0;
            }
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
    void flush() override {}
    bool isOpen() override { return true; }
    wxString getCANbusStatusText() override { return "OK"; }
    wxString getName() override { return "FUZZ"; }
    void setFilter(uint32_t, uint32_t) override {}
};

// Answers from the input.
class eInputPrompt : public eSilentPrompt {
public:
    eInput* input = nullptr;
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

struct eFuzzHost : eIConnectHost {
    eInput* input = nullptr;
    bool bit() { return input->next() & 1; }
    wxWindow* frame() override { return nullptr; }
    void setRefreshEnabled(bool) override {}
    void clearCurrentDevice() override {}
    void updateTitle() override {}
    void setPane(int, const wxString&) override {}
    void setPaneIcon(int, const char*) override {}
    void checkDeviceIdentity() override {}
    void offerSaveChanges() override {}
    uint16_t openConfigurationVersion() override { return 84; }
    bool setConfigurationVersion(uint16_t) override { return bit(); }
    void loadDesktops() override {}
    uint16_t layoutCrc() override { return bit() ? 0x1844 : uint16_t(input->next() << 8 | input->next()); }
    bool startFirmwareUpgrade() override { return bit(); }
    bool readAllDataToTransfer() override { return bit(); }
    bool workingEqualsReference() override { return bit(); }
    bool deviceDiffersFromWorking() override { return bit(); }
    wxString takeConversionReport() override { return wxString(); }
    bool sendAllDataToDevice() override { return bit(); }
    void rebuildAllPanes() override {}
    bool takeDeviceData() override { return true; }
    void clearUndo() override {}
    bool openProject(const wxString&) override { return bit(); }
    bool restoreToDefault() override { return bit(); }
    void takeReferenceImage() override {}
    bool makeMapsPermanent() override { return bit(); }
    void success() override {}
    void postRefresh() override {}
    void updateDeviceButtons() override {}
    wxString quickSaveFolder() override { return wxString(); }
    wxString deviceName() override { return "KESTREL"; }
};

struct eWorld {
    eWorld()
    {
        // Settings and the device folder stay out of the user's own.
        char folder[] = "/tmp/kestrel-connectfuzz-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        setenv("XDG_CONFIG_HOME", folder, 1);
        setenv("HOME", folder, 1);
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
    eInput input;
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
    world.input = eInput{data, size, 0};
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
