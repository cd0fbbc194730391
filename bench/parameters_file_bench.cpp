// Saving and loading an element's parameters file of 200 fields, beside `xmllint --noout` on
// the same file. "x_reference" is our time over the reference's (goal: within 3).
#include "reference_command.h"
#include "model/memorymap/entry_structure.h"
#include "ui/element_toolbar.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <memory>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Times two round trips through parametersFile: building and saving a document from an element's
// fields, and loading that document back into a second element. Both start from eBenchElement,
// whose fields point into its own byte buffer, and document() turns those fields into XML. After
// its timed loop, each benchmark runs the reference command on the file it has just written, so
// the file must exist by then.
const std::string folder = "/tmp/kestrel_parameters_bench";

// 200 fields of the kinds an element has: numbers, texts and colours, away from zero.
struct eBenchElement {
    // Each field's base points into this buffer, so it must not be resized or moved to other
    // storage once the constructor has run.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(4096, 0);
    eEntryStructure structure;
    eBenchElement()
    {
        static const int32_t types[] = {varTypeU8, varTypeS16, varTypeU32, varTypeString16, varTypeColor3};
        // Strings take 16 bytes and the other kinds 4, so a cycle of five fields takes 32 bytes
        // and all 200 take 1280, well inside the 4096 of the buffer.
        int32_t offset = 0;
        for (int i = 0; i < 200; ++i) {
            eMemoryMapEntry f;
            f.id = wxString::Format("field%d", i);
            f.typeName = "t";
            f.setType(types[i % 5]);
            f.base = bytes.data();
            f.offset = offset;
            offset += types[i % 5] == varTypeString16 ? 16 : 4;
            structure.fields.add(f);
        }
        for (int i = 0; i < 200; ++i) {
            eMemoryMapEntry& f = structure.fields[i];
            if (f.type == varTypeString16)
                f.setString(wxString::Format("name %d", i));
            else
                f.setRaw(i * 37 + 5);
        }
    }
};

// The caller owns the returned document, which in turn owns the root and frees it.
wxXmlDocument* document(const eBenchElement& e)
{
    auto* doc = new wxXmlDocument;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "element");
    root->AddAttribute("type", "eBench");
    doc->SetRoot(root);
    parametersFile::writeFields(root, e.structure, 0);
    return doc;
}

double referenceSeconds(const std::string& file) { return referenceCommandSeconds("xmllint --noout '" + file + "'"); }

void BM_SaveParameters(benchmark::State& state)
{
    static wxInitializer init;
    std::system(("mkdir -p " + folder).c_str());
    eBenchElement element;
    const std::string file = folder + "/save.kvqea";
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Building the XML tree counts towards the time; freeing it does not, as doc dies at the
        // end of the iteration, after s is taken.
        std::unique_ptr<wxXmlDocument> doc(document(element));
        const bool saved = parametersFile::save(*doc, wxString::FromUTF8(file));
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!saved)
            state.SkipWithError("save failed");
        seconds += s;
        state.SetIterationTime(s);
    }
    state.counters["x_reference"] = seconds / double(state.iterations()) / referenceSeconds(file);
}
BENCHMARK(BM_SaveParameters)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LoadParameters(benchmark::State& state)
{
    static wxInitializer init;
    std::system(("mkdir -p " + folder).c_str());
    eBenchElement element;
    const std::string file = folder + "/load.kvqea";
    std::unique_ptr<wxXmlDocument> written(document(element));
    parametersFile::save(*written, wxString::FromUTF8(file));
    // Starts with the same layout but zeroed bytes, so a match below can only come from the loaded
    // values.
    eBenchElement target;
    eArray<eSelectChannelController*> selectors;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        wxXmlDocument doc;
        const bool loaded = parametersFile::load(wxString::FromUTF8(file), doc);
        std::vector<parametersFile::eChannelText> texts;
        if (loaded)
            parametersFile::readFields(doc.GetRoot(), target.structure, 0, selectors, texts);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!loaded)
            state.SkipWithError("load failed");
        seconds += s;
        state.SetIterationTime(s);
    }
    // Compares whole buffers, once and outside the clock; the unused tail is zero in both.
    if (target.bytes != element.bytes)
        state.SkipWithError("loaded bytes differ");
    state.counters["x_reference"] = seconds / double(state.iterations()) / referenceSeconds(file);
}
BENCHMARK(BM_LoadParameters)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
