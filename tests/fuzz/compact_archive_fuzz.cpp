// Project archives from disk: any bytes, loaded into a device; a failure must leave it whole.
#include "model/compact/kd_device.h"
#include "foundation/trace.h"

#include <wx/init.h>
#include <wx/mstream.h>

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer initializer;
    setTraceMuted(true);
    auto d = std::make_unique<eKDDevice>();
    d->variableImage[0] = 0xA5;
    wxMemoryInputStream stream(data, size);
    wxString error;
    if (!d->loadProjectFrom(stream, error)) {
        if (error.empty() || d->variableImage[0] != 0xA5)
            std::abort();
        return 0;
    }
    d->applyDefaults();
    return 0;
}
