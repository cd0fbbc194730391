#include "core/current_device.h"

#include "core/communication.h"
#include "core/device_record.h"
#include "platform/folders.h"

wxString currentDeviceName(const eCommunication& communication)
{
    const eDeviceRecord* record = communication.currentDeviceRecord();
    const wxString name = record ? record->getNameText() : wxString();
    return name.empty() ? wxString("Default") : name;
}

wxString safeDeviceFolderName(const wxString& name)
{
    wxString out;
    bool onlyDots = true;
    for (wxUniChar c : name) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == ' ';
        out += safe ? c : wxUniChar('_');
        onlyDots = onlyDots && c == '.';
    }
    return onlyDots ? wxString("Default") : out;
}

wxString currentDeviceDirectory(const eCommunication& communication)
{
    return eFolders::join(eFolders::perUserFolder(), safeDeviceFolderName(currentDeviceName(communication)));
}
