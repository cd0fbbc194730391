// Tree list control under a display (make bench runs it under Xvfb): a paint of the view,
// expanding and collapsing an item of 10 children, Down at the bottom of the view, on trees
// of 1,000 and 50,000 expanded items, each beside a 60 Hz frame (16.7 ms). ExpandAll,
// GetSelections and a type-ahead that finds nothing walk the whole tree; ExpandAll is
// shown beside the toolkit's own wxTreeCtrl on the same tree.
// Filling (AppendItem and SetItemText) and SortChildren of one parent with n children, and of
// n rows in groups of 1 + 10, from 1,000 to 100,000 rows, beside the toolkit's wxTreeListCtrl
// doing the same (flat at 1,000 to 5,000 rows only: there it grows with the square). The row
// texts are made before the clock starts. Counters: "ms" per fill and sort, "us_per_row"; the
// goal is linear (doubling n at most 2.2 times the time) and at least 100 times the toolkit's
// control at the same size.
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"

#include "bench_toolkit.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/treectrl.h>
#include <wx/treelist.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

bool toolkit() { return benchToolkit("bench_tree_list"); }

struct Bench {
    wxFrame* frame = nullptr;
    wxTreeListCtrl2* tree = nullptr;
    wxTreeItemId root;
    std::vector<wxTreeItemId> groups;

    explicit Bench(int items, bool expand = true)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(500, 700));
        tree = new wxTreeListCtrl2(frame, wxID_ANY, wxPoint(0, 0), wxSize(500, 700), 0x43C25);
        tree->AddColumn("Name", 200);
        tree->AddColumn("Formula", 150);
        tree->AddColumn("Details", 100);
        root = tree->AddRoot("root");
        // Groups of ten children, so that one group is the item of ten children toggled.
        for (int made = 0; made < items; made += 11) {
            const wxTreeItemId group = tree->AppendItem(root, wxString::Format("group %d", made));
            groups.push_back(group);
            for (int i = 0; i < 10; ++i)
                tree->AppendItem(group, wxString::Format("item %d", made + i));
            if (expand)
                tree->Expand(group);
        }
        frame->Show();
    }
    ~Bench() { frame->Destroy(); wxTheApp->ProcessIdle(); }
};

void report(benchmark::State& state, double seconds)
{
    const double each = seconds / double(state.iterations());
    state.counters["ms"] = each * 1000.0;
    state.counters["frame_%"] = each / kFrameSeconds * 100.0;
}

template <typename F>
double timed(benchmark::State& state, F body)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return total;
}

void BM_Paint(benchmark::State& state)
{
    if (!toolkit())
        return state.SkipWithError("no display");
    Bench b(int(state.range(0)));
    b.tree->EnsureVisible(b.groups[b.groups.size() / 2]);
    wxTreeListMainWindow2* area = b.tree->GetMainWindow();
    const wxSize size = area->GetClientSize();
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    report(state, timed(state, [&] { benchmark::DoNotOptimize(area->PaintRegion(dc, wxRect(wxPoint(0, 0), size), true)); }));
}

void BM_ToggleTenChildren(benchmark::State& state)
{
    if (!toolkit())
        return state.SkipWithError("no display");
    Bench b(int(state.range(0)));
    const wxTreeItemId group = b.groups[b.groups.size() / 2];
    report(state, timed(state, [&] { b.tree->Toggle(group); }));
}

void BM_DownAtTheBottom(benchmark::State& state)
{
    if (!toolkit())
        return state.SkipWithError("no display");
    Bench b(int(state.range(0)));
    wxTreeListMainWindow2* area = b.tree->GetMainWindow();
    wxKeyEvent down(wxEVT_CHAR);
    down.m_keyCode = WXK_DOWN;
    const wxTreeItemId start = b.groups[b.groups.size() / 2];
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.tree->SelectItem(start);
        b.tree->EnsureVisible(start);
        // Put the current item on the last row of the view.
        for (int i = 0; i < 60 && b.tree->IsVisible(b.tree->GetNextExpanded(b.tree->GetCurrentItem()), true); ++i)
            area->ProcessWindowEvent(down);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        area->ProcessWindowEvent(down);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    report(state, total);
}

void BM_ExpandAll(benchmark::State& state)
{
    if (!toolkit())
        return state.SkipWithError("no display");
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<Bench>(int(state.range(0)), false);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        b->tree->ExpandAll(b->root);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        b.reset();
        state.ResumeTiming();
    }
    report(state, total);
}

void BM_wxTreeCtrlExpandAll(benchmark::State& state)
{
    if (!toolkit())
        return state.SkipWithError("no display");
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "ref", wxDefaultPosition, wxSize(500, 700));
        auto* tree = new wxTreeCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(500, 700), wxTR_HIDE_ROOT | wxTR_HAS_BUTTONS);
        const wxTreeItemId root = tree->AddRoot("root");
        for (int made = 0; made < state.range(0); made += 11) {
            const wxTreeItemId group = tree->AppendItem(root, wxString::Format("group %d", made));
            for (int i = 0; i < 10; ++i)
                tree->AppendItem(group, wxString::Format("item %d", made + i));
        }
        frame->Show();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        tree->ExpandAll();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        frame->Destroy();
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
    }
    report(state, total);
}

void BM_GetSelections(benchmark::State& state)
{
    if (!toolkit())
        return state.SkipWithError("no display");
    Bench b(int(state.range(0)));
    for (size_t i = 0; i < b.groups.size(); i += 2)
        b.tree->SelectItem(b.groups[i], wxTreeItemId(), false);
    wxArrayTreeItemIds ids;
    report(state, timed(state, [&] { benchmark::DoNotOptimize(b.tree->GetSelections(ids)); }));
}

