// The selected device's own tools: the "Tools..." menu and one tool run.
#include "model/compact/kd_device_tools.h"
#include "compact/kestrel_desk_window.h"
#include "core/communication.h"

#include <wx/menu.h>

#include <cstring>

std::unique_ptr<wxMenu> eKestrelDeskWindow::buildToolsMenu()
{
    tools.clear();
    if (selectedRow < 0 || selectedRow >= int(devices.size()))
        return nullptr;
    eKDDevice& device = *devices[size_t(selectedRow)];
    if (!device.online || device.descriptor.size() < kdDescriptorHeaderSize)
        return nullptr;

    // The slots are what the last evaluation left in group 0 of the window's descriptor, which
    // the property model keeps; the table comes from a parse of its own so that the model's
    // condition groups stay as they are.
    uint8_t slots[256] = {};
    if (descriptor.conditionResults)
        std::memcpy(slots, descriptor.conditionResults, sizeof slots);
    eKDDescriptor parsed;
    device.parseDescriptor(parsed);

    // The table is the descriptor's last: take only the entries the bytes hold.
    size_t count = 0;
    if (parsed.tools) {
        const auto* begin = reinterpret_cast<const uint8_t*>(parsed.tools);
        const uint8_t* data = device.descriptor.data();
        if (begin >= data && begin <= data + device.descriptor.size()) {
            const size_t room = size_t(data + device.descriptor.size() - begin) / sizeof(eKDToolEntry);
            count = std::min<size_t>(device.header().toolCount, room);
        }
    }
    tools = kdWalkToolTable(parsed.tools, count);
    if (tools.empty())
        return nullptr;
    auto menu = std::make_unique<wxMenu>();
    for (const eKDToolMenuEntry& entry : kdToolMenuEntries(tools, slots)) {
        menu->Append(entry.id, entry.text);
        menu->Enable(entry.id, entry.enabled);
    }
    return menu;
}

void eKestrelDeskWindow::onToolsButton(wxCommandEvent&)
{
    std::unique_ptr<wxMenu> menu = buildToolsMenu();
    if (menu)
        PopupMenu(menu.get());
    tools.clear();
}

void eKestrelDeskWindow::onToolChosen(wxCommandEvent& event) { startTool(event.GetId()); }

bool eKestrelDeskWindow::setCurrentDevice(eKDDevice& device, wxString& errorText, int timeoutMs)
{
    releasePending = protocol.sendSetDevice(device, errorText, timeoutMs);
    return releasePending;
}

void eKestrelDeskWindow::reloadDevice(eKDDevice& device, wxString& errorText)
{
    device.readFromDevice(protocol, errorText);
    selectDevice(selectedRow, false, false, errorText, 50);
}

void eKestrelDeskWindow::startTool(int id)
{
    const int k = id - kdIdFirstTool;
    if (selectedRow < 0 || selectedRow >= int(devices.size()) || k < 0 || k >= int(tools.size()))
        return;
    eKDDevice& device = *devices[size_t(selectedRow)];
    if (!device.online)
        return;
    wxString errorText;
    eKDToolRun run(protocol, comm);
    const eKDToolRun::eOutcome outcome =
        run.run(tools[size_t(k)], k, [&] { return setCurrentDevice(device, errorText, 50); });
    if (outcome != eKDToolRun::disconnected)
        selectDevice(selectedRow, true, true, errorText, 50);
    comm.setFilter(0, 0xFFFFFFFFu);
}
