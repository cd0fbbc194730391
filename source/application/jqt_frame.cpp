#include "application/jqt_frame.h"

#include "application/memorymap/memory_map.h"
#include "core/communication_lifecycle.h"
#include "foundation/build_settings.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/product.h"
#include "foundation/serial_number.h"
#include "foundation/ui_utilities.h"
#include "foundation/user_cipher.h"
#include "foundation/window_utilities.h"
#include "platform/folders.h"

JqtFrame::JqtFrame(bool developer)
    : wxFrame(nullptr, wxID_ANY, productTitle, wxDefaultPosition, wxSize(1024, 700)), developerMode(developer)
{
    setWindowIcon(this, applicationIconId);
    // The settings' DPI-dependent defaults need the screen, which static construction has not.
    theConfiguration.applyScreenDpi(screenDpiX());
    theConfiguration.load();
    // Before the splash screen and the menus, which show whether a key is configured.
    g_userCipherContext.loadFromSettings();
    setConfigurationVersion(clientVersion, 255);
}

// The version's status pane belongs to the frame's status bar: not built yet.
void JqtFrame::setConfigurationVersion(uint16_t version, uint8_t)
{
    if (loadedVersion == version)
        return;
    eArray<wxString> folders;
    folders.add(eFolders::dataFolder());
    g_memoryMap.loadFirmwareDefinitions(folders, version);
    loadedVersion = version;
    if (isCustomSolutionBuild())
        g_memoryMap.loadDefaultProject(getCustomSolutionDefaultPath());
}

// Stored desktops and the welcome dialog: not built yet; the frame connects straight away.
void JqtFrame::loadDesktops() {}

void JqtFrame::offerWelcome(bool) { establishConnection(); }

JqtFrame* mainFrame() { return dynamic_cast<JqtFrame*>(theMainFrame); }
