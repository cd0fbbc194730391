// The Channels view: the channel model's rows on the channel list, the live values of the
// selected device (taken per frame, shown at the display rate), and the identifier texts in
// the Info column.
#include "compact/kestrel_desk_window.h"

#include "foundation/configuration.h"

#include <wx/listctrl.h>

#include <algorithm>

void eKestrelDeskWindow::refreshChannels(eKDDevice&)
{
    channelsList->Freeze();
    channelsList->DeleteAllItems();
    channels.rebuild();
    const wxColour valueColour = theConfiguration.getRowColour(1);
    const wxColour headerColour = kdChannelHeaderColour(valueColour);
    for (size_t r = 0; r < channels.list.size(); ++r) {
        const eKDChannelListRow& row = channels.list[r];
        const long item = channelsList->InsertItem(long(r), row.name);
        channelsList->SetItem(item, 1, wxString::FromUTF8(row.value));
        channelsList->SetItem(item, 2, row.unit);
        channelsList->SetItemData(item, long(r));
        channelsList->SetItemBackgroundColour(item, row.header ? headerColour : valueColour);
        if (row.header)
            channelsList->SetItemFont(item, boldChannelFont);
    }
    channelsList->Thaw();
    // The list shows the model's values as they are now.
    channelRowChanged.assign(channels.list.size(), 0);
    channelValuesChanged = false;
}

void eKestrelDeskWindow::writeChannelValues(const std::vector<int>& listRows)
{
    for (int r : listRows)
        if (r >= 0 && r < channelsList->GetItemCount() && size_t(r) < channels.list.size()) {
            // A row repaints on every write: only a text that differs from the shown one.
            const wxString text = wxString::FromUTF8(channels.list[size_t(r)].value);
            if (channelsList->GetItemText(r, 1) != text)
                channelsList->SetItem(r, 1, text);
        }
}

void eKestrelDeskWindow::writeChangedChannelValues()
{
    if (!channelValuesChanged)
        return;
    channelValuesChanged = false;
    std::vector<int> rows;
    for (size_t r = 0; r < channelRowChanged.size(); ++r)
        if (channelRowChanged[r]) {
            channelRowChanged[r] = 0;
            rows.push_back(int(r));
        }
    writeChannelValues(rows);
}

void eKestrelDeskWindow::resetChannelValues()
{
    writeChannelValues(channels.resetValues());
    std::fill(channelRowChanged.begin(), channelRowChanged.end(), uint8_t(0));
    channelValuesChanged = false;
    channelsList->Refresh();
}

void eKestrelDeskWindow::updateChannelValues(eKDDevice* device, uint32_t identifier, const uint8_t* data, int length,
                                             bool remote)
{
    if (!device)
        return;
    uint8_t bytes[8] = {};
    for (int i = 0; i < length && i < 8; ++i)
        bytes[i] = data[i];
    // The model has the value at once; the list shows it at the next showChanges.
    for (int r : channels.decode(identifier, bytes, remote, device->state)) {
        if (r < 0)
            continue;
        if (size_t(r) >= channelRowChanged.size())
            channelRowChanged.resize(size_t(r) + 1, 0);
        channelRowChanged[size_t(r)] = 1;
        channelValuesChanged = true;
    }
}

void eKestrelDeskWindow::setInfoColumn(long row, const wxString& text)
{
    if (row >= 0 && row < devicesList->GetItemCount())
        devicesList->SetItem(row, 6, text);
}

void eKestrelDeskWindow::updateInOutText(eKDDevice& device)
{
    device.statusText = channels.inOutText(properties, device);
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].get() == &device)
            setInfoColumn(long(i), device.statusText);
}

void eKestrelDeskWindow::updateKeypadInOutText(eKDKeypad& keypad)
{
    keypad.infoText = kdKeypadInOutText(keypad.nodeId);
    for (size_t k = 0; k < keypadList.keypads.size(); ++k)
        if (&keypadList.keypads[k] == &keypad)
            setInfoColumn(long(devices.size() + k), keypad.infoText);
}

wxString eKestrelDeskWindow::formatEnumValue(const eKDDescriptor& parsed, unsigned type, int32_t raw, bool isSigned,
                                             unsigned bits) const
{
    return ::formatEnumValue(parsed, type, raw, isSigned, bits);
}
