#pragma once
// The one window of the compact front end: the devices on the bus with their buttons, the
// selected device's properties, its channels, all received frames, the transmit list and a
// status row. Its behaviour is split into files by concern:
//   kestrel_desk_window.cpp           construction, layout, teardown
//   kestrel_desk_window_bit_rate.cpp  build (connection, autodetection), bit-rate change, texts
//   kestrel_desk_window_devices.cpp   enumeration of devices and keypads, the device list
//   kestrel_desk_window_tick.cpp      the periodic tick
//   kestrel_desk_window_frames.cpp    all-frames statistics, transmit list and trace buttons
//   kestrel_desk_window_tools.cpp     the selected device's own tools
//   kestrel_desk_window_upgrade.cpp   firmware upgrade of a device
//   kestrel_desk_window_channels.cpp  the Channels view, identifier ranges, live values
//   kestrel_desk_window_projects.cpp  the "More..." menu, projects and mounted device files
//   kestrel_desk_window_documents.cpp exports, documents, the manual, about, the batch export
//   kestrel_desk_window_settings.cpp  settings, the trace clear command, the device comment
#include "model/compact/kd_buffer_protocol.h"
#include "compact/kd_channel_model.h"
#include "model/compact/kd_descriptor.h"
#include "model/compact/kd_device_commands.h"
#include "compact/kd_property_model.h"
#include "model/compact/kd_device.h"
#include "model/compact/kd_device_tools.h"
#include "model/compact/kd_keypad_list.h"
#include "compact/kd_transmit_list.h"
#include "ui/propertygrid/property_grid_listener.h"

#include <wx/dialog.h>
#include <wx/font.h>

#include <cstdint>
#include <memory>
#include <vector>

class eCommunication;
class eKDFrameStatistics;
class eKDTraceRecorder;
class wxKeyEvent;
class eKestrelDeskTimer;
class ePropertyDescriptor;
class ePropertyGrid;
class wxButton;
class wxImageList;
class wxListCtrl;
class wxListEvent;
class wxMenu;
class wxStaticText;
class wxToolBar;

// Control identifiers the event table and the other parts of the window use (the commands'
// own are in kd_device_commands.h).
enum eKestrelDeskId : int {
    kdIdDeviceList = 8307,
    kdIdRefresh = 5123,
    kdIdSetComment = 25216,
    kdIdUserManual = 25217,
    kdIdUpgrade = 8219,
    kdIdMore = 5109,
    kdIdTools = 25233,
    kdIdFrameStatistics = 25232,
    kdIdTraceClear = 5034,
    kdIdTraceSave = 5004,
    kdIdTransmitStart = 25115,
    kdIdTransmitPause = 25116,
    kdIdTransmitAdd = 5118,
    kdIdTransmitDelete = 5038,
    kdIdTransmitEdit = 5030,
    kdIdTransmitList = 25231,
    kdIdSetBitRate = 25218,
};

class eKestrelDeskWindow : public wxDialog, public eIPropertyGridListener {
public:
    // communication is the program's one object outside tests.
    eKestrelDeskWindow(wxWindow* parent, const wxString& versionText);
    eKestrelDeskWindow(wxWindow* parent, const wxString& versionText, eCommunication& communication);
    ~eKestrelDeskWindow() override;

    // Bit rate (kestrel_desk_window_bit_rate.cpp). build connects, finds or takes the bit
    // rate, enumerates and starts the tick, or puts the window offline; offline is set when no
    // adapter could be used. True when the window may be shown as it is.
    bool build(bool autodetect, bool& offline, int speedCode);
    void setSpeed();
    void updateBitRateLabel();
    void updateTitle();
    void getCANbusStatusText();

    // Devices (kestrel_desk_window_devices.cpp).
    bool enumAllDevicesAndKeypads();
    bool selectDevice(int row, bool readFull, bool firmwarePrompt, wxString& status, int timeoutMs);
    bool selectKeypad(int index);
    void addDeviceRow(const eKDDevice& device, long index);
    void clearDevices();
    void setProjectToolsEnabled(bool allowed, bool isDevice);
    // Sends the release frame (device-select with no device) and clears release pending.
    void sendUnfinalize();

