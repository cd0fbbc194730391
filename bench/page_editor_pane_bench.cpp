// Loading a page of 255 controls into the page editor pane's tree (the nodes, their labels and
// items) beside the same wxTreeCtrl filled with the same 255 texts (goal: within 2).
// "x_reference" is our time over the reference's; "x_reference_grid_filled" also counts the
// grid's fill with the page's members that follows the load. The "_alternating" counters load
// two such pages in turn (same controls, other member values) beside the reference filled with
// each page's texts in turn. Needs a display (make bench runs it under Xvfb).
#include "model/dashboard/control_label.h"
#include "full/dashboardpanes/page_editor_pane.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/var_type.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "core/deferred_packet_sender.h"
#include "foundation/icon_registry.h"
#include "shipped_definition.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

class eBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

eDashboardPageAdapter& pages() { return *dynamic_cast<eDashboardPageAdapter*>(g_adapterManager.adapters[pageKind]); }

// The shipped files with a control area large enough for 255 controls.
bool loadLargeArea()
{
    const fs::path folder = fs::temp_directory_path() / "kestrel_page_editor_pane_bench";
    fs::create_directories(folder / "project");
    fs::create_directories(folder / "log");
    std::ifstream in(shippedFolder() + "project/project0_084.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::string definition = text.str();
    const std::string from = "<array id=\"dashboardControls\" name=\"Controls\" count=\"256\"";
    const size_t at = definition.find(from);
    if (at == std::string::npos)
        return false;
    definition.replace(at, from.size(), "<array id=\"dashboardControls\" name=\"Controls\" count=\"640\"");
    std::ofstream(folder / "project" / "project0_084.xml") << definition;
    fs::copy_file(shippedFolder() + "log/log0_084.xml", folder / "log" / "log0_084.xml",
                  fs::copy_options::overwrite_existing);
    return loadShippedDefinitionFrom(folder.string() + "/");
}

template <typename Pass> double secondsPer(Pass pass, int rounds)
{
    const auto t = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; i++)
        pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count() / rounds;
}

void BM_PageIntoTheTree(benchmark::State& state)
{
    if (!loadLargeArea() || pages().getControlsCapacity() < 10240) {
        state.SkipWithError("the definition did not load");
        return;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 700));
    auto* pane = new eDashboardPageDialog(frame);
    frame->Show();
    wxTheApp->Yield(true);
    eDashboardPageEditor& e = pane->model();
    pane->selectPage(0, true);
    // Rectangles, a text each 17th (labels with quoted texts).
    for (int k = 0; k < 255; k++)
        e.addControl(k % 17 == 16 ? 11 : 2);
    e.deferredSender().clear();
    const auto pageLabels = [&] {
        std::vector<wxString> texts;
        for (const eDashboardControlNode* n = e.pageNode.firstChild; n; n = n->next)
            texts.push_back(controlLabel(pages(), n->offset));
        return texts;
    };
    const std::vector<wxString> labels = pageLabels();
    state.counters["controls"] = double(labels.size());
    // A second page of the same controls whose colours differ from the first's.
    pane->selectPage(1, true);
    for (int k = 0; k < 255; k++)
        e.addControl(k % 17 == 16 ? 11 : 2);
    e.deferredSender().clear();
    const std::vector<wxString> secondLabels = pageLabels();
    for (const eMemoryMapEntry& f : pages().structure->fields)
        if (f.type == varTypeColor3 || f.type == varTypeColor4) {
            const uint8_t colour[4] = {40, 90, 160, 255};
            std::memcpy(f.dataPointer(pages().getElementData(1)), colour, f.type == varTypeColor3 ? 3 : 4);
        }
    pane->selectPage(0, false);
    wxTheApp->ProcessPendingEvents();

    auto* reference = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 600),
                                     wxTR_HAS_BUTTONS | wxTR_NO_LINES | wxTR_LINES_AT_ROOT | wxTR_MULTIPLE);
    const wxTreeItemId root = reference->AddRoot("page");
    const auto ours = [&] { pane->selectPage(0, false); };
    const auto fillReference = [&](const std::vector<wxString>& texts) {
        reference->Freeze();
        reference->DeleteChildren(root);
        for (const wxString& l : texts)
            reference->AppendItem(root, l, 2);
        reference->Thaw();
    };
    const auto theirs = [&] { fillReference(labels); };
    int turn = 0;
    const auto oursAlternating = [&] { pane->selectPage(turn++ % 2, false); };
    int theirTurn = 0;
    const auto theirsAlternating = [&] { fillReference(theirTurn++ % 2 ? secondLabels : labels); };
    const auto oursAlternatingFilled = [&] {
        oursAlternating();
        wxTheApp->ProcessPendingEvents();
    };
    // The grid fills the page's members once the turn's loads are through: with that fill.
    const auto oursFilled = [&] {
        ours();
        wxTheApp->ProcessPendingEvents();
    };
    for (auto _ : state)
        ours();
    const double mine = secondsPer(ours, 40);
    const double other = secondsPer(theirs, 40);
    const double filled = secondsPer(oursFilled, 40);
    state.counters["x_reference"] = mine / other;
    state.counters["x_reference_grid_filled"] = filled / other;
    const double mineAlternating = secondsPer(oursAlternating, 40);
    const double otherAlternating = secondsPer(theirsAlternating, 40);
    const double filledAlternating = secondsPer(oursAlternatingFilled, 40);
    state.counters["x_reference_alternating"] = mineAlternating / otherAlternating;
    state.counters["x_reference_grid_filled_alternating"] = filledAlternating / otherAlternating;
    e.deferredSender().clear();
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_PageIntoTheTree)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new eBenchApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "page editor pane benchmark: no display\n");
        return 0;
    }
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    theIconRegistry.registerFrontEnd(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
