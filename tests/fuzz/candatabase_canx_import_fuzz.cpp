// Any bytes as a CANX file through the import's first pass: the guarded loader refuses what is
// too deep or too long, the pass reads what remains into a chooser without crashing, and every
// line it offers names a message object the pass counted.
#include "model/candatabase/canx_import.h"
#include "foundation/guarded_xml.h"
#include "support/silent_prompt.h"

#include <wx/xml/xml.h>

#include <cstdint>
#include <cstdlib>

namespace {

struct eCountingChooser : eICanxChooser {
    void addInput(int mob, int, const wxString&, const wxString& name, const wxString&, const wxString&,
                  bool) override
    {
        if (mob < 0 || name.length() > 30)
            std::abort();
        lastMob = mob;
        lines++;
    }
    void lockSelection() override {}
    void setName(const wxString&) override {}
    void setCanbus(int bus) override
    {
        if (bus != 0 && bus != 1)
            std::abort();
    }
    uint32_t setBaseId(uint32_t id, uint8_t, uint8_t, uint8_t) override { return id; }
    bool choose() override { return false; }
    uint32_t getBaseId() const override { return 0; }
    int getCanbus() const override { return 0; }
    bool isAnyInputChecked() const override { return false; }
    bool isMobChecked(int) const override { return false; }
    bool isInputChecked(const wxString&) const override { return false; }
    int lastMob = -1;
    long lines = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startSilentWorld();
    wxXmlDocument document;
    if (!loadGuardedXml(document, data, size) || document.GetRoot()->GetName() != "CANbuseXport")
        return 0;
    for (const bool zdx : {false, true}) {
        eCountingChooser chooser;
        eCanxImportContext context;
        context.family = {uint16_t(zdx ? 50 : 84), zdx};
        context.overrideSupported = zdx;
        const eCanxFirstPass pass =
            readCanxFirstPass(document.GetRoot(), chooser, context, [](const eCanbusMobSettings&) { return -1; });
        if (chooser.lastMob >= pass.mobCount || pass.minShift > pass.maxShift || pass.rangeBits > 3)
            std::abort();
    }
    return 0;
}