    // Device tools (kestrel_desk_window_tools.cpp). buildToolsMenu fills the tool records and
    // returns the menu (nullptr when the device has no tools); startTool runs one record.
    std::unique_ptr<wxMenu> buildToolsMenu();
    void startTool(int id);
    bool setCurrentDevice(eKDDevice& device, wxString& errorText, int timeoutMs);
    void reloadDevice(eKDDevice& device, wxString& errorText);
    const std::vector<eKDTool>& toolRecords() const { return tools; }

    // Firmware upgrade (kestrel_desk_window_upgrade.cpp). runsFirmware: the device runs its
    // application and must first be sent into its bootloader.
    void upgradeSelectedDevice();
    bool upgradeDevice(eKDDevice& device, int row, bool runsFirmware, wxString& errorText);

    // Properties (kestrel_desk_window_properties.cpp): the property model on the grid.
    bool showDeviceProperties(eKDDevice& device);
    void refreshProperties(eKDDevice& device, bool force);
    // Refreshes and writes the device's image (0xF4) when it is on the bus; failures go into
    // the notice text.
    void sendVariables(eKDDevice& device);
    // The bus part of sendVariables.
    void writeVariablesToDevice(eKDDevice& device);
    void onPropertyChanged(ePropertyDescriptor* changed) override;
    void onPropertyNotify(ePropertyDescriptor* changed) override;
    // Runs an array menu command on a grid row (the menu's handlers call it with the selection).
    void runArrayCommand(int row, int command);
    const eKDPropertyModel& propertyModel() const { return properties; }
    int rowOfDescriptor(const ePropertyDescriptor* d) const;

    // Channels (kestrel_desk_window_channels.cpp): the channel model on the channel list.
    void refreshChannels(eKDDevice& device);
    // The device's In/Out text as its status text, also in the Info column of its row.
    void updateInOutText(eKDDevice& device);
    void updateKeypadInOutText(eKDKeypad& keypad);
    void resetChannelValues();
    wxString formatEnumValue(const eKDDescriptor& parsed, unsigned type, int32_t raw, bool isSigned,
                             unsigned bits) const;
    const eKDChannelModel& channelModel() const { return channels; }
    // The selected device's parsed descriptor with the CAN values its variables give.
    const eKDDescriptor& deviceDescriptor() const { return descriptor; }

    // Projects and mounted devices (kestrel_desk_window_projects.cpp). The commands act on the
    // selected row; moreMenuEntries is what "More..." shows now.
    std::vector<eKDMenuEntry> moreMenuEntries() const;
    std::unique_ptr<wxMenu> buildMoreMenu() const;
    void loadProject();
    void saveProject();
    void restoreDefaults();
    void mountDeviceFromFile();
    void mountDeviceFromWeb();
    bool mountDevice(const wxString& path);
    void markCurrentDevice(int row);

    // Documents (kestrel_desk_window_documents.cpp).
    void exportDocument(int commandId);
    void openUserManual(int row);
    void showAbout();
    void batchExport();

    // Settings, trace clear and comment (kestrel_desk_window_settings.cpp).
    void runSettings();
    void clearTrace();
    void editDeviceComment(int row);

    // Tick (kestrel_desk_window_tick.cpp).
    void onTick();
    // Puts on the lists what the frames changed since the last time: the changed channel values
    // and the changed All frames and Transmit rows. The tick calls it at most every
    // displayPeriodMs; the models take every frame at every tick all the same.
    void showChanges();
    // A busy bus changes values faster than anyone reads them, and every row put on screen
    // costs a repaint: the lists follow about three times a second, as a meter's display does.
    static constexpr int displayPeriodMs = 300;

