#include "application/jqt_frame.h"

#include "core/communication_lifecycle.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/product.h"
#include "foundation/ui_utilities.h"
#include "foundation/user_cipher.h"
#include "foundation/window_utilities.h"

JqtFrame::JqtFrame(bool developer)
    : wxFrame(nullptr, wxID_ANY, productTitle, wxDefaultPosition, wxSize(1024, 700)), developerMode(developer)
{
    setWindowIcon(this, applicationIconId);
    // The settings' DPI-dependent defaults need the screen, which static construction has not.
    theConfiguration.applyScreenDpi(screenDpiX());
    theConfiguration.load();
    // Before the splash screen and the menus, which show whether a key is configured.
    g_userCipherContext.loadFromSettings();
}

// Stored desktops and the welcome dialog: not built yet; the frame connects straight away.
void JqtFrame::loadDesktops() {}

void JqtFrame::offerWelcome(bool) { establishConnection(); }

JqtFrame* mainFrame() { return dynamic_cast<JqtFrame*>(theMainFrame); }
