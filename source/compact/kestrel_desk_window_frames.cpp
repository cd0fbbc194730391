// The window's All frames statistics, Transmit list and trace buttons: the headless models
// bound to the lists, the toolbar and the keys. Rows are repainted at the display rate (showChanges),
// never per frame, and only those that changed.
#include "compact/kd_frame_statistics.h"
#include "compact/kd_frame_to_transmit_dialog.h"
#include "compact/kd_trace_recorder.h"
#include "compact/kestrel_desk_window.h"

#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/window_utilities.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>

void eKestrelDeskWindow::createFrameModels()
{
    recorder = std::make_unique<eKDTraceRecorder>();
    statistics = std::make_unique<eKDFrameStatistics>(recorder.get());
    transmitModel = std::make_unique<eKDTransmitList>(comm, *statistics);
}

void eKestrelDeskWindow::loadTransmitList()
{
    transmitModel->load();
    transmitEntriesList->SetItemCount(long(transmitModel->entries().size()));
    updateTransmitToolbar();
}

void eKestrelDeskWindow::refreshTransmitList()
{
    // Setting the count drops the list's selection: only when it changed.
    const long count = long(transmitModel->entries().size());
    if (transmitEntriesList->GetItemCount() != count)
        transmitEntriesList->SetItemCount(count);
    transmitEntriesList->Refresh();
}

// ---- statistics --------------------------------------------------------------------------

void eKestrelDeskWindow::ageFrameStatistics()
{
    statistics->ageFrameStatistics();
}

uint64_t eKestrelDeskWindow::toWindowTime(uint64_t adapterTimeUs)
{
    return statistics->toWindowTime(adapterTimeUs);
}

void eKestrelDeskWindow::recordFrame(uint32_t identifier, const uint8_t* data, int length, uint64_t timeUs,
                                     bool remote)
{
    statistics->recordFrame(identifier, data, uint8_t(length), remote, timeUs, true);
    // A bus of many identifiers refreshes the whole list instead.
    if (statisticsChanged)
        return;
    if (changedIdentifiers.size() < 256)
        changedIdentifiers.push_back(identifier);
    else
        statisticsChanged = true;
}

void eKestrelDeskWindow::updateActiveFlags()
{
    if (statistics->updateActiveFlags())
        statisticsChanged = true;
    // Setting the count marks the whole list for a new layout, and a paint before that comes
    // draws nothing: only when it changed. The rows are repainted by showChanges.
    const long count = long(statistics->entries().size());
    if (frameStatistics->GetItemCount() != count)
        frameStatistics->SetItemCount(count);
}

void eKestrelDeskWindow::refreshChangedStatistics()
{
    const std::vector<eKDFrameEntry>& entries = statistics->entries();
    if (statisticsChanged) {
        if (!entries.empty())
            frameStatistics->RefreshItems(0, long(entries.size()) - 1);
    } else {
        // Rows of the identifiers that came, in runs of neighbours.
        std::vector<long> rows;
        for (uint32_t id : changedIdentifiers) {
            const auto at = std::lower_bound(entries.begin(), entries.end(), id,
                                             [](const eKDFrameEntry& e, uint32_t value) { return e.id < value; });
            if (at != entries.end() && at->id == id)
                rows.push_back(long(at - entries.begin()));
        }
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (size_t i = 0; i < rows.size();) {
            size_t j = i;
            while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
                ++j;
            frameStatistics->RefreshItems(rows[i], rows[j]);
            i = j + 1;
        }
    }
    statisticsChanged = false;
    changedIdentifiers.clear();
    if (transmitRowsChanged && !transmitModel->entries().empty())
        transmitEntriesList->RefreshItems(0, long(transmitModel->entries().size()) - 1);
    transmitRowsChanged = false;
}

// ---- transmit list -----------------------------------------------------------------------

void eKestrelDeskWindow::runTransmitCycle()
{
    transmitModel->setOffline(offline);
    if (transmitModel->runCycle()) {
        statisticsChanged = true;
        transmitRowsChanged = true;
    }
}

void eKestrelDeskWindow::copyTransmitSelection()
{
    bool changed = false;
    std::vector<eKDFrameEntry>& entries = transmitModel->entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const uint8_t selected = transmitEntriesList->GetItemState(long(i), wxLIST_STATE_SELECTED) ? 1 : 0;
        if (entries[i].selected != selected) {
            entries[i].selected = selected;
            changed = true;
        }
    }
    if (changed)
        updateTransmitToolbar();
}

void eKestrelDeskWindow::updateTransmitToolbar()
{
    const eKDTransmitTools tools = transmitModel->tools();
    tracePrintf("%i selected\n", transmitModel->selectedCount());
    if (tools == transmitToolState)
        return;
    transmitToolState = tools;
    transmitTools->EnableTool(kdIdTransmitEdit, tools.edit);
    transmitTools->EnableTool(kdIdTransmitDelete, tools.remove);
    transmitTools->EnableTool(kdIdTransmitStart, tools.start);
    transmitTools->EnableTool(kdIdTransmitPause, tools.pause);
    transmitTools->Refresh();
}

