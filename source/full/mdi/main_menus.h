#pragma once
// The main frame's menu bar and tool bar, and the command ids of the frame.
#include "foundation/build_settings.h"

class wxMenuBar;
class wxMenuItem;
class wxToolBar;

// What decides which items exist: the device family, the developer switch, a valid encryption
// key in the settings, and whether the build offers supervisor mode.
struct eMenuBuild {
    eFamilyBuild family;
    bool developerMode = false;
    bool keyPresent = false;
    bool supervisorAvailable = false;
    bool supervisorActive = false;
};

// The items the frame keeps.
struct eMenuItems {
    wxMenuItem* undo = nullptr;
    wxMenuItem* redo = nullptr;
    wxMenuItem* supervisor = nullptr;
};

wxMenuBar* buildMenuBar(const eMenuBuild& build, eMenuItems& items);
// Fills the frame's tool bar and realises it.
void buildToolBar(wxToolBar* toolBar, const eMenuBuild& build);

// The frame's own command ids (the stock ids of the toolkit are used as they are).
enum eFrameCommand : int {
    cmdGenerateSources = 8201,
    cmdUndoList = 8207,
    cmdRestoreDefaults = 8215,
    cmdAddPane = 8216,
    cmdReplacePane = 8217,
    cmdToggleLog = 8218,
    cmdUpgradeFirmware = 8219,
    cmdFirmwareCheck = 8220,
    cmdBuildPackage = 8221,
    cmdSupervisor = 8222,
    cmdFullScreen = 8223,
    cmdMakePermanent = 8226,
    cmdExportVariables = 8235,
    cmdRestoreDesktops = 8236,
    cmdStoreDesktops = 8237,
    cmdNextWindow = 8238,
    cmdPreviousWindow = 8239,
    cmdDesktop1 = 8254,
    cmdDesktop7 = 8260,
    cmdContributors = 8273,
    cmdHelp = 8274,
    cmdOnlineChangeLog = 8280,
    cmdCustomizeKeys = 8281,
    cmdOpenDesktopsTemplate = 8285,
    cmdSaveDesktopsTemplate = 8286,
    cmdNextDesktop = 8287,
    cmdPreviousDesktop = 8288,
    cmdOptions = 8296,
    cmdUnitTests = 8297,
    cmdKeypadEmulator = 8298,
    cmdLoggedChannels = 8299,
    cmdProjectTree = 8300,
    cmdOutputMonitor = 8301,
    cmdAnalogMonitor = 8302,
    cmdVariablesInspector = 8303,
    cmdEditor = 8304,
    cmdSendAllData = 8305,
    cmdReadData = 8306,
    cmdDeviceSelector = 8307,
    cmdSetDevice1 = 8308,
    cmdSetDevice5 = 8312,
    cmdEncryptDevice = 8313,
    cmdProgramKeyPhrase = 8314,
    cmdSetDeviceName = 8315,
    cmdNothing8316 = 8316,
    cmdWriteTestAddress = 8317,
    cmdClearAddress = 8318,
    cmdWriteZeroAddress = 8319,
    cmdRebootDevice = 8320,
    cmdReconnect = 8321,
    cmdReceiveLogFile = 8336,
    cmdSetClock = 8337,
    cmdReadCalibration = 8338,
    cmdRestoreCalibration = 8339,
    cmdPinout = 8340,
    cmdResetTrack = 8341,
    cmdSetMeters = 8342,
    cmdSensorZeroing = 8343,
    cmdDbcToCanx = 8344,
    cmdMemoryReport = 8345,
    cmdExportCanx = 8346,
    cmdRefresh = 25196,
    cmdTextureManager = 25197,
    cmdCaptureChild = 25198,
    cmdContinuityTest = 25310,
    cmdLaserCheck = 25311,
    cmdEnterSerialNumber = 25312,
    cmdScanBarcode = 25313,
    cmdProductionOrder = 25314,
    cmdDeviceSeries = 25315,
    cmdDeviceRevision = 25316,
    cmdTablesReport = 25330,
    cmdSymbolDump = 25331,
};
