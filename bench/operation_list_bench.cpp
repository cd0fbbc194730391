// The operation list of the function editor at its longest shipped length: 256 operations in
// 256 terms (770 rows) rebuilt into the dialog's list box, beside wxListBox::Set of the same
// texts made before the clock starts (goal: within 2 times). The operations are Greater
// comparisons of a channel against a constant, as their texts are made for the list.
// "x_reference" is our time over the reference's; "texts_ms" is the time the rows' texts
// take alone (the model's rebuild without the list box). Runs under a display (xvfb-run).
#include "model/projectitems/formula_text.h"
#include "model/projectitems/operation_list_model.h"
#include "bench_toolkit.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"
#include "ui/elements/function_editor_controller.h"
#include "ui/elements/number_editor_dialog_base.h"

#include <benchmark/benchmark.h>
#include <wx/listbox.h>

#include <chrono>

namespace {

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

eArray<eOperationRecord> longestList()
{
    eArray<eOperationRecord> records;
    for (int i = 0; i < 256; i++) {
        eOperationRecord r = newOperationRecord();
        r.type = 7;
        r.channel1 = uint16_t(3 + i % 200);
        r.const1 = int16_t(i);
        r.flags = uint8_t(1 | 2 | (i == 255 ? 4 : 0));
        records.add(r);
    }
    return records;
}

void BM_RebuildLongestList(benchmark::State& state)
{
    if (!benchToolkit("bench_operation_list")) {
        state.SkipWithError("no display");
        return;
    }
    static eSilentPrompt prompt;
    setTraceMuted(true);
    installPrompt(&prompt);
    auto* dialog = new eNumberEditorDialogBase(nullptr, wxID_ANY, "bench");
    {
        eFunctionEditorController controller(dialog, dialog->nameText, dialog->operationList, dialog->addButton,
                                             dialog->deleteButton, dialog->editButton, dialog->moveUpButton,
                                             dialog->moveDownButton, dialog->deleteAllButton);
        controller.setOperations(longestList());
        controller.rebuildList(0, 0);
        wxArrayString texts;
        for (unsigned k = 0; k < dialog->operationList->GetCount(); k++)
            texts.push_back(dialog->operationList->GetString(k));

        double reference = 0, ours = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            dialog->operationList->Freeze();
            dialog->operationList->Set(texts);
            dialog->operationList->SetSelection(1);
            dialog->operationList->Thaw();
            reference += seconds(start);
            start = std::chrono::steady_clock::now();
            controller.rebuildList(0, 0);
            const double s = seconds(start);
            ours += s;
            state.SetIterationTime(s);
        }
        eOperationListModel model(functionJoiners(), formatFunctionRow);
        model.setOperations(longestList());
        double textsTime = 0;
        for (int i = 0; i < 5; i++) {
            const auto start = std::chrono::steady_clock::now();
            model.rebuild();
            textsTime += seconds(start);
        }
        const double n = double(state.iterations());
        state.counters["texts_ms"] = textsTime / 5 * 1000.0;
        state.counters["rows"] = double(dialog->operationList->GetCount());
        state.counters["ms"] = ours / n * 1000.0;
        state.counters["reference_ms"] = reference / n * 1000.0;
        state.counters["x_reference"] = ours / reference;
    }
    dialog->Destroy();
    wxTheApp->ProcessIdle();
    installPrompt(nullptr);
}
BENCHMARK(BM_RebuildLongestList)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
