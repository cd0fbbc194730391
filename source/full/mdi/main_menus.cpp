/*
 * Builds the frame's menu bar and tool bar from the switches in eMenuBuild, which decide at build
 * time whether an item exists at all. buildMenuBar joins one menu per helper function and reports
 * the few items that change state later through eMenuItems; those pointers refer to items owned by
 * their menus. buildToolBar fills a tool bar the caller already made. Both send commands by id, so
 * a menu entry and a button with the same id reach the same handler.
 */
#include "full/mdi/main_menus.h"

#include "foundation/icon_registry.h"
#include "foundation/product.h"

#include <wx/menu.h>
#include <wx/toolbar.h>

namespace {

// An empty icon name leaves the item without a picture and skips the registry. The bitmap is set
// before the item is appended, because some wxWidgets ports read it at that moment.
wxMenuItem* appendMenuItem(wxMenu* menu, int id, const wxString& label, const char* icon = "")
{
    auto* item = new wxMenuItem(menu, id, label, "");
    if (*icon)
        item->SetBitmap(theIconRegistry.getBitmap(icon));
    return menu->Append(item);
}

wxMenu* fileMenu(const eMenuBuild& b, eMenuItems& items)
{
    auto* menu = new wxMenu;
    menu->Append(wxID_OPEN, "&Open project...\tCtrl+O");
    appendMenuItem(menu, wxID_SAVE, "&Save project\tCtrl+S", "save");
    appendMenuItem(menu, wxID_SAVEAS, "Save project &as...\tCtrl+Shift+S", "save");
    // A submenu is filled first and then handed to its parent, which owns and deletes it from then
    // on.
    auto* importLog = new wxMenu;
    importLog->Append(cmdReceiveLogFile, "Receive Log File\tShift+F4");
    menu->AppendSubMenu(importLog, "&Import log");
    // This has to remain a check item: JqtFrame::onFullScreen takes the wanted state from
    // event.IsChecked().
    menu->AppendCheckItem(cmdFullScreen, "Show &full screen\tCtrl+F");
    menu->AppendSeparator();
    menu->Append(cmdUpgradeFirmware, "&Upgrade firmware...");
    if (b.keyPresent)
        menu->Append(cmdBuildPackage, "&Build package...");
    // Without supervisor support the item is not made and items.supervisor stays null, so users of
    // that pointer must test it. With the mode already active the item is shown but disabled.
    if (b.supervisorAvailable) {
        items.supervisor = menu->Append(cmdSupervisor, "Enter SUPERVISOR mode...");
        items.supervisor->Enable(!b.supervisorActive);
    }
    menu->AppendSeparator();
    menu->Append(cmdRestoreDefaults, "&Restore to defaults");
    menu->AppendSeparator();
    appendMenuItem(menu, cmdMakePermanent, "&Make permanent\tF2", "mkPerm");
    menu->AppendSeparator();
    menu->Append(wxID_EXIT, "&Exit\tAlt+X", "Quit the program");
    return menu;
}

wxMenu* editMenu(const eMenuBuild& b, eMenuItems& items)
{
    auto* menu = new wxMenu;
    // Undo and redo start disabled because nothing has been recorded yet.
    // JqtFrame::updateUndoRedoState sets the frame's items later: with 3 steps at position 3 undo
    // is enabled and redo is not, and at position 1 both are.
    items.undo = appendMenuItem(menu, wxID_UNDO, "&Undo\tCtrl+Z", "undo");
    items.undo->Enable(false);
    items.redo = appendMenuItem(menu, wxID_REDO, "&Redo\tCtrl+Y", "redo");
    items.redo->Enable(false);
    menu->Append(cmdUndoList, "&Show undo list...");
    menu->AppendSeparator();
    if (b.developerMode) {
        menu->AppendSeparator();
        // The tool bar button with the same label sends cmdGenerateSources instead of this id, so
        // a change to one handler does not reach the other.
        menu->Append(cmdExportVariables, "Export variables", "Export variables to firmware build");
    }
    return menu;
}

wxMenu* desktopsMenu()
{
    auto* menu = new wxMenu;
    menu->Append(cmdRestoreDesktops, "&Restore desktops");
    menu->Append(cmdStoreDesktops, "&Store desktops");
    menu->AppendSeparator();
    menu->Append(cmdOpenDesktopsTemplate, "Open desktops &template...");
    menu->Append(cmdSaveDesktopsTemplate, "S&ave desktops template...");
    menu->AppendSeparator();
    menu->Append(cmdAddPane, "&Add new pane\tF9");
    menu->Append(cmdReplacePane, "Replace pane\tShift+F9");
    menu->AppendSeparator();
    auto* switchTo = new wxMenu;
    // Relies on the desktop ids being consecutive: i = 0 gives 8254 (cmdDesktop1) with Ctrl+1, and
    // i = 6 gives 8260 (cmdDesktop7) with Ctrl+7.
    for (int i = 0; i < 7; ++i)
        switchTo->Append(cmdDesktop1 + i, wxString::Format("Desktop &%d\tCtrl+%d", i + 1, i + 1));
    menu->AppendSubMenu(switchTo, "&Switch desktop to...");
    menu->Append(cmdPreviousDesktop, "P&revious desktop\tCtrl+PgUp");
    menu->Append(cmdNextDesktop, "&Next desktop\tCtrl+PgDn");
    return menu;
}

wxMenu* devicesMenu(const eMenuBuild& b)
{
    auto* menu = new wxMenu;
    appendMenuItem(menu, cmdDeviceSelector, "Device Selector...");
    menu->AppendSeparator();
    // The same scheme as for the desktops: the ids run from cmdSetDevice1 (8308) to cmdSetDevice5
    // (8312), so no other command may be numbered in between.
    for (int i = 0; i < 5; ++i)
        appendMenuItem(menu, cmdSetDevice1 + i, wxString::Format("Set device #%d\tCtrl+Shift+%d", i + 1, i + 1));
    menu->AppendSeparator();
    appendMenuItem(menu, cmdSetDeviceName, "Set device name...");
    menu->AppendSeparator();
    appendMenuItem(menu, cmdRebootDevice, "Reboot device\tCtrl+Shift+R");
    menu->AppendSeparator();
    appendMenuItem(menu, cmdReconnect, "Reconnect\tCtrl+Shift+B");
    menu->AppendSeparator();
    // The File menu's import submenu carries this id and shortcut too; a new shortcut has to be
    // entered in both places.
    menu->Append(cmdReceiveLogFile, "Receive Log File...\tShift+F4");
    menu->Append(cmdSetClock, "Set Real Time Clock");
    menu->AppendSeparator();
    appendMenuItem(menu, cmdSendAllData, wxString::Format("Restart project in the %s\tF5", productShortName));
    // Depends on the same switch as the package item of the File menu, so the two appear and
    // vanish together.
    if (b.keyPresent) {
        menu->AppendSeparator();
        auto* encryption = new wxMenu;
        appendMenuItem(encryption, cmdEncryptDevice, "Program keyphrase and update URL...");
        menu->AppendSubMenu(encryption, "&Encryption");
    }
    menu->AppendSeparator();
    menu->Append(cmdPinout, "Generate pinout");
    return menu;
}

wxMenu* toolsMenu(const eMenuBuild& b)
{
    auto* menu = new wxMenu;
    // The family flags are tested one by one, not as alternatives, so items of several families
    // can stand side by side if more than one flag is set.
    if (b.family.zdx)
        appendMenuItem(menu, cmdTextureManager, "Texture manager dialog");
    appendMenuItem(menu, cmdCustomizeKeys, "C&ustomize keys", "keyboard");
    menu->AppendSeparator();
    if (b.family.zdx) {
        appendMenuItem(menu, cmdResetTrack, "Reset track data");
        appendMenuItem(menu, cmdSetMeters, "Set meters...");
        appendMenuItem(menu, cmdSensorZeroing, "Analog sensor &zeroing...");
    }
    appendMenuItem(menu, cmdMemoryReport, "&Memory report...");
    menu->AppendSeparator();
    appendMenuItem(menu, cmdLoggedChannels, "Logged Channels\tF8");
    appendMenuItem(menu, cmdProjectTree, "Project Tree\tShift+F7");
    if (b.family.kvq)
        appendMenuItem(menu, cmdOutputMonitor, "Output Monitor\tShift+F8");
    appendMenuItem(menu, cmdAnalogMonitor, "Analog Monitor\tShift+F10");
    appendMenuItem(menu, cmdVariablesInspector, "Variables Inspector\tShift+F11");
    menu->AppendSeparator();
    // The developer submenu and its nested production submenu exist only in developer mode; the
    // closing separator belongs to the block, so normal users do not see two in a row before
    // Options.
    if (b.developerMode) {
        auto* developer = new wxMenu;
        appendMenuItem(developer, cmdCaptureChild, "Capture selected child\tCtrl+Shift+K");
        appendMenuItem(developer, cmdKeypadEmulator, "Keypad Emulator");
        appendMenuItem(developer, cmdDbcToCanx, "&DBC to CANX converter...");
        appendMenuItem(developer, cmdExportCanx, "Export selected CANbus Message Objects as .&CANX...");
        auto* production = new wxMenu;
        appendMenuItem(production, cmdContinuityTest, "Continuity test");
        appendMenuItem(production, cmdLaserCheck, "Laser check");
        appendMenuItem(production, cmdEnterSerialNumber, "Enter serial number...");
        appendMenuItem(production, cmdScanBarcode, "Scan barcode...");
        appendMenuItem(production, cmdProductionOrder, "Production order...");
        appendMenuItem(production, cmdDeviceSeries, "Device series...");
        appendMenuItem(production, cmdDeviceRevision, "Device revision...");
        developer->AppendSubMenu(production, "Production tools");
        // The text reports after the fixed items, which keep their places.
        appendMenuItem(developer, cmdTablesReport, "Tables report...");
        appendMenuItem(developer, cmdSymbolDump, "Symbol dump...");
        menu->AppendSubMenu(developer, "&Developer");
        menu->AppendSeparator();
    }
    appendMenuItem(menu, cmdOptions, "Options...\tCtrl+Shift+O", "configuration");
    return menu;
}

} // namespace

