// The main frame's construction and destruction, in the order the parts depend on each other.
#include "full/mdi/jqt_frame.h"

#include "model/calibrationmanager/calibration_manager.h"
#include "full/childrenmanager/children_manager.h"
#include "full/childrenmanager/desktop_tab_strip.h"
#include "full/dashboardpanes/page_editor_pane.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "full/deviceservices/frame_connect_host.h"
#include "full/deviceservices/table_transfer.h"
#include "model/logview/log_channels_xml.h"
#include "full/mdi/container_pane.h"
#include "full/mdi/choose_pane_type.h"
#include "full/mdi/device_tool_bar.h"
#include "full/mdi/device_commands.h"
#include "full/memoryreports/memory_report_commands.h"
#include "full/mdi/main_tree_view.h"
#include "full/mdi/project_commands.h"
#include "full/mdi/reply_wait_events.h"
#include "full/mdi/user_folders.h"
#include "platform/folders.h"
#include "ui/elements/calibration_wizards.h"
#include "model/configtreestructure/config_tree_structure.h"
#include "model/memorymap/configuration_writes.h"
#include "full/projecttree/project_tree_window.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/analog_input_adapter.h"
#include "model/projectitems/canbus_export_adapter.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "model/projectitems/canbus_keyboard_adapter.h"
#include "model/projectitems/canbus_mob_adapter.h"
#include "model/projectitems/custom_adapter.h"
#include "model/projectitems/dashboard_alarm_adapter.h"
#include "model/projectitems/digital_input_adapter.h"
#include "model/projectitems/enumeration_adapter.h"
#include "model/projectitems/function_adapters.h"
#include "model/projectitems/operation_commands.h"
#include "model/projectitems/undo_history.h"
#include "model/logmap/log_map.h"
#include "full/mdi/status_bar.h"
#include "full/mdi/production_commands.h"
#include "full/mdi/status_diagnostics.h"
#include "full/tables/table_dialog.h"
#include "core/live_log.h"
#include "core/log/log_store.h"
#include "ui/dialogs/text_splash_screen.h"
#include "core/communication.h"
#include "core/transport.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/process_exit.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/shortcut_manager.h"
#include "foundation/ui_utilities.h"
#include "foundation/user_cipher.h"
#include "foundation/window_utilities.h"
#include "platform/clock.h"
#include "ui/element_toolbar.h"
#include "ui/elements/adapter_variables_dialog.h"
#include "ui/tabs/tab_window.h"
#include "ui/ui_services.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

// Builds the application's main window and wires it to global services, then undoes that wiring on
// destruction. The constructor creates the menus, bars and pane area first, because the hooks it
// installs afterwards reach into those parts. Timer ticks, log packets, undo steps and element
// commands come back through these callbacks, many of which capture the frame. The destructor
// therefore clears hooks before it frees the objects behind them, and closes communication while
// the connection view still exists. Font sizes and scales come from the screen's horizontal DPI.
eFrameMetrics frameMetricsForDpi(int dpi)
{
    eFrameMetrics m;
    // Above 144 DPI the frame font is held near 16 pixels, since points * dpi / 72 = 1152 / 72. At
    // 192 DPI that gives 6 points and the scale stays at 1.5. Both branches meet at 144: 1152 /
    // 144 = 8 points and 144 / 96 = 1.5.
    if (dpi > 144) {
        m.frameFontPoints = 1152 / dpi;
        m.dpiScale = 1.5f;
    } else {
        m.frameFontPoints = 8;
        m.dpiScale = float(dpi) / 96.0f;
    }
    // Device text is held near 12 pixels (864 / 72), which is 1.125 times the 10.67 pixels of 8
    // points at 96 DPI. At 120 DPI the integer division gives 7 points. At 96 and below the
    // defaults of 8 points and 1.0 remain.
    if (dpi > 96) {
        m.deviceFontPoints = 864 / dpi;
        m.deviceScale = 1.125f;
    }
    return m;
}

