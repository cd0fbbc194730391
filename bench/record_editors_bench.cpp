// The record editors' rebuilds, each beside the same rows put into a plain, frozen
// wxPropertyGrid (labels, names and values; no attributes, rules, colours or agreement):
// - the variables frame's refreshProperties over a 60-field structure with 64 records
//   selected (the tests' owner, which reads every record and says whether they agree);
// - the variables dialog's buildGrid of a 200-row record.
// "x_reference" is our time over the plain grid's (goal: within 1.5 each). Runs under a
// display (xvfb-run).
#include "model/configtreestructure/config_tree_structure.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/var_type.h"
#include "full/parameditors/variables_frame.h"
#include "bench_toolkit.h"
#include "foundation/icon_registry.h"
#include "foundation/trace.h"
#include "support/variables/variables_frame_owner.h"
#include "ui/variables/variables_dialog.h"

#include <benchmark/benchmark.h>
#include <wx/ffile.h>
#include <wx/frame.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/wupdlock.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int frameFields = 60;
constexpr int frameRecords = 64;
constexpr int dialogFields = 200;

// Fields cycling through the common row kinds: whole numbers, reals, signed values, channels,
// colours and switches.
std::string fieldsOf(int count)
{
    std::string x;
    for (int i = 0; i < count; i++) {
        const std::string id = "f" + std::to_string(i);
        switch (i % 6) {
        case 0: x += "<variable id=\"" + id + "\" type=\"u8\" max=\"200\"/>"; break;
        case 1: x += "<variable id=\"" + id + "\" type=\"u16\" divider=\"10\" unit=\"V\"/>"; break;
        case 2: x += "<variable id=\"" + id + "\" type=\"s16\"/>"; break;
        case 3: x += "<variable id=\"" + id + "\" type=\"channel\" default=\"2\"/>"; break;
        case 4: x += "<variable id=\"" + id + "\" type=\"color3\"/>"; break;
        default: x += "<variable id=\"" + id + "\" type=\"bool\"/>"; break;
        }
    }
    return x;
}

std::string definition()
{
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project version=\"84\"><memorymap>"
                    "<tablesQuota value=\"32K\"/><userTablesSize value=\"16K\"/><variableQuota value=\"30K\"/>"
                    "<namesQuota value=\"8K\"/><paramlists><paramlist name=\"initMask\"><item name=\"a\" value=\"1\"/>"
                    "</paramlist></paramlists><structures><struct id=\"eSixty\">" +
                    fieldsOf(frameFields) + "</struct><struct id=\"eWide\">" + fieldsOf(dialogFields) +
                    "</struct></structures></memorymap><configuration>"
                    "<item name=\"Bench\" scope=\"bench\"><paramblock name=\"Block\">";
    x += "<array id=\"sixty\" type=\"eSixty\" count=\"" + std::to_string(frameRecords) + "\"/>";
    x += "<variable id=\"wide\" type=\"eWide\"/>";
    x += "</paramblock></item></configuration></project>\n";
    return x;
}

bool loadDefinition()
{
    static const bool loaded = [] {
        const wxString path = "/tmp/kestrel_record_editors_bench.xml";
        wxFFile(path, "w").Write(wxString::FromUTF8(definition().c_str()));
        wxString error;
        return g_memoryMap.parseXMLFile(path, 84) && g_configTree.parseXMLFile(path) &&
               g_memoryMap.layoutVariables(&error) && g_memoryMap.buildDefaultImage(false);
    }();
    return loaded;
}

// The records of the frame's selection: the array's elements, or the one record repeated.
std::vector<int32_t> selectedRecords()
{
    std::vector<int32_t> at;
    eMemoryMapVarEntry* first = g_memoryMap.getVar("bench", "sixty0");
    eEntryStructure* s = g_memoryMap.findStructure("eSixty");
    if (!first || !s)
        return at;
    for (int r = 0; r < frameRecords; r++) {
        eMemoryMapVarEntry* element = g_memoryMap.getVar("bench", wxString::Format("sixty%i", r));
        at.push_back(element ? element->offset : first->offset);
    }
    // Half the records differ in every third field: those rows show unspecified.
    for (size_t r = 1; r < at.size(); r += 2)
        for (int i = 0; i < frameFields; i += 3)
            s->fields[i].setRaw(int32_t(r % 100), at[r]);
    return at;
}

