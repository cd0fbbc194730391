// Any bytes as the channel settings file over a small log map: the reader refuses or applies
// them without crashing, and a document it accepted writes back as one it accepts again.
#include "model/logmap/log_map.h"
#include "model/logview/log_channels_xml.h"
#include "foundation/trace.h"
#include "foundation/unit_table.h"

#include <wx/log.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

namespace {

bool loadMap()
{
    setTraceMuted(true);
    wxLog::EnableLogging(false);
    theUnitTable.firmwareConfigVersion = 84;
    char path[] = "/tmp/logview_channels_xml_fuzz_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    const std::string xml =
        "<?xml version='1.0' encoding='UTF-8'?><logMap><units><quantity name='none'><unit name='' xmlName='none'/>"
        "</quantity></units><frameData><paramlists/><variables><group name='g'><symbol name='zero' type='u8'/>"
        "<symbol name='rpm' type='u8'/><symbol name='lambda' type='u16' divider='1000'/>"
        "<symbol name='placeholder.x' type='u8'/></group></variables></frameData></logMap>";
    FILE* f = fdopen(fd, "w");
    fwrite(xml.data(), 1, xml.size(), f);
    fclose(f);
    const bool ok = g_logMap.parseXMLFile(path);
    std::remove(path);
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = loadMap();
    if (!ready)
        std::abort();
    if (!loadLogChannels(g_logMap, data, size))
        return 0;
    const std::string written = formatLogChannels(g_logMap);
    if (!loadLogChannels(g_logMap, written.data(), written.size()))
        std::abort();
    if (formatLogChannels(g_logMap) != written)
        std::abort();
    return 0;
}
