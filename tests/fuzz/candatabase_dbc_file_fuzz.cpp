// Any bytes as a DBC file: the reader keeps within its bounds, stores only identifiers of the
// stored forms and leaves the records sorted, without crashing; what it read converts to a CANX
// document that is written and reads back as XML.
#include "model/candatabase/canx_writer.h"
#include "model/candatabase/dbc_file.h"
#include "model/candatabase/dbc_to_canx.h"
#include "foundation/number_functions.h"
#include "support/silent_prompt.h"

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startSilentWorld();
    eDbcFile file;
    file.read(reinterpret_cast<const char*>(data), size);
    if (file.messages.size() > eDbcFile::maxMessages)
        std::abort();
    size_t signals = 0;
    for (size_t m = 0; m < file.messages.size(); ++m) {
        const eDbcMessage& message = file.messages[m];
        if ((message.id & 0x20000000u) ? message.id > 0x3FFFFFFFu : message.id > 0x7FFu)
            std::abort();
        if (m > 0 && file.messages[m - 1].id > message.id)
            std::abort();
        if (message.name.length() > eDbcFile::maxNameLength)
            std::abort();
        for (size_t s = 0; s < message.signals.size(); ++s) {
            const eDbcSignal& signal = message.signals[s];
            if (signal.muxKind < 0 || signal.muxKind > 2 || signal.unit.length() > eDbcFile::maxUnitLength ||
                signal.comment.length() > eDbcFile::maxCommentLength || signal.name.length() > eDbcFile::maxNameLength)
                std::abort();
            if (s > 0 && compareNatural(message.signals[s - 1].name, signal.name) > 0)
                std::abort();
        }
        signals += message.signals.size();
    }
    if (signals > eDbcFile::maxSignals)
        std::abort();
    eCanxXmlStream stream;
    eUnitMap units;
    eDbcCanxCounts counts;
    streamCanxFromDbc(stream, file, units, 84, counts);
    std::string bytes;
    if (!stream.finish(bytes))
        std::abort();
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxXmlDocument document;
    if (!document.Load(in) || !document.GetRoot())
        std::abort();
    return 0;
}
