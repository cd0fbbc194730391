#pragma once
// Advice about firmware: after a device connected (an upgrade offer, warnings about obsolete
// or faulty firmware of its family) and when a project is opened (its configuration version
// against what the program and the device support). The upgrade itself is the upgrader's;
// these only decide and ask.
#include "foundation/build_settings.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <utility>

class eCommunication;
class eMemoryMap;
class wxWindow;

// What the advice asks of the main frame.
struct eFirmwareAdviceHost {
    wxWindow* frame = nullptr;
    // Runs the upgrade with that file (empty: asks for it); true when the device was upgraded.
    std::function<bool(const wxString& fileName)> startFirmwareUpgrade;
    // True when another configuration version was loaded.
    std::function<bool(uint16_t version)> setConfigurationVersion;
    std::function<void()> loadDesktops;
};

// Newest configuration version the program supports: projects above it are newer.
constexpr uint16_t newestSupportedConfiguration = 84;

// Identity byte 26 from 0x90 on (0xFF is no serial byte): a device of the later production.
bool hasSerialByteFrom0x90(const uint8_t identity[64]);
// The firmware (in tenths) below which the connected KVQ device's firmware has known issues.
int knownIssueThreshold(uint8_t flags, uint8_t variant);

class eFirmwareAdvice {
public:
    eFirmwareAdvice(eCommunication& comm, eMemoryMap& map, eFirmwareAdviceHost host,
                    const eFamilyBuild& family = programFamilyBuild());

    // Nothing while no device is connected.
    void adviseConnectedDeviceFirmware();
    // The first step of the advice alone; whether the user accepted.
    bool offerUpgradeOnConnect();
    // False stops the project's loading. projectVersion 0xFFFF (none) is taken as the
    // program's own version.
    bool checkProjectFirmwareConfiguration(uint16_t projectVersion);
    // (accepted, upgraded).
    std::pair<bool, bool> offerFirmwareUpgrade(const wxString& text, const wxString& heading, bool preselectUpgrade,
                                               int currentTenths, bool loadMode);
    // The chosen configuration version, 0xFFFF when cancelled.
    uint16_t selectOfflineConfiguration(uint16_t projectVersion);
    bool handleNewerProject(uint16_t projectVersion);

    // The offline choice made last in this run (0 at start); tests reset it.
    static int lastOfflineChoice;

private:
    void warn(const wxString& text);
    eCommunication& comm;
    eMemoryMap& map;
    eFirmwareAdviceHost host;
    eFamilyBuild family;
};

// The main frame's host; frame null while none exists.
eFirmwareAdviceHost mainFrameAdviceHost();
