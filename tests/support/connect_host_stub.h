/*
 * Gives the checks after connecting an eIConnectHost without a window or a device: answers come
 * from public fields that a test sets beforehand, and calls leave a short text with note(), which
 * does nothing until a derived struct overrides it. Where a call has both, the note comes first,
 * so a recorded sequence also shows calls that then answer with a failure. Two pieces of state
 * feed back into later calls: the open version and the pending refresh.
 */
#pragma once
// The main frame and model as the checks after connecting see them, for tests, fuzz targets
// and benchmarks: knobs for every answer, and note() told of every call that changes something.
#include "full/deviceservices/connect_checks.h"

#include <functional>
#include <string>

struct eStubConnectHost : eIConnectHost {
    uint16_t openVersion = 19;
    uint16_t crc = 0xBEEF;
    bool readOk = true;
    bool equalsReference = false;
    bool deviceDiffers = false;
    bool unpackOk = true;
    bool sendOk = true;
    bool openOk = true;
    bool otherDefinitions = true;
    wxString folder;
    wxString pane14;

    virtual void note(const std::string&) {}

    wxWindow* frame() override { return nullptr; }
    // The refresh as the frame has it: at most one queued, until runRefresh() handles it.
    bool refreshEnabled = true;
    bool refreshPending = false;
    int refreshesQueued = 0;
    void runRefresh() { refreshPending = false; }

    void setRefreshEnabled(bool on) override
    {
        refreshEnabled = on;
        note(on ? "refresh on" : "refresh off");
    }
    void clearCurrentDevice() override { note("clearCurrent"); }
    void updateTitle() override {}
    void setPane(int index, const wxString& text) override
    {
        // The text of pane 14 is the one kept for a test to look at; texts for other panes are
        // dropped without a note.
        if (index == 14)
            pane14 = text;
    }
    void setPaneIcon(int index, const char* name) override { note("icon " + std::to_string(index) + " " + name); }
    void checkDeviceIdentity() override { note("identity"); }
    void offerSaveChanges() override { note("offerSave"); }
    uint16_t openConfigurationVersion() override { return openVersion; }
    bool setConfigurationVersion(uint16_t major) override
    {
        note("version " + std::to_string(major));
        // The version is taken over whatever otherDefinitions says: after a call with 20,
        // openConfigurationVersion() answers 20 even if this call returned false.
        openVersion = major;
        return otherDefinitions;
    }
    void loadDesktops() override { note("desktops"); }
    uint16_t layoutCrc() override
    {
        note("layoutCrc");
        return crc;
    }
    bool startFirmwareUpgrade() override
    {
        note("upgrade");
        return false;
    }
    bool readAllDataToTransfer() override
    {
        note("read");
        return read ? read() : readOk;
    }
    // When set, the read instead of readOk (a test's own requests to its device).
    std::function<bool()> read;
    bool workingEqualsReference() override { return equalsReference; }
    bool deviceDiffersFromWorking() override { return deviceDiffers; }
    wxString takeConversionReport() override { return wxString(); }
    bool sendAllDataToDevice() override
    {
        note("send");
        return sendOk;
    }
    void rebuildAllPanes() override { note("rebuild"); }
    bool takeDeviceData() override
    {
        note("takeDevice");
        return unpackOk;
    }
    void clearUndo() override { note("clearUndo"); }
    bool openProject(const wxString& path) override
    {
        // Notes the file name alone, so that expected notes don't depend on the folder:
        // "/tmp/x/a.cfg" gives "open a.cfg".
        note("open " + path.AfterLast('/').ToStdString());
        return openOk;
    }
    bool restoreToDefault() override
    {
        note("default");
        // Shares its knob with sendAllDataToDevice(), so sendOk = false makes both fail.
        return sendOk;
    }
    void takeReferenceImage() override { note("reference"); }
    bool makeMapsPermanent() override
    {
        note("permanent");
        return true;
    }
    void success() override { note("success"); }
    void postRefresh() override
    {
        // A post while one is pending is neither counted nor noted: two posts in a row leave
        // refreshesQueued at 1, with runRefresh() between them it is 2.
        if (refreshPending)
            return;
        refreshPending = true;
        ++refreshesQueued;
        note("refresh posted");
    }
    void updateDeviceButtons() override { note("buttons"); }
    wxString quickSaveFolder() override { return folder; }
    wxString deviceName() override { return "KESTREL"; }
};