void BM_TypeAheadFindingNothing(benchmark::State& state)
{
    if (!toolkit())
        return state.SkipWithError("no display");
    Bench b(int(state.range(0)));
    b.tree->SelectItem(b.groups.front());
    wxTreeListMainWindow2* area = b.tree->GetMainWindow();
    wxKeyEvent z(wxEVT_CHAR);
    z.m_keyCode = 'z';
    report(state, timed(state, [&] { area->ProcessWindowEvent(z); }));
}

// Row names in an order the sort has to change.
wxString rowName(int i) { return wxString::Format("row %06d", int((uint64_t(i) * 7919u) % 1000003u)); }

// The texts of the rows, made before the clock starts: formatting them costs more than either
// control spends on a row, and it is the same for both.
struct RowTexts {
    std::vector<wxString> names;
    std::vector<wxString> values;
    RowTexts(int rows, bool flat)
    {
        names.reserve(size_t(rows));
        values.reserve(size_t(rows));
        for (int i = 0; i < rows; ++i) {
            names.push_back(rowName(i));
            values.push_back(flat ? wxString::Format("%d", i) : i % 11 == 0 ? wxString("group") : wxString::Format("%d", i % 11));
        }
    }
};

// Appends the rows, flat (one parent) or in groups of 1 + 10, each with a second text;
// the parents that have children are kept for the sort.
template <typename Tree, typename Item>
void fillRows(Tree* tree, const Item& root, const RowTexts& texts, bool flat, std::vector<Item>& parents)
{
    const int rows = int(texts.names.size());
    parents.push_back(root);
    if (flat) {
        for (int i = 0; i < rows; ++i)
            tree->SetItemText(tree->AppendItem(root, texts.names[size_t(i)]), 1, texts.values[size_t(i)]);
        return;
    }
    for (int made = 0; made < rows; made += 11) {
        const Item group = tree->AppendItem(root, texts.names[size_t(made)]);
        tree->SetItemText(group, 1, texts.values[size_t(made)]);
        parents.push_back(group);
        for (int i = made + 1; i <= made + 10 && i < rows; ++i)
            tree->SetItemText(tree->AppendItem(group, texts.names[size_t(i)]), 1, texts.values[size_t(i)]);
        tree->Expand(group);
    }
}

// Times fill and sort of a fresh control in a shown frame; make builds the control with its
// two columns and gives its root, sort sorts the parents given.
template <typename Tree, typename Item, typename Make, typename Sort>
void fillAndSort(benchmark::State& state, bool flat, Make make, Sort sort)
{
    if (!toolkit())
        return state.SkipWithError("no display");
    const int rows = int(state.range(0));
    const RowTexts texts(rows, flat);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(500, 700));
        Item root;
        Tree* tree = make(frame, root);
        frame->Show();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<Item> parents;
        fillRows(tree, root, texts, flat, parents);
        sort(tree, parents);
        wxTheApp->ProcessIdle();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        frame->Destroy();
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
    }
    report(state, total);
    state.counters["us_per_row"] = total / double(state.iterations()) / rows * 1e6;
}

void fillAndSortOurs(benchmark::State& state, bool flat)
{
    fillAndSort<wxTreeListCtrl2, wxTreeItemId>(
        state, flat,
        [](wxFrame* frame, wxTreeItemId& root) {
            auto* tree = new wxTreeListCtrl2(frame, wxID_ANY, wxPoint(0, 0), wxSize(500, 700), 0x43C25);
            tree->AddColumn("Name", 200);
            tree->AddColumn("Value", 150);
            root = tree->AddRoot("root");
            return tree;
        },
        [](wxTreeListCtrl2* tree, const std::vector<wxTreeItemId>& parents) {
            for (const wxTreeItemId& parent : parents)
                tree->SortChildren(parent);
        });
}

// The toolkit's wxTreeListCtrl sorts everything by its first column.
void fillAndSortToolkit(benchmark::State& state, bool flat)
{
    fillAndSort<wxTreeListCtrl, wxTreeListItem>(
        state, flat,
        [](wxFrame* frame, wxTreeListItem& root) {
            auto* tree = new wxTreeListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(500, 700), wxTL_DEFAULT_STYLE);
            tree->AppendColumn("Name", 200, wxALIGN_LEFT, wxCOL_RESIZABLE | wxCOL_SORTABLE);
            tree->AppendColumn("Value", 150);
            root = tree->GetRootItem();
            return tree;
        },
        [](wxTreeListCtrl* tree, const std::vector<wxTreeListItem>&) { tree->SetSortColumn(0); });
}

void BM_FillAndSortFlat(benchmark::State& state) { fillAndSortOurs(state, true); }
void BM_FillAndSortGroups(benchmark::State& state) { fillAndSortOurs(state, false); }
void BM_wxTreeListCtrlFillAndSortFlat(benchmark::State& state) { fillAndSortToolkit(state, true); }
void BM_wxTreeListCtrlFillAndSortGroups(benchmark::State& state) { fillAndSortToolkit(state, false); }

} // namespace

BENCHMARK(BM_FillAndSortFlat)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FillAndSortGroups)->Arg(1000)->Arg(2000)->Arg(10000)->Arg(20000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_wxTreeListCtrlFillAndSortFlat)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_wxTreeListCtrlFillAndSortGroups)->Arg(1000)->Arg(2000)->Arg(10000)->Arg(20000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Paint)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToggleTenChildren)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DownAtTheBottom)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpandAll)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_wxTreeCtrlExpandAll)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GetSelections)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeAheadFindingNothing)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);