// The plain grid's rows of a structure's fields in one record.
void fillPlainGrid(wxPropertyGrid* grid, const eEntryStructure& s, int32_t at)
{
    // Frozen, as the quickest way to fill a shown grid.
    wxWindowUpdateLocker frozen(grid);
    grid->Clear();
    grid->Append(new wxPropertyCategory(s.name, s.name));
    for (const eMemoryMapEntry& e : s.fields) {
        switch (e.type) {
        case varTypeChannel: grid->Append(new wxStringProperty(e.name, e.id, wxString::Format("%i", e.getRaw(at)))); break;
        case varTypeColor3: {
            const uint8_t* p = e.dataPointer(at);
            grid->Append(new wxColourProperty(e.name, e.id, wxColour(p[0], p[1], p[2])));
            break;
        }
        case varTypeBool: grid->Append(new wxBoolProperty(e.name, e.id, e.getRaw(at) != 0)); break;
        default:
            if (e.divider != 1.0)
                grid->Append(new wxFloatProperty(e.name, e.id, e.getValue(at)));
            else
                grid->Append(new wxIntProperty(e.name, e.id, e.getRaw(at)));
        }
    }
}

bool ready(benchmark::State& state)
{
    if (!benchToolkit("bench_record_editors")) {
        state.SkipWithError("no display");
        return false;
    }
    setTraceMuted(true);
    if (theIconRegistry.count() == 0)
        theIconRegistry.registerFrontEnd(false);
    if (!loadDefinition()) {
        state.SkipWithError("definition did not load");
        return false;
    }
    return true;
}

double framePlainSeconds = 0;
double dialogPlainSeconds = 0;

// The reference: a structure's rows in one record put into a plain grid of a shown frame.
double plainGridSeconds(benchmark::State& state, const char* structure, int32_t at)
{
    const eEntryStructure* s = g_memoryMap.findStructure(structure);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(420, 900));
    auto* grid = new wxPropertyGrid(frame, wxID_ANY, wxDefaultPosition, wxSize(400, 880));
    frame->Show();
    const double seconds = meanSecondsOf(state, [&] { fillPlainGrid(grid, *s, at); });
    state.counters["ms"] = seconds * 1000.0;
    frame->Destroy();
    return seconds;
}

void BM_FramePlainGrid(benchmark::State& state)
{
    if (ready(state))
        framePlainSeconds = plainGridSeconds(state, "eSixty", selectedRecords()[0]);
}
BENCHMARK(BM_FramePlainGrid)->Unit(benchmark::kMillisecond);

void BM_FrameRefreshProperties(benchmark::State& state)
{
    if (!ready(state))
        return;
    eEntryStructure* s = g_memoryMap.findStructure("eSixty");
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(420, 900));
    auto* owner = new eTestVariablesOwner(frame, selectedRecords());
    frame->Show();
    owner->setVariables(s);
    const double ours = meanSecondsOf(state, [&] { owner->refreshProperties(); });
    if (owner->grid()->GetPropertyByName("f59") == nullptr)
        state.SkipWithError("the frame built no rows");
    state.counters["ms"] = ours * 1000.0;
    if (framePlainSeconds > 0)
        state.counters["x_reference"] = ours / framePlainSeconds;
    frame->Destroy();
}
BENCHMARK(BM_FrameRefreshProperties)->Unit(benchmark::kMillisecond);

void BM_DialogPlainGrid(benchmark::State& state)
{
    if (ready(state))
        dialogPlainSeconds = plainGridSeconds(state, "eWide", g_memoryMap.getVar("bench", "wide")->offset);
}
BENCHMARK(BM_DialogPlainGrid)->Unit(benchmark::kMillisecond);

void BM_DialogBuildGrid(benchmark::State& state)
{
    if (!ready(state))
        return;
    eEntryStructure* s = g_memoryMap.findStructure("eWide");
    const int32_t at = g_memoryMap.getVar("bench", "wide")->offset;
    auto* dialog = new eVariablesDialog(nullptr, s, at, "Bench");
    dialog->Show();
    const double ours = meanSecondsOf(state, [&] { dialog->buildGrid(); });
    if (dialog->grid()->GetPropertyByName("f199") == nullptr)
        state.SkipWithError("the dialog built no rows");
    state.counters["ms"] = ours * 1000.0;
    if (dialogPlainSeconds > 0)
        state.counters["x_reference"] = ours / dialogPlainSeconds;
    dialog->Destroy();
}
BENCHMARK(BM_DialogBuildGrid)->Unit(benchmark::kMillisecond);

} // namespace
