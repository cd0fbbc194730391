// The keypad dialog's type changes on the shipped definition under a display (make bench runs
// it under Xvfb): one keypad, the dialog shown, its type changed 342 -> 6 -> 254 -> 342 (each
// change lays the grid out again, refreshes the cells and fits the dialog), beside the
// toolkit's own Layout and Fit of the same dialog with those three sets of cells shown.
// "x_reference" is the changes' cost over the reference's (goal 3 or less).
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/canbus_keyboard_adapter.h"
#include "bench_toolkit.h"
#include "foundation/icon_registry.h"
#include "shipped_definition.h"
#include "ui/keypads/canbus_keyboard_dialog.h"
#include "ui/keypads/keypad_palettes.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>

#include <chrono>

namespace {

constexpr int cycle[] = {6, 254, 342};

struct eKeypadDialogBench {
    eKeypadDialogBench()
    {
        if (!benchToolkit("bench_keypad_dialog") || !loadShippedDefinition())
            return;
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        loadKeyboardPalettes();
        adapter = dynamic_cast<eCanbusKeyboardAdapter*>(g_adapterManager.adapters[keypadKind]);
        if (!adapter || !adapter->structure || !adapter->keyboardSizeList)
            return;
        const int32_t i = adapter->appendItem("kb", 0);
        eMemoryMapEntry* size = adapter->structure->findField("keyboardSize");
        if (i != 0 || !size)
            return;
        size->setRaw(342, adapter->getElementData(i));
        dialog = new eCanbusKeyboardDialog(nullptr, "Keypad");
        dialog->loadKeyboard(adapter, i, adapter->getElementData(i), false);
        dialog->Show();
        for (int k = 0; k < 20; ++k)
            wxTheApp->Yield(true);
        ready = dialog->getCurrentType() == 342;
    }
    void choose(int type)
    {
        dialog->typeChoice->SetSelection(adapter->keyboardSizeList->indexOfValue(type));
        wxCommandEvent event(wxEVT_CHOICE, dialog->typeChoice->GetId());
        event.SetEventObject(dialog->typeChoice);
        dialog->typeChoice->GetEventHandler()->ProcessEvent(event);
    }

    bool ready = false;
    eCanbusKeyboardAdapter* adapter = nullptr;
    eCanbusKeyboardDialog* dialog = nullptr;
};

eKeypadDialogBench& bench()
{
    static eKeypadDialogBench b;
    return b;
}

void typeChanges(benchmark::State& state)
{
    eKeypadDialogBench& b = bench();
    if (!b.ready) {
        state.SkipWithError("no display or no shipped definition with keypads");
        return;
    }
    int wrong = 0;
    double changes = 0, reference = 0;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        for (const int t : cycle) {
            const auto a = clock::now();
            b.choose(t);
            const auto m = clock::now();
            // The same layout, laid out and fitted by the toolkit alone.
            b.dialog->Layout();
            b.dialog->Fit();
            const auto e = clock::now();
            changes += std::chrono::duration<double>(m - a).count();
            reference += std::chrono::duration<double>(e - m).count();
            wrong += b.dialog->getCurrentType() != t;
        }
    }
    changes /= double(state.iterations());
    reference /= double(state.iterations());
    state.counters["changes_ms"] = 1000 * changes;
    state.counters["reference_ms"] = 1000 * reference;
    state.counters["x_reference"] = changes / reference;
    state.counters["goal"] = 3;
    state.counters["wrong_type"] = wrong;
}
BENCHMARK(typeChanges)->Iterations(100)->UseRealTime();

} // namespace
