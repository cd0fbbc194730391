#include "core/current_device.h"

#include "core/communication.h"
#include "core/device_manager.h"
#include "core/device_record.h"
#include "platform/folders.h"

wxString currentDeviceName(const eCommunication& communication)
{
    if (theDeviceManager.hasCurrentDevice())
        return theDeviceManager.getCurrentDeviceName();
    const eDeviceRecord* record = communication.currentDeviceRecord();
    const wxString name = record ? record->getNameText() : wxString();
    return name.empty() ? wxString("Default") : name;
}

wxString safeDeviceFolderName(const wxString& name)
{
    wxString out;
    for (wxUniChar c : name) {
        const auto v = c.GetValue();
        const bool bad = v < 0x20 || v == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                         c == '"' || c == '<' || c == '>' || c == '|';
        out += bad ? wxUniChar('_') : c;
    }
    out.Trim(true).Trim(false);
    // "." and ".." would leave the per-user folder; a leading dot hides it.
    while (!out.empty() && out[0] == '.')
        out[0] = '_';
    if (out.empty())
        out = "Default";
    return out;
}

wxString currentDeviceDirectory(const eCommunication& communication)
{
    return eFolders::join(eFolders::perUserFolder(), safeDeviceFolderName(currentDeviceName(communication)));
}
