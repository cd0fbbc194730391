#pragma once
// The devices the user ever connected, each with the name the user chose for it: that name is
// the device's folder below the per-user folder, where its projects, backups and desktops live.
// The list is kept in "devices.xml" in the per-user folder.
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>

struct eDeviceEntry {
    wxString deviceID;
    wxString deviceName;
    // The program version for which the upgrade offer was handled; empty when never.
    wxString upgradePromptDesk;
};

class eDeviceManager {
public:
    // Empties the list, then reads "devices.xml"; a missing or unreadable file is logged.
    bool initialize();
    static wxString registryPath();

    // Makes the device current, adding and naming it when it is new.
    void checkDevice(const wxString& deviceID);
    int32_t addDevice(const eDeviceEntry& entry);
    void clear();
    int32_t findDevice(const wxString& deviceID) const;
    bool hasCurrentDevice() const { return current >= 0 && current < entries.getCount(); }
    wxString getCurrentDeviceName() const;
    wxString getCurrentDeviceId() const;
    // The current device's folder, with a trailing separator; the per-user folder alone when
    // the name is empty.
    wxString getCurrentDeviceDirectory() const;
    wxString getDeviceName(const wxString& deviceID) const;
    void clearCurrent() { current = -1; }
    bool isUpgradePromptDue() const;
    void setUpgradePromptHandled();
    // Through a temporary file; a failure is shown.
    bool save();
    // Asks until the name is one a folder may carry; cannot be cancelled.
    wxString askDeviceName(const wxString& deviceID);

    const eArray<eDeviceEntry>& list() const { return entries; }
    int32_t currentIndex() const { return current; }

    // Saves the open desktops as a new device's desktops (path of the file); the main frame
    // sets it.
    std::function<void(const wxString& path)> saveDesktops;
    // The program version text the upgrade offer compares with.
    static wxString programVersionText();

private:
    eArray<eDeviceEntry> entries;
    int32_t current = -1;
};

extern eDeviceManager theDeviceManager;