wxMenuBar* buildMenuBar(const eMenuBuild& b, eMenuItems& items)
{
    // Clears pointers from an earlier build first. Otherwise items.supervisor could still point
    // into a deleted menu when the new bar has no such item.
    items = eMenuItems();
    // The bar takes ownership of each menu appended to it, and the caller receives the bar still
    // unattached to a frame.
    auto* bar = new wxMenuBar;
    bar->Append(fileMenu(b, items), "&File");
    bar->Append(editMenu(b, items), "&Edit");
    bar->Append(desktopsMenu(), "&Desktops");
    bar->Append(devicesMenu(b), "De&vices");
    bar->Append(toolsMenu(b), "&Tools");
    auto* windows = new wxMenu;
    windows->Append(cmdNextWindow, "&Next window\tCtrl+F6");
    windows->Append(cmdPreviousWindow, "&Previous window\tCtrl+Shift+F6");
    bar->Append(windows, "&Windows");
    auto* help = new wxMenu;
    help->Append(cmdHelp, "View &Help");
    help->Append(cmdOnlineChangeLog, "Online &ChangeLog");
    help->Append(wxID_ABOUT, "&About");
    bar->Append(help, "&Help");
    return bar;
}

// Works on an existing bar and only adds to it, so calling it twice on the same bar would double
// the tools.
void buildToolBar(wxToolBar* bar, const eMenuBuild& b)
{
    // The tip comes before the icon here, while AddTool wants the bitmap before the short help;
    // the lambda swaps them.
    auto tool = [bar](int id, const char* label, const char* tip, const char* icon) {
        bar->AddTool(id, label, theIconRegistry.getBitmap(icon), tip);
    };
    // The first one is drawn from the icon of that name, the others from bitmaps: the same
    // picture on this platform.
    bar->AddTool(cmdMakePermanent, "Make permanent", wxBitmap(theIconRegistry.getIcon("mkPerm")), "Make permanent");
    tool(wxID_OPEN, "Open", "Open project", "open");
    tool(wxID_SAVE, "Save", "Save project", "save");
    bar->AddSeparator();
    tool(cmdRestoreDesktops, "Restore desktops", "Restore desktops", "openDesktops");
    tool(cmdStoreDesktops, "Store desktops", "Store desktops", "saveDesktops");
    bar->AddSeparator();
    tool(cmdAddPane, "Add pane", "Add pane", "addPane");
    if (b.developerMode) {
        bar->AddSeparator();
        tool(cmdGenerateSources, "Export variables", "Export variables to firmware build", "build");
    }
    bar->AddSeparator();
    tool(cmdOptions, "Configuration", "Configuration", "configuration");
    bar->AddSeparator();
    tool(cmdHelp, "About", "Help", "help");
    // Realize has to follow the last AddTool or AddSeparator, since wxWidgets lays out the tools
    // at this call.
    bar->Realize();
}