JqtFrame::JqtFrame(bool developer, const eFamilyBuild& family)
    : eContainerWindow(nullptr, wxID_ANY, productTitle, wxDefaultPosition, wxSize(800, 600), wxDEFAULT_FRAME_STYLE,
                       "frame"),
      build(family)
{
    setWindowIcon(this, applicationIconId);
    // The log control comes first so that messages logged during the rest of the construction
    // already reach it.
    createLogControl();
    startDirectory = wxGetCwd();
    ensureUserFolders(build);
    installUserFiles();

    screenDpi = getScreenDpi();
    const eFrameMetrics metrics = frameMetricsForDpi(screenDpi);
    dpiScale = metrics.dpiScale;
    frameFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    frameFont.SetPointSize(metrics.frameFontPoints);
    deviceFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    deviceFont.SetPointSize(metrics.deviceFontPoints);

    // The cipher settings must be loaded before the menus are built, because the menu description
    // below takes the encrypted flag from them.
    g_userCipherContext.loadFromSettings();
    showStartUpSplash();
    developerMode = developer;
    uiFrameDeveloperMode = developer;

    // One description serves both the menu bar and the tool bar, so the two are built from the
    // same family, developer and supervisor state. The developer flag must be set before this
    // point.
    const eMenuBuild menus{build, developerMode, g_userCipherContext.context.blowfish_isEncrypted,
                           isCustomSolutionBuild(), supervisorMode};
    // Filled by buildMenuBar. The frame keeps the undo, redo and supervisor items from it, and the
    // menu bar owns them.
    eMenuItems items;
    SetMenuBar(buildMenuBar(menus, items));
    undoItem = items.undo;
    redoItem = items.redo;
    supervisorItem = items.supervisor;

    treeView = new eMainTreeView(this, wxID_ANY, wxDefaultPosition, wxSize(100, 500));
    statusBar = new eStatusBar(this);
    buildStatusPanes(*statusBar, build);
    // A child the frame places itself: the toolkit's own frame tool bar would take the whole
    // width and leave no room for the device tool bar beside it.
    toolBar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT | wxNO_BORDER,
                            "toolbar");
    buildToolBar(toolBar, menus);
    deviceToolBar = new eDeviceToolBar(this, deviceFont, metrics.deviceScale);
    // Differs from the client version, so the setConfigurationVersion call further down finds a
    // change and loads the definitions for the first time.
    configurationVersion = 0xFFFF;
    Bind(wxEVT_SIZE, &JqtFrame::onSize, this);

    installStatusDiagnostics();
    // Communication gets only a raw pointer to this view. The frame owns it, so it must live until
    // theCommunication.close() in the destructor.
    connectionView = std::make_unique<eStatusBarConnectionView>(*statusBar);
    connectionView->titleUpdate = [this] { updateTitle(); };
    theCommunication.initialize(connectionView.get());
    installReplyWaitEvents();
    // Every device found runs the checks after connecting before it counts as connected.
    connectChecks = std::make_unique<eFrameConnectChecks>(*this, theCommunication, theTransport);
    // Table grids send their edits to the connected device.
    installDeviceTableUploader();
    // The sensor and actuator presets of the wizards, logged to the frame's log.
    theCalibrationManager.initialize(eFolders::dataFolder());
    // The wizards reach the device, the panes and the developer flag only through these functions.
    // The last one captures the frame, so the destructor replaces the whole set with an empty one.
    wizardServices().sendVariable = [](const eMemoryMapVarEntry& variable) {
        writeSingleVariable(g_memoryMap, theCommunication, theTransport, variable);
    };
    wizardServices().updateAllPanes = [](bool repaint) { theChildrenManager.updateAllPanes(repaint); };
    wizardServices().developerMode = [this] { return developerMode; };

    // The pane area must exist before the desktop tabs, which are attached to its splitter. The
    // children manager in turn needs the finished tabs and the status bar.
    buildPaneArea();
    createDesktopTabs();
    theChildrenManager.initialize(desktopTabs, statusBar);
    // The keypad windows reach the refresh tick and the adapter field through these.
    eUiFrameHooks hooks;
    hooks.addRefreshListener = [](eITimerUpdatable* l) { theChildrenManager.addRefreshListener(l); };
    hooks.removeRefreshListener = [](eITimerUpdatable* l) { theChildrenManager.removeRefreshListener(l); };
    // Reads pane 1 at the time of the call. With fewer than two panes it returns an empty string.
    hooks.adapterField = [this] { return statusBar->paneCount() > 1 ? statusBar->pane(1).value : wxString(); };
    uiSetFrameHooks(std::move(hooks));
    logShown = false;
    logText->Hide();

    // The shipped key bindings, which the settings file may override.
    theShortcuts.installDefaults();
    // The settings' DPI-dependent defaults need the screen, which static construction has not.
    theConfiguration.applyScreenDpi(screenDpiX());
    // Loaded last of the three, so that stored settings replace the default shortcuts and the
    // DPI-dependent defaults instead of being overwritten by them.
    theConfiguration.load();
    // Loads the definitions, the log channels and the tree, and so needs the tree view and the
    // status bar to exist. A minor of 255 is shown as "x", as no exact minor version is given
    // here.
    setConfigurationVersion(clientVersion, 255);

    Maximize();
    layoutChildren();
    Refresh();
    // The tree stays hidden but is still in use: the pane factory and the desktop loader create
    // their panes through it.
    treeView->Hide();
    treeView->Refresh();
    updateTitle();

    // The project and device commands; the one undo history drives Undo and Redo.
    bindProjectCommands(*this);
    bindDeviceCommands(*this);
    bindMemoryReportCommands(*this);
    bindProductionCommands(*this);
    g_undoManager.stateChanged = [this](int steps, int position) { updateUndoRedoState(steps, position); };
    // Steps without an undo object of their own still change elements: the tree follows.
    g_undoManager.imageRestored = [] {
        theChildrenManager.updateAllPanes(false);
        refreshProjectTree();
    };
    // The callback above reports only later changes, so the current state is passed on once by
    // hand.
    updateUndoRedoState(g_undoManager.stepCount(), g_undoManager.position());
    // The element dialogs, and the panes the element commands refresh.
    installElementDialogs();
    installTableDialog(showTableDialog);
    // The element commands belong to the model and do not know the windows. These functions let
    // them refresh panes, tree and dialogs, and the destructor resets them together.
    g_operationViews.rebuildPanesOfItem = [](int kind) { theChildrenManager.rebuildPanesOfItem(kind); };
    g_operationViews.resolveChannelReferences = [] { theChildrenManager.resolveChannelReferences(); };
    g_operationViews.refreshProjectTree = [] { refreshProjectTree(); };
    g_operationViews.refreshLogGroupWindows = [] { eProjectTreeWindow::refreshLogGroupWindows(); };
    g_operationViews.refreshDashboardPageDialog = [] { refreshDashboardPageDialog(); };
    installPageEditorHooks();
}