    // What the start loop and the tests read.
    bool isOffline() const { return offline; }
    int bitRateCode() const { return speedCode; }
    bool isReleasePending() const { return releasePending; }
    void setReleasePending(bool on) { releasePending = on; }
    const wxString& getNoticeText() const { return noticeText; }
    void setNoticeText(const wxString& text) { noticeText = text; }
    eKestrelDeskTimer* getTimer() const { return timer; }
    const std::vector<std::unique_ptr<eKDDevice>>& getDevices() const { return devices; }
    const std::vector<eKDKeypad>& getKeypads() const { return keypadList.keypads; }
    int getSelectedRow() const { return selectedRow; }
    eKDBufferProtocol& bufferProtocol() { return protocol; }

    wxStaticText* bitRateLabel() const { return bitRateText; }
    wxButton* bitRateButton() const { return setBitRateButton; }
    wxStaticText* statusLabel() const { return statusText; }
    ePropertyGrid* propertyGrid() const { return grid; }
    wxListCtrl* deviceList() const { return devicesList; }
    wxListCtrl* channelList() const { return channelsList; }
    wxListCtrl* frameStatisticsList() const { return frameStatistics; }
    wxListCtrl* transmitList() const { return transmitEntriesList; }
    wxListCtrl* frameLogList() const { return frameLog; }
    wxToolBar* projectToolBar() const { return projectTools; }
    wxToolBar* transmitToolBar() const { return transmitTools; }
    wxButton* button(int id) const;

    // Most frames one tick reads: twice what 50 ms bring at 1 Mbit/s (about 1,050 frames of
    // 8 bytes), so that a window slower than the bus still gets back to its event loop.
    static constexpr int maxFramesPerTick = 2100;

    // Call points of the tick that the CAN tools fill in: the transmit schedule and the
    // selection copy (steps 1-2), and the frame statistics (ageing, recording, activity).
    virtual void runTransmitCycle();
    virtual void copyTransmitSelection();
    virtual void ageFrameStatistics();
    virtual uint64_t toWindowTime(uint64_t adapterTimeUs);
    virtual void recordFrame(uint32_t identifier, const uint8_t* data, int length, uint64_t timeUs,
                             bool remote = false);
    virtual void updateChannelValues(eKDDevice* device, uint32_t identifier, const uint8_t* data, int length,
                                     bool remote = false);
    virtual void updateActiveFlags();

    // Frame statistics, transmit list and trace (kestrel_desk_window_frames.cpp).
    eKDFrameStatistics& frameStatisticsModel() { return *statistics; }
    eKDTransmitList& transmitListModel() { return *transmitModel; }
    eKDTraceRecorder& traceRecorder() { return *recorder; }
    // Add (a copy of copyIndex when it is an entry), edit, and edit or add, through the frame dialog.
    void addTransmitEntry(int copyIndex);
    void editTransmitEntry(int index);
    void editOrAddTransmitEntry(int index);
    void deleteSelectedTransmitEntries();
    void selectAllTransmitEntries();
    void updateTransmitToolbar();
    void updateTraceButtons();
    // Handles a key pressed in the Transmit list; false when the list should have it.
    bool onTransmitKey(int keyCode, bool control, bool alt);
    // Frames the tick took from the adapter since the window was built.
    uint64_t framesReceived() const { return receivedFrames; }

protected:
    eCommunication& comm;

private:
    void construct();
    void createDeviceSection(wxSizer* parentSizer);
    wxSizer* createPropertiesPane();
    wxSizer* createChannelsPane();
    wxSizer* createRightColumn();
    wxSizer* createStatusRow();
    void ensureDocumentsFolder();
    void onDeviceActivated(wxListEvent& event);
    void onRefresh(wxCommandEvent& event);
    void onSetBitRate(wxCommandEvent& event);
    void onToolsButton(wxCommandEvent& event);
    void onToolChosen(wxCommandEvent& event);
    void onUpgrade(wxCommandEvent& event);
    void showActiveIcon(int row);
    // The Info column of a device's or keypad's list row.
    void setInfoColumn(long row, const wxString& text);
    void writeChannelValues(const std::vector<int>& listRows);
    // The rows the frames changed since the last time.
    void writeChangedChannelValues();
    // Empties the property grid and deletes its rows' descriptors.
    void clearGrid();
    // The frames of one tick: at most maxFramesPerTick.
    void drainReceivedFrames(eKDDevice* current);
    void createFrameModels();
    void loadTransmitList();
    void refreshTransmitList();
    // The All frames and Transmit rows that changed since the last time, repainted.
    void refreshChangedStatistics();
    void insertTransmitEntryAndSelect(size_t position);
    void onTransmitTool(wxCommandEvent& event);
    void onTransmitListKey(wxListEvent& event);
    void onTransmitActivated(wxListEvent& event);
    void onTransmitSelection(wxListEvent& event);
    void onTraceClear(wxCommandEvent& event);
    void onMoreButton(wxCommandEvent& event);
    void onLoadProject(wxCommandEvent& event);
    void onSaveProject(wxCommandEvent& event);
    void onRestoreDefaults(wxCommandEvent& event);
    void onMountDeviceFromFile(wxCommandEvent& event);
    void onMountDeviceFromWeb(wxCommandEvent& event);
    void onExportDocument(wxCommandEvent& event);
    void onUserManual(wxCommandEvent& event);
    void onAbout(wxCommandEvent& event);
    void onBatchExport(wxCommandEvent& event);
    void onSettings(wxCommandEvent& event);
    void onSetComment(wxCommandEvent& event);
    // The selected device when it is in state "okay", else nullptr.
    eKDDevice* usableSelectedDevice();
    void onTraceSave(wxCommandEvent& event);

