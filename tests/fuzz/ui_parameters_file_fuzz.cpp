// A parameters file as another user or program may have written it: the bounded reader, then
// the values taken into an element of every field kind the reader tells apart.
#include "model/memorymap/entry_structure.h"
#include "ui/element_toolbar.h"
#include "ui/select_channel_controller.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// An element with its own storage. The fields keep a pointer to bytes, so the object must stay
// where it is once fields are added.
struct eFuzzElement {
    uint8_t bytes[64] = {};
    eEntryStructure structure;
    int32_t offset = 0;
    // Places the field right after the previous one: "groupId" lands at 16, "level" at 17. The
    // sizes given must add up to at most 64; those below make 31.
    void add(const char* id, int32_t type, int32_t size)
    {
        eMemoryMapEntry f;
        f.id = id;
        f.setType(type);
        f.base = bytes;
        f.offset = offset;
        offset += size;
        structure.fields.add(f);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    // The folder is made once and each input overwrites the same file. mkdtemp writes the final
    // name into its argument, hence the char array.
    static std::string path = [] {
        char folder[] = "/tmp/kestrel-parameters-fuzz-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        return std::string(folder) + "/input.kvqea";
    }();
    wxLogNull quiet;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    // Closing flushes the buffered bytes, so the reader below sees the whole input.
    std::fclose(f);

    wxXmlDocument doc;
    if (!parametersFile::load(wxString::FromUTF8(path), doc))
        return 0;
    eFuzzElement element;
    element.add("label", varTypeString16, 16);
    element.add("groupId", varTypeU8, 1);
    element.add("level", varTypeS16, 2);
    element.add("tint", varTypeColor3, 4);
    element.add("fill", varTypeColor4, 4);
    element.add("source", varTypeChannel, 2);
    element.add("count", varTypeU8, 1);
    element.add("title", varTypeName, 1);
    eSelectChannelController selector;
    // Ties the selector to the element's only channel field, looked up once all fields are added.
    selector.variable = element.structure.findField("source");
    eArray<eSelectChannelController*> selectors;
    selectors.add(&selector);
    std::vector<parametersFile::eChannelText> texts;
    parametersFile::readFields(doc.GetRoot(), element.structure, 0, selectors, texts);
    wxXmlNode out(wxXML_ELEMENT_NODE, "element");
    // Writes back whatever the read left in the element, so values taken from the file also pass
    // through the writer.
    parametersFile::writeFields(&out, element.structure, 0);
    return 0;
}
