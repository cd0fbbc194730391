// The block's rules and assumptions applied to the pane's rows, and the check of the names
// they use.
#include "model/configtreestructure/param_block.h"
#include "model/memorymap/memory_map.h"
#include "full/parameditors/variables_window.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"
#include "ui/dialogs/error_window.h"

namespace {
// Unpacks a colour whose red is in the lowest byte, green in the next and blue in the third; the
// top byte is dropped and the result is opaque. 0x00204080 gives red 128, green 64, blue 32.
wxColour colourOfRow(uint32_t packed)
{
    return wxColour(uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16), 255);
}
} // namespace

void eVariablesWindow::refreshValues()
{
    if (!block)
        return;
    // The rules fill states in step with rows, one entry per row, which is what lets
    // applyRowStates look a state up by position.
    evaluateBlockRules(*block, g_memoryMap, rows, states);
    applyRowStates();
}

void eVariablesWindow::applyRowStates()
{
    // Each property is changed just where it differs from its state, so a refresh that alters
    // nothing causes no grid updates.
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
        wxPGProperty* property = *it;
        const eVariableRow* row = rowOf(property);
        if (!row)
            continue;
        // The row's offset in rows is its index in states.
        const eRuleRow& state = states[size_t(row - rows.data())];
        if (property->IsEnabled() != state.enabled)
            grid->EnableProperty(property, state.enabled);
        if (property->IsVisible() != state.shown)
            grid->HideProperty(property, !state.shown, wxPG_RECURSE);
        const wxColour colour = colourOfRow(state.background);
        if (property->GetCell(1).GetBgCol() != colour)
            grid->SetPropertyBackgroundColour(property, colour, wxPG_RECURSE);
    }
}

void eVariablesWindow::checkParamBlock()
{
    // The leading :: is needed: a plain checkParamBlock would find this method instead of the free
    // function.
    const wxString text = ::checkParamBlock(*block, g_memoryMap);
    if (text.empty())
        return;
    eErrorWindow window(theMainFrame, productTitle, wxSize(700, 400), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    window.setText(text);
    thePrompt().showModal(window, "param block errors");
}