JqtFrame::~JqtFrame()
{
    // From here on the frame is taken apart, so the callbacks that capture it or its parts go
    // first. A callback left in a global object would otherwise run on a destroyed frame.
    Unbind(wxEVT_SIZE, &JqtFrame::onSize, this);
    g_undoManager.stateChanged = nullptr;
    g_undoManager.imageRestored = nullptr;
    // The listener holds a raw pointer to the status diagnostics and must be gone before
    // statusDiagnostics.reset() below.
    setAlarmChannelsListener(nullptr);
    wizardServices() = eWizardServices();
    g_operationViews = eOperationViews();
    pageEditorHooks() = ePageEditorHooks();
    installElementDialog(nullptr);
    installTableDialog(nullptr);
    installOperationEditor(nullptr);
    installCanbusMobDialog(nullptr);
    installEnumerationDialog(nullptr);
    installGroupDialog(nullptr);
    installCanbusExportDialog(nullptr);
    installDashboardAlarmDialog(nullptr);
    installDigitalInputDialog(nullptr);
    installAnalogInputDialog(nullptr);
    installCanbusInputDialog(nullptr);
    installCanbusKeyboardDialog(nullptr);
    installWipersModuleDialog(nullptr);
    installTitleRefresh(nullptr);
    // The timer tick and the two log hooks use statusDiagnostics or the frame without a null
    // check, so they are cleared before the diagnostics are freed.
    theCommunication.statusTick = nullptr;
    removeReplyWaitEvents();
    theLiveLog().packetStored = nullptr;
    theLiveLog().intakeDone = nullptr;
    statusDiagnostics.reset();
    // Closed while connectionView and connectChecks still exist, since communication was set up
    // with the first and the checks work on communication.
    theCommunication.close();
    connectChecks.reset();
    uiSetFrameHooks(eUiFrameHooks());
    theChildrenManager.shutdown();
    // The manager holds plain pointers to the splitter's layout and to desktopStrip. The strip is
    // freed with the members after this body, so the manager has to let go of them here.
    theChildrenManager.setDesktopArea(nullptr, nullptr, nullptr);
    // The frame's log target goes with the frame; the toolkit goes back to its own.
    if (wxLog::GetActiveTarget() == logTarget)
        wxLog::SetActiveTarget(nullptr);
    // SetActiveTarget hands the old target back without deleting it, so the frame deletes its own.
    // The text control it writes to is a child window and is destroyed later by the base class.
    delete logTarget;
    logTarget = nullptr;
    if (theMainFrame == this)
        theMainFrame = nullptr;
}