void eKestrelDeskWindow::insertTransmitEntryAndSelect(size_t position)
{
    std::vector<eKDFrameEntry>& entries = transmitModel->entries();
    refreshTransmitList();
    for (size_t i = 0; i < entries.size(); ++i) {
        const bool chosen = i == position;
        entries[i].selected = chosen ? 1 : 0;
        transmitEntriesList->SetItemState(long(i), chosen ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
    if (position < entries.size()) {
        transmitEntriesList->SetItemState(long(position), wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        transmitEntriesList->EnsureVisible(long(position));
    }
}

void eKestrelDeskWindow::addTransmitEntry(int copyIndex)
{
    eKDFrameEntry entry;
    if (!transmitModel->prepareNew(copyIndex, entry))
        return;
    eKDFrameToTransmitDialog dialog(this, entry);
    if (thePrompt().showModal(dialog, eKDFrameToTransmitDialog::promptName) != wxID_OK)
        return;
    eKDFrameEntry edited = dialog.getEntry();
    edited.slot = entry.slot;
    insertTransmitEntryAndSelect(transmitModel->addConfirmed(edited));
    updateTransmitToolbar();
    refreshTransmitList();
}

void eKestrelDeskWindow::editTransmitEntry(int index)
{
    if (index < 0 || size_t(index) >= transmitModel->entries().size())
        return;
    eKDFrameToTransmitDialog dialog(this, transmitModel->entries()[size_t(index)]);
    if (thePrompt().showModal(dialog, eKDFrameToTransmitDialog::promptName) != wxID_OK)
        return;
    insertTransmitEntryAndSelect(transmitModel->replaceConfirmed(size_t(index), dialog.getEntry()));
    updateTransmitToolbar();
    refreshTransmitList();
}

void eKestrelDeskWindow::editOrAddTransmitEntry(int index)
{
    if (index >= 0 && size_t(index) < transmitModel->entries().size())
        editTransmitEntry(index);
    else
        addTransmitEntry(-1);
}

void eKestrelDeskWindow::deleteSelectedTransmitEntries()
{
    copyTransmitSelection();
    if (!transmitModel->deleteSelected())
        return;
    // Rows keep no selection of their own after the entries moved.
    for (long i = 0; i < transmitEntriesList->GetItemCount(); ++i)
        transmitEntriesList->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    for (eKDFrameEntry& e : transmitModel->entries())
        e.selected = 0;
    refreshTransmitList();
    updateTransmitToolbar();
}

void eKestrelDeskWindow::selectAllTransmitEntries()
{
    copyTransmitSelection();
    if (!transmitModel->selectAll())
        return;
    for (long i = 0; i < transmitEntriesList->GetItemCount(); ++i)
        transmitEntriesList->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    updateTransmitToolbar();
    refreshTransmitList();
}

void eKestrelDeskWindow::onTransmitTool(wxCommandEvent& event)
{
    copyTransmitSelection();
    bool touched = false;
    switch (event.GetId()) {
    case kdIdTransmitStart:
        touched = transmitModel->startSelected();
        break;
    case kdIdTransmitPause:
        touched = transmitModel->pauseSelected();
        break;
    case kdIdTransmitAdd:
        addTransmitEntry(-1);
        return;
    case kdIdTransmitDelete:
        deleteSelectedTransmitEntries();
        return;
    case kdIdTransmitEdit:
        editTransmitEntry(getFirstSelectedListItem(transmitEntriesList));
        return;
    default:
        return;
    }
    if (touched) {
        statisticsChanged = true;
        updateTransmitToolbar();
        refreshTransmitList();
    }
}

bool eKestrelDeskWindow::onTransmitKey(int keyCode, bool control, bool alt)
{
    copyTransmitSelection();
    if (keyCode == WXK_SPACE && !control && !alt) {
        if (transmitModel->toggleSelected()) {
            statisticsChanged = true;
            updateTransmitToolbar();
            refreshTransmitList();
        }
        return true;
    }
    if (keyCode == WXK_INSERT || keyCode == WXK_NUMPAD_INSERT || (alt && (keyCode == 'A' || keyCode == 'a'))) {
        addTransmitEntry(-1);
        return true;
    }
    if (keyCode == WXK_DELETE || keyCode == WXK_NUMPAD_DELETE) {
        deleteSelectedTransmitEntries();
        return true;
    }
    if (control && (keyCode == 'A' || keyCode == 'a')) {
        selectAllTransmitEntries();
        return true;
    }
    if (control && (keyCode == 'D' || keyCode == 'd')) {
        const int first = getFirstSelectedListItem(transmitEntriesList);
        if (first >= 0)
            addTransmitEntry(first);
        return true;
    }
    if ((keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER) && transmitEntriesList->GetItemCount() == 0) {
        addTransmitEntry(-1);  // an empty list has no row to activate
        return true;
    }
    return false;
}

void eKestrelDeskWindow::onTransmitListKey(wxListEvent& event)
{
    // The list event carries the key code only; the modifiers are read from the keyboard.
    if (!onTransmitKey(event.GetKeyCode(), wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_ALT)))
        event.Skip();
}

void eKestrelDeskWindow::onTransmitActivated(wxListEvent& event)
{
    editOrAddTransmitEntry(int(event.GetIndex()));
}

void eKestrelDeskWindow::onTransmitSelection(wxListEvent& event)
{
    copyTransmitSelection();
    updateTransmitToolbar();
    event.Skip();
}

// ---- trace buttons -----------------------------------------------------------------------

void eKestrelDeskWindow::updateTraceButtons()
{
    if (auto* clear = dynamic_cast<wxButton*>(FindWindow(kdIdTraceClear))) {
        clear->SetLabel(recorder->newButtonLabel());
        clear->Enable(recorder->isNewButtonEnabled());
    }
    if (auto* save = dynamic_cast<wxButton*>(FindWindow(kdIdTraceSave)))
        save->SetLabel(recorder->saveButtonLabel());
}

void eKestrelDeskWindow::onTraceClear(wxCommandEvent&) { clearTrace(); }

void eKestrelDeskWindow::onTraceSave(wxCommandEvent&)
{
    recorder->startStopSave(this);
    updateTraceButtons();
}