    int transmitLimit = 100;
    int countLimit = 999999;
    wxString versionText;
    wxStaticText* bitRateText = nullptr;
    wxButton* setBitRateButton = nullptr;
    wxStaticText* statusText = nullptr;
    ePropertyGrid* grid = nullptr;
    wxListCtrl* devicesList = nullptr;
    wxListCtrl* channelsList = nullptr;
    wxListCtrl* frameStatistics = nullptr;
    wxListCtrl* transmitEntriesList = nullptr;
    wxListCtrl* frameLog = nullptr;
    wxFont boldGridFont;
    wxImageList* images = nullptr;
    std::vector<wxButton*> deviceButtons;
    wxButton* toolsButton = nullptr;
    std::vector<ePropertyDescriptor*> propertyDescriptors;
    int32_t keypadNodeId = 0;  // what the keypad's node-id row shows
    eKestrelDeskTimer* timer = nullptr;
    wxFont boldChannelFont;
    eKDDescriptor descriptor;
    eKDPropertyModel properties{descriptor};
    eKDChannelModel channels{descriptor};
    // Bool and identifier rows bind their own variables; the row's value follows them.
    std::unique_ptr<bool[]> boolValues;
    std::unique_ptr<uint32_t[]> idValues;
    bool releasePending = false;
    wxString noticeText;
    bool offline = false;
    int speedCode = 0;
    std::vector<std::unique_ptr<eKDDevice>> devices;
    int selectedRow = -1;
    eKDBufferProtocol protocol;
    bool tickBusy = false;
    eKDKeypadList keypadList;
    wxToolBar* transmitTools = nullptr;
    wxToolBar* projectTools = nullptr;
    uint64_t receivedFrames = 0;
    std::unique_ptr<eKDTraceRecorder> recorder;
    std::unique_ptr<eKDFrameStatistics> statistics;
    std::unique_ptr<eKDTransmitList> transmitModel;
    // What waits for the next showChanges: every All frames row (its activity or a sent frame
    // changed), the identifiers received since (while few), the Transmit rows, the channel rows.
    bool statisticsChanged = false;
    std::vector<uint32_t> changedIdentifiers;
    bool transmitRowsChanged = false;
    std::vector<uint8_t> channelRowChanged;
    bool channelValuesChanged = false;
    bool changesShown = false;
    uint64_t changesShownNs = 0;
    eKDTransmitTools transmitToolState{true, true, true, true};
    std::vector<eKDTool> tools;  // only while the tools menu is open (and in tests)

    wxDECLARE_EVENT_TABLE();
};