// The status bar's live diagnostics, run by the communication timer and the log intake.
void JqtFrame::installStatusDiagnostics()
{
    statusDiagnostics = std::make_unique<eStatusDiagnostics>(statusBar, g_logMap, theLogStore);
    // Evaluated on request, not stored: the lowest bit of the variant can change with the device,
    // while the three family flags are fixed for the program.
    statusDiagnostics->families = [this] {
        return eStatusFamilies{build.zdx, build.jqt, build.kvq, (theCommunication.variant & 0x01) != 0};
    };
    statusDiagnostics->displayScale = [this] { return dpiScale; };
    statusDiagnostics->live = [] { return theCommunication.isConnected(); };
    // The banners watch the log viewer's alarm list, from now and after each rebuild of it.
    statusDiagnostics->setAlarmChannels(alarmChannels());
    // Captures the diagnostics object itself, not the frame, so this listener is valid only as
    // long as that object.
    setAlarmChannelsListener([d = statusDiagnostics.get()](const std::vector<uint16_t>& channels) {
        d->setAlarmChannels(channels);
    });
    theCommunication.statusTick = [this](const wxString* busState, bool logProcessed) {
        statusDiagnostics->onTimerTick(busState, logProcessed);
    };
    theLiveLog().packetStored = [this] { statusDiagnostics->onPacketStored(); };
    theLiveLog().intakeDone = [this] { showElementUsage(); };
}

void JqtFrame::createLogControl()
{
    logText = new wxTextCtrl(this, wxID_ANY, "LOG", wxDefaultPosition, wxDefaultSize,
                             wxTE_MULTILINE | wxSUNKEN_BORDER | wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE,
                             wxDefaultValidator, "text");
    logTarget = new wxLogTextCtrl(logText);
    // SetActiveTarget returns the previous target and passes its ownership to the caller, so it is
    // deleted here. Deleting null is harmless when there was none.
    delete wxLog::SetActiveTarget(logTarget);
    logText->SetInsertionPointEnd();
}

void JqtFrame::createDesktopTabs()
{
    desktopTabs = new eTabWindow(this, splitter, "Desktop", false);
    desktopStrip = std::make_unique<eDesktopTabStrip>(desktopTabs);
    // The manager works on the splitter's own layout and on the strip, and calls back with a
    // pane's kind and path when a desktop needs one. The tree view then creates it inside the
    // splitter.
    theChildrenManager.setDesktopArea(&splitter->layout(), desktopStrip.get(),
                                      [this](const wxString& kind, const wxString& path) -> eDockPane* {
                                          return treeView->createPane(splitter, kind, path);
                                      });
}

void JqtFrame::buildPaneArea()
{
    createGridSplitter();
    // The tree view is looked up on each call, and without one the factory yields no pane.
    setPaneFactory([this](const wxString& kind, const wxString& path) {
        return treeView ? treeView->createPane(splitter, kind, path) : nullptr;
    });
    setPaneChooser([this] {
        ePaneChoice choice = choosePaneType(this);
        // A wizard is a dialog, not a pane. It runs at once and an empty choice is returned, so
        // the caller gets no kind to open.
        if (choice.kind == "Wizard") {
            runWizardOfPath(choice.path);
            return ePaneChoice();
        }
        return choice;
    });
}

// A wizard block of the configuration tree ("item/windowName"), run modally.
void JqtFrame::runWizardOfPath(const wxString& path)
{
    // Splits at the first slash only: "a/b/c" looks for item "a" and window name "b/c". Without a
    // slash, or when no block matches, nothing happens.
    const int slash = path.Find('/');
    eParamBlock* block = slash == wxNOT_FOUND ? nullptr
                                              : g_configTree.findParamBlock(path.Left(size_t(slash)), path.Mid(size_t(slash) + 1));
    if (block)
        runBlockWizard(this, *block);
}

void JqtFrame::showStartUpSplash()
{
    const wxBitmap picture = splashPicture();
    if (!picture.IsOk())
        return;
    // Created without a timeout, so it stays up until it is hidden and destroyed below.
    auto* splash = new TextSplashScreen(picture, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_NO_TIMEOUT, 0, nullptr);
    splash->setText(" ");
    splash->Show();
    // No event loop runs during construction, so the splash has to be painted explicitly before
    // the thread sleeps for one second.
    splash->Update();
    clockSleepMs(1000);
    splash->Hide();
    splash->Destroy();
}

// The global function is called with "::" because the member of the same name would otherwise call
// itself. Only the horizontal value is used.
int JqtFrame::getScreenDpi() const { return int(::getScreenDpi().x); }

void JqtFrame::fatalError(const wxString& message)
{
    thePrompt().messageBox(message, productTitle, wxOK | wxICON_ERROR, nullptr);
    exitProcess(-1);
}

// Gives null also when theMainFrame is a window of another class, so callers have to check the
// result.
JqtFrame* mainFrame() { return dynamic_cast<JqtFrame*>(theMainFrame); }
