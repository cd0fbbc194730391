// The CAN definition exports of a device whose descriptor passed the check: every writer walks
// the fuzzed channel and value-text tables (slot identifiers, group and conditions from the
// input too) and writes its file.
#include "model/compact/kd_canx_writer.h"
#include "model/compact/kd_dbc_writer.h"
#include "model/compact/kd_descriptor.h"
#include "model/compact/kd_device.h"
#include "model/compact/kd_html_writer.h"
#include "model/compact/kd_simple_can_api.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {


std::string outputFolder()
{
    static std::string folder = [] {
        char pattern[] = "/tmp/kd_exporters_fuzz_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setTraceMuted(true);
    static eSilentPrompt prompt;
    installPrompt(&prompt);
    static auto device = std::make_unique<eKDDevice>();
    eKDDevice& d = *device;
    // The first 20 bytes choose the CAN values, the rest is the descriptor.
    uint8_t values[20] = {};
    const size_t head = std::min(size, sizeof values);
    std::memcpy(values, data, head);
    data += head;
    size -= head;
    std::fill(d.descriptor.begin(), d.descriptor.end(), 0);
    const size_t n = std::min(size, kdDescriptorRoom);
    if (n)
        std::memcpy(d.descriptor.data(), data, n);
    d.descriptorLength = int(size);
    wxString error;
    if (!d.checkDescriptor(error) || (d.descriptorFlags() & KD_DESC_NO_FIRMWARE))
        return 0;
    d.typeName = "Fuzz-1";
    eKDDescriptor parsed;
    d.parseDescriptor(parsed);
    parsed.canGroup = values[0] & 3;
    for (int s = 0; s < eKDDescriptor::frameSlots; ++s) {
        const uint8_t v = values[1 + s];
        parsed.frameBaseId[s] = v == 0xFF ? -1 : (v & 0x80) ? int32_t(0x20000000 | (v << 20)) : int32_t(v << 3);
        parsed.frameIdOffset[s] = values[17] + uint8_t(s);
        parsed.frameName[s] = "slot";
    }
    for (int i = 0; i < 256; ++i)
        parsed.conditionResults[i] = ((i ^ values[18]) % 7) != 0;
    const std::string folder = outputFolder();
    exportCANX(d, parsed, folder + "/out.canx", nullptr);
    exportDBC(d, parsed, folder + "/out.dbc", nullptr);
    exportHTML(d, parsed, folder + "/out.html", nullptr, false);
    exportSimpleCanApi(d, parsed, folder + "/api.html", nullptr, false);
    return 0;
}
