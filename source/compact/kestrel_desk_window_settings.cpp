// Smaller commands: the settings dialog (the trace recorder's two settings), the trace
// clear command and the device's user comment.
#include "compact/kd_frame_statistics.h"
#include "compact/kd_trace_recorder.h"
#include "compact/kestrel_desk_window.h"
#include "core/communication.h"
#include "foundation/dialog_sizing.h"
#include "foundation/product.h"
#include "foundation/ui_utilities.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_window.h"

#include <wx/listctrl.h>

#include <algorithm>

void eKestrelDeskWindow::onSettings(wxCommandEvent&) { runSettings(); }

void eKestrelDeskWindow::onSetComment(wxCommandEvent&)
{
    if (selectedRow >= 0 && selectedRow < int(devices.size()))
        editDeviceComment(selectedRow);
}

void eKestrelDeskWindow::runSettings()
{
    int32_t extension = recorder->getExtension();
    int32_t saveMethod = recorder->getSaveMethod();
    // The rows outlive the dialog that shows them.
    ePropertyDescriptor extensionRow("Default trace file extension", kdChoiceList(recorder->extensionChoices),
                                     &extension);
    ePropertyDescriptor saveMethodRow("Trace save method", kdChoiceList(recorder->saveMethodChoices), &saveMethod);
    ePropertyWindow dialog(this, "Zentravol Kestrel Desk settings", 0);
    dialog.addProperty(&extensionRow, *wxWHITE);
    dialog.addProperty(&saveMethodRow, *wxWHITE);
    // The label column shows both labels whole.
    int splitter = dialog.getSplitterPosition();
    for (const ePropertyDescriptor* row : {&extensionRow, &saveMethodRow})
        splitter = std::max(splitter, dialog.GetTextExtent(row->label).x + 30);
    if (dialog.runModal(std::max(450, splitter + 150), splitter) != wxID_OK)
        return;
    recorder->setExtension(extension);
    recorder->setSaveMethod(saveMethod);
    updateTraceButtons();
}

void eKestrelDeskWindow::clearTrace()
{
    frameLog->DeleteAllItems();
    statistics->clear();
    frameStatistics->SetItemCount(0);
    frameStatistics->Refresh();
    statisticsChanged = false;
    changedIdentifiers.clear();
    recorder->newTrace();
    updateTraceButtons();
}

void eKestrelDeskWindow::editDeviceComment(int row)
{
    if (row < 0 || row >= int(devices.size()))
        return;
    eKDDevice& device = *devices[size_t(row)];
    wxString text = device.comment;
    const bool entered = kdAskComment(
        text,
        [this](wxString& value) {
            return showTextEntryDialog(value, "Enter comment: ", productTitle, this, int(kdCommentBytes));
        },
        [](const wxString& message) { showMessageBox(message, wxOK); });
    if (!entered)
        return;
    device.setComment(text);
    if (device.online) {
        // The reply may come on either reply identifier, as for every other buffer exchange.
        comm.setFilter(kdReplyId, kdReplyId2);
        wxString error;
        const bool written = protocol.sendSetBuffer(KD_BUF_WRITE_DEVICE_INFO, reinterpret_cast<const uint8_t*>(&device.info),
                                                    uint16_t(sizeof device.info), error, wxString());
        comm.setFilter(0, 0xFFFFFFFFu);
        if (!written) {
            showMessageBox(wxString::Format("Failed to set user comment.\n(%s)", error), wxOK);
            return;
        }
    }
    devicesList->SetItem(row, 5, device.comment);
}
