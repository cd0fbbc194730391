#pragma once
// The full front end's main frame: the container window of the desktops, with the menus and
// commands, the two tool bars, the status bar, the desktop tab strip above the pane area, and a
// hidden log control. Its construction is in jqt_frame.cpp, placement, title, close and refresh
// in jqt_frame_view.cpp, the command table in jqt_frame_commands.cpp, desktops, user folders and
// the configuration version in jqt_frame_desktops.cpp.
#include "full/mdi/container_window.h"
#include "full/mdi/main_menus.h"
#include "full/mdi/status_bar_connection_view.h"

#include <wx/font.h>

#include <cstdint>
#include <memory>

class eDeviceToolBar;
class eFrameConnectChecks;
class eDesktopTabStrip;
class eMainTreeView;
class eStatusBar;
class eStatusDiagnostics;
class eTabWindow;
class wxLog;
class wxMenuItem;
class wxTextCtrl;
class wxToolBar;

// The font sizes and scale the frame derives from the screen's horizontal DPI.
struct eFrameMetrics {
    float dpiScale = 1.0f;
    int frameFontPoints = 8;
    int deviceFontPoints = 8;
    float deviceScale = 1.0f;
};
eFrameMetrics frameMetricsForDpi(int screenDpi);

class JqtFrame : public eContainerWindow {
public:
    // family: the device family the program is built for (the program passes its own).
    JqtFrame(bool developerMode, const eFamilyBuild& family = programFamilyBuild());
    ~JqtFrame() override;

    void layoutChildren();
    void updateTitle();
    void updateUndoRedoState(int steps, int position);
    // Colours as integers: red in the lowest byte.
    void setStatusPane(int index, const wxString& text, uint32_t textColour, uint32_t background);
    void fatalError(const wxString& message);
    int getScreenDpi() const;

    // Desktops, user folders and the configuration version.
    void loadDesktops();
    void storeDesktops();
    bool setConfigurationVersion(uint16_t version, uint8_t minor);
    void showElementUsage();
    // Connects, then may offer the welcome dialog (never when a project was named).
    void offerWelcome(bool projectOnCommandLine);

    // Device tool bar entries (slots 0 to 4).
    void setToolbarDevice(int slot);
    void setToolbarDeviceEntry(int slot, const wxString& label, bool enabled);

    // State the tests and the refresh timer read.
    bool isDeveloperMode() const { return developerMode; }
    bool isClosing() const { return closing; }
    bool isRefreshPending() const { return refreshPending; }
    void setRefreshPending(bool on) { refreshPending = on; }
    // Queues the refresh command unless one is queued already: at most one refresh is pending.
    void postRefresh();
    int refreshTicks() const { return refreshCount; }
    bool isLogShown() const { return logShown; }
    uint16_t loadedConfigurationVersion() const { return configurationVersion; }
    float getDpiScale() const { return dpiScale; }
    const wxFont& getFrameFont() const { return frameFont; }
    const wxFont& getDeviceFont() const { return deviceFont; }
    eStatusBar* getStatusBar() const { return statusBar; }
    eStatusDiagnostics* getStatusDiagnostics() const { return statusDiagnostics.get(); }
    eDeviceToolBar* getDeviceToolBar() const { return deviceToolBar; }
    wxToolBar* getToolBar() const { return toolBar; }
    eTabWindow* getDesktopTabs() const { return desktopTabs; }
    eContainerWindow* getContainer() { return this; }
    eMainTreeView* getTreeView() const { return treeView; }
    eFrameConnectChecks* getConnectChecks() const { return connectChecks.get(); }
    wxTextCtrl* getLogText() const { return logText; }
    const eFamilyBuild& family() const { return build; }
    wxMenuItem* supervisorMenuItem() const { return supervisorItem; }

private:
    void createLogControl();
    void installStatusDiagnostics();
    void createDesktopTabs();
    void showStartUpSplash();
    void buildPaneArea();
    void runWizardOfPath(const wxString& path);

    void onSize(wxSizeEvent& event);
    void onClose(wxCloseEvent& event);
    void onRefresh(wxCommandEvent& event);
    void onExit(wxCommandEvent& event);
    void onNothing(wxCommandEvent& event);
    void onAbout(wxCommandEvent& event);
    void onContributors(wxCommandEvent& event);
    void onFullScreen(wxCommandEvent& event);
    void onToggleLog(wxCommandEvent& event);
    void onHelp(wxCommandEvent& event);
    void onRestoreDesktops(wxCommandEvent& event);
    void onStoreDesktops(wxCommandEvent& event);
    void onOpenDesktopsTemplate(wxCommandEvent& event);
    void onSaveDesktopsTemplate(wxCommandEvent& event);
    void onSelectDesktop(wxCommandEvent& event);
    void onNextDesktop(wxCommandEvent& event);
    void onPreviousDesktop(wxCommandEvent& event);
    void onOptions(wxCommandEvent& event);
    void onCustomizeKeys(wxCommandEvent& event);
    void onInitDialog(wxInitDialogEvent& event);
    void onPassOnKey(wxKeyEvent& event);
    void onPassOnFocus(wxChildFocusEvent& event);
    void onAddPane(wxCommandEvent& event);
    void onReplacePane(wxCommandEvent& event);
    void onNextWindow(wxCommandEvent& event);
    void onPreviousWindow(wxCommandEvent& event);
    void onTextureManager(wxCommandEvent& event);
    void onOpenPageEditor(wxCommandEvent& event);
    void onUnitTests(wxCommandEvent& event);
    void onPinout(wxCommandEvent& event);
    void onDbcToCanx(wxCommandEvent& event);
    void onExportCanx(wxCommandEvent& event);
    void onReceiveLogFile(wxCommandEvent& event);  // logpanes/download_log_commands.cpp
    void onReconnect(wxCommandEvent& event);
    void onUpgradeFirmware(wxCommandEvent& event);
    void onBuildPackage(wxCommandEvent& event);
    void onOpenFixedPane(wxCommandEvent& event);

    eTabWindow* desktopTabs = nullptr;
    eMainTreeView* treeView = nullptr;
    wxTextCtrl* logText = nullptr;
    wxMenuItem* undoItem = nullptr;
    wxMenuItem* redoItem = nullptr;
    wxMenuItem* supervisorItem = nullptr;
    bool logShown = false;
    bool developerMode = false;
    uint16_t configurationVersion = 0xFFFF;
    wxString startDirectory;
    wxFont frameFont;
    wxFont deviceFont;
    float dpiScale = 1.0f;
    int screenDpi = 96;
    wxLog* logTarget = nullptr;
    bool closing = false;
    bool refreshPending = false;
    eStatusBar* statusBar = nullptr;
    eDeviceToolBar* deviceToolBar = nullptr;

    eFamilyBuild build;
    wxToolBar* toolBar = nullptr;
    std::unique_ptr<eDesktopTabStrip> desktopStrip;
    std::unique_ptr<eStatusBarConnectionView> connectionView;
    std::unique_ptr<eFrameConnectChecks> connectChecks;
    std::unique_ptr<eStatusDiagnostics> statusDiagnostics;
    int refreshCount = 0;

    wxDECLARE_EVENT_TABLE();
};

// theMainFrame as the main frame (null while none exists).
JqtFrame* mainFrame();
