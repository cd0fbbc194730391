// Any bytes through the guarded loader: a document it lets through builds a tree within the
// bounds it checked (depth, attributes per element, nodes), so its count is never short of the
// toolkit's.
#include "foundation/guarded_xml.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
// Nodes and attributes under node, each level checked against the depth bound; the walk
// keeps its own stack so a tree past the bound cannot overflow ours.
size_t countTree(const wxXmlNode* root)
{
    struct Level {
        const wxXmlNode* node;
        size_t depth;
    };
    std::vector<Level> pending{{root, 1}};
    size_t count = 0;
    while (!pending.empty()) {
        const Level level = pending.back();
        pending.pop_back();
        if (level.depth > xmlDepthLimit + 1)
            std::abort();
        size_t attributes = 0;
        for (const wxXmlAttribute* a = level.node->GetAttributes(); a; a = a->GetNext())
            ++attributes;
        if (attributes > xmlAttributeLimit)
            std::abort();
        count += 1 + attributes;
        for (const wxXmlNode* child = level.node->GetChildren(); child; child = child->GetNext())
            pending.push_back({child, level.depth + 1});
    }
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    wxLogNull quiet;
    wxXmlDocument document;
    eXmlShape shape = eXmlShape::ok;
    if (!loadGuardedXml(document, data, size, &shape))
        return 0;
    if (shape != eXmlShape::ok || countTree(document.GetRoot()) > xmlNodeLimit)
        std::abort();
    return 0;
}
