// The properties panel: the property model's rows on the grid, edits, the array menu and
// writing the variables.
#include "compact/kestrel_desk_window.h"

#include "core/communication.h"
#include "foundation/trace.h"
#include "ui/propertygrid/group_property.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/menu.h>

#include <algorithm>

int eKestrelDeskWindow::rowOfDescriptor(const ePropertyDescriptor* d) const
{
    const auto at = std::find(propertyDescriptors.begin(), propertyDescriptors.end(), d);
    return at == propertyDescriptors.end() ? -1 : int(at - propertyDescriptors.begin());
}

bool eKestrelDeskWindow::showDeviceProperties(eKDDevice& device)
{
    grid->Freeze();
    clearGrid();
    const bool shown = properties.build(device);
    const size_t n = properties.rows.size();
    boolValues = std::make_unique<bool[]>(n);
    idValues = std::make_unique<uint32_t[]>(n);
    for (size_t r = 0; r < n; ++r) {
        eKDPropertyRow& row = properties.rows[r];
        const eKDPropertyView& view = properties.views[r];
        auto* d = new ePropertyDescriptor();
        propertyDescriptors.push_back(d);
        switch (view.kind) {
        case propertyFloat:
            d->initFloat(view.label, &row.scaled, view.minimum, view.maximum, view.step, uint8_t(view.decimals),
                         view.fullValue);
            break;
        case propertyInt:
            d->initInt(view.label, &row.value, int32_t(std::clamp(view.minimum, -2147483648.0, 2147483647.0)),
                       int32_t(std::clamp(view.maximum, -2147483648.0, 2147483647.0)), 1, view.hexadecimal);
            break;
        case propertyBool:
            boolValues[r] = row.value != 0;
            d->initBool(view.label, &boolValues[r]);
            break;
        case propertyEnum: d->initEnum(view.label, kdChoiceList(view.choices), &row.value); break;
        case propertyText: d->initText(view.label, row.text, false, &row.text, view.maxLength); break;
        case propertyCategory: d->initCategory(view.label); break;
        case propertyCanbusId:
            idValues[r] = uint32_t(row.value);
            d->initCanbusId(view.label, &idValues[r], uint8_t(view.precision));
            break;
        case propertyGroup: d->initGroup(view.label); break;
        default: continue;
        }
        d->units = view.unit;
        d->name = view.name;
        grid->addProperty(d, *wxWHITE);
        if (d->property && view.bold)
            d->property->GetOrCreateCell(0).SetFont(boldGridFont);
    }
    refreshProperties(device, true);
    if (shown && device.state == kdStateOkay)
        updateInOutText(device);
    grid->Refresh();
    grid->Thaw();
    return shown;
}

void eKestrelDeskWindow::refreshProperties(eKDDevice& device, bool force)
{
    if (properties.refresh(device) || force)
        refreshChannels(device);
    for (size_t r = 0; r < properties.views.size() && r < propertyDescriptors.size(); ++r) {
        ePropertyDescriptor* d = propertyDescriptors[r];
        const eKDPropertyView& view = properties.views[r];
        if (!d->property)
            continue;
        if (d->property->IsVisible() != view.shown)
            grid->HideProperty(d->property, !view.shown, wxPG_RECURSE);
        if (d->property->GetCell(1).GetBgCol() != view.background)
            grid->SetPropertyBackgroundColour(d->property, view.background, wxPG_RECURSE);
        if (!view.valueText.empty() && d->text != view.valueText) {
            d->text = view.valueText;
            if (auto* group = dynamic_cast<wxGroupProperty*>(d->property))
                group->setText(view.valueText);
            else
                grid->setPropertyText(d);
        }
    }
}

void eKestrelDeskWindow::sendVariables(eKDDevice& device)
{
    refreshProperties(device, false);
    updateInOutText(device);
    if (device.online)
        writeVariablesToDevice(device);
    resetChannelValues();
}

void eKestrelDeskWindow::writeVariablesToDevice(eKDDevice& device)
{
    comm.setFilter(kdReplyId, kdReplyId);
    tracePrintf("setDevice\n");
    wxString error;
    releasePending = protocol.sendSetDevice(device, error, 50);
    if (releasePending) {
        tracePrintf("sendVariables\n");
        if (device.writeVariables(protocol, error)) {
            tracePrintf("OK\n");
        } else {
            noticeText = wxString::Format("Failed to set variables in the device.\n(%s)", error);
            tracePrintf("%s\n", noticeText.utf8_string().c_str());
        }
    } else {
        noticeText = "Device disconnected.";
    }
    comm.setFilter(0, uint32_t(-1));
}

void eKestrelDeskWindow::onPropertyChanged(ePropertyDescriptor* changed)
{
    const int r = rowOfDescriptor(changed);
    if (r < 0)
        return;
    if (selectedRow >= int(devices.size())) {
        const int k = selectedRow - int(devices.size());
        if (k >= 0 && k < int(keypadList.keypads.size())) {
            keypadList.keypads[size_t(k)].setNodeId(uint8_t(keypadNodeId));
            updateKeypadInOutText(keypadList.keypads[size_t(k)]);
        }
        grid->Refresh();
        return;
    }
    if (selectedRow < 0 || size_t(r) >= properties.rows.size())
        return;
    tracePrintf("OnUpdatePGValue: %i\n", r);
    eKDDevice& device = *devices[size_t(selectedRow)];
    eKDPropertyRow& row = properties.rows[size_t(r)];
    if (changed->boolValue())
        row.value = *changed->boolValue() ? 1 : 0;
    if (changed->canbusIdValue())
        row.value = int32_t(*changed->canbusIdValue());
    bool channelSetChanged = false;
    if (!properties.applyEdit(device, r, &channelSetChanged))
        return;
    if (changed->kind == propertyFloat && changed->property)
        grid->SetPropertyValue(changed->property, double(row.scaled));
    if (channelSetChanged)
        refreshChannels(device);
    sendVariables(device);
    grid->Refresh();
}

void eKestrelDeskWindow::onPropertyNotify(ePropertyDescriptor* changed)
{
    const int r = rowOfDescriptor(changed);
    if (r < 0 || selectedRow < 0 || selectedRow >= int(devices.size()))
        return;
    const auto items = properties.arrayMenu(*devices[size_t(selectedRow)], r);
    if (items.empty())
        return;
    wxMenu menu;
    for (const eKDArrayMenuItem& item : items) {
        if (item.id == 0) {
            menu.AppendSeparator();
            continue;
        }
        menu.Append(item.id, item.text);
        menu.Enable(item.id, item.enabled);
    }
    menu.Bind(wxEVT_MENU, [this, r](wxCommandEvent& event) { runArrayCommand(r, event.GetId()); });
    PopupMenu(&menu);
}

void eKestrelDeskWindow::runArrayCommand(int row, int command)
{
    if (selectedRow < 0 || selectedRow >= int(devices.size()))
        return;
    eKDDevice& device = *devices[size_t(selectedRow)];
    bool rebuild = false;
    if (!properties.runArrayCommand(device, row, command, &rebuild))
        return;
    if (rebuild)
        showDeviceProperties(device);
    sendVariables(device);
    grid->Refresh();
}
