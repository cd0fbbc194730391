#pragma once
// The firmware upgrade and the package builder as the main frame runs them: its status bar,
// desktops and definitions, and the two commands of its File menu.
#include "full/deviceservices/firmware_upgrader.h"

class JqtFrame;
class eCommunication;
class eTransport;

class eFrameUpgradeHost : public eIUpgradeHost {
public:
    eFrameUpgradeHost(JqtFrame& frame, eCommunication& communication, eTransport& transport);
    ~eFrameUpgradeHost() override;

    wxWindow* frame() override;
    void clearUndo() override;
    void showUpgradePane() override;
    bool saveDesktops(const wxString& path) override;
    void setConfigurationVersion(uint16_t version, uint8_t minor) override;
    void loadDesktops(const wxString& path) override;
    void showVersionPanes() override;
    void repaint() override;

    // The current device's upgrade; "Not connected to device." without one. An empty name
    // asks for the file.
    bool startFirmwareUpgrade(const wxString& fileName);
    // Asks for the package file and builds it.
    bool buildFirmwarePackage();

    // Its family is the frame's; a test may set another one.
    eFirmwareUpgrader upgrader;

private:
    JqtFrame& main;
    eCommunication& comm;
    eTransport& transport;
};

// Empties the undo history: what it holds belongs to other data.
void clearUndoHistory();

// The frame's upgrade host, null while no main frame exists.
eFrameUpgradeHost* frameUpgradeHost();
