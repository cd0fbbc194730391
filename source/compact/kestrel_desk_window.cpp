#include "compact/kestrel_desk_window.h"

#include "model/compact/developer_mode.h"

#include "compact/kd_frame_statistics.h"
#include "compact/kd_histogram_list_ctrl.h"
#include "compact/kd_trace_recorder.h"
#include "compact/kestrel_desk_timer.h"
#include "core/communication.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "foundation/ui_utilities.h"
#include "foundation/window_utilities.h"
#include "platform/folders.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/accel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace {

int sx(double value) { return int(value * dpiScaleX); }
int sy(double value) { return int(value * dpiScaleY); }

struct eColumn {
    const char* heading;
    int width;
    int align;
    bool scaled;
};

void addColumns(wxListCtrl* list, std::initializer_list<eColumn> columns)
{
    long index = 0;
    for (const eColumn& c : columns) {
        const int width = c.scaled ? sx(c.width) : c.width;
        // A shown column is never narrower than its heading ("Firmware", "Comment") in any font.
        list->InsertColumn(index++, c.heading, c.align,
                           width > 1 ? std::max(width, kdHeadingWidth(list, c.heading)) : width);
    }
}

struct eTool {
    int id;
    const char* text;  // label and tooltip
    const char* icon;
};

// A pane's heading row: the heading stretching at the bottom, its toolbar beside it.
wxToolBar* addHeadingWithTools(wxWindow* parent, wxSizer* pane, const char* label,
                               std::initializer_list<eTool> tools)
{
    auto* heading = new wxBoxSizer(wxHORIZONTAL);
    heading->Add(new wxStaticText(parent, wxID_ANY, label), 1, wxALIGN_BOTTOM | wxBOTTOM, 10);
    auto* bar = new wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER | wxNO_BORDER);
    bar->AddControl(new wxStaticText(bar, wxID_ANY, " "));
    for (const eTool& t : tools)
        bar->AddTool(t.id, t.text, theIconRegistry.getBitmap(t.icon), t.text);
    bar->Realize();
    heading->Add(bar, 0);
    pane->Add(heading, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    return bar;
}

constexpr int left = wxLIST_FORMAT_LEFT;
constexpr int right = wxLIST_FORMAT_RIGHT;

} // namespace

wxBEGIN_EVENT_TABLE(eKestrelDeskWindow, wxDialog)
    EVT_LIST_ITEM_ACTIVATED(kdIdDeviceList, eKestrelDeskWindow::onDeviceActivated)
    EVT_BUTTON(kdIdRefresh, eKestrelDeskWindow::onRefresh)
    EVT_BUTTON(kdIdSetBitRate, eKestrelDeskWindow::onSetBitRate)
    EVT_BUTTON(kdIdTools, eKestrelDeskWindow::onToolsButton)
    EVT_BUTTON(kdIdUpgrade, eKestrelDeskWindow::onUpgrade)
    EVT_MENU_RANGE(kdIdFirstTool, kdIdLastTool, eKestrelDeskWindow::onToolChosen)
    EVT_TOOL(kdIdTransmitStart, eKestrelDeskWindow::onTransmitTool)
    EVT_TOOL(kdIdTransmitPause, eKestrelDeskWindow::onTransmitTool)
    EVT_TOOL(kdIdTransmitAdd, eKestrelDeskWindow::onTransmitTool)
    EVT_TOOL(kdIdTransmitDelete, eKestrelDeskWindow::onTransmitTool)
    EVT_TOOL(kdIdTransmitEdit, eKestrelDeskWindow::onTransmitTool)
    EVT_LIST_KEY_DOWN(kdIdTransmitList, eKestrelDeskWindow::onTransmitListKey)
    EVT_LIST_ITEM_ACTIVATED(kdIdTransmitList, eKestrelDeskWindow::onTransmitActivated)
    EVT_LIST_ITEM_SELECTED(kdIdTransmitList, eKestrelDeskWindow::onTransmitSelection)
    EVT_LIST_ITEM_DESELECTED(kdIdTransmitList, eKestrelDeskWindow::onTransmitSelection)
    EVT_BUTTON(kdIdTraceClear, eKestrelDeskWindow::onTraceClear)
    EVT_BUTTON(kdIdTraceSave, eKestrelDeskWindow::onTraceSave)
    EVT_BUTTON(kdIdMore, eKestrelDeskWindow::onMoreButton)
    EVT_MENU(kdIdLoadProject, eKestrelDeskWindow::onLoadProject)
    EVT_MENU(kdIdSaveProject, eKestrelDeskWindow::onSaveProject)
    EVT_MENU(kdIdRestoreProject, eKestrelDeskWindow::onRestoreDefaults)
    EVT_MENU(kdIdMountFromFile, eKestrelDeskWindow::onMountDeviceFromFile)
    EVT_MENU(kdIdMountFromWeb, eKestrelDeskWindow::onMountDeviceFromWeb)
    EVT_MENU(kdIdExportCanx, eKestrelDeskWindow::onExportDocument)
    EVT_MENU(kdIdExportDbc, eKestrelDeskWindow::onExportDocument)
    EVT_MENU(kdIdExportHtml, eKestrelDeskWindow::onExportDocument)
    EVT_MENU(kdIdSaveSimpleCanApi, eKestrelDeskWindow::onExportDocument)
    EVT_BUTTON(kdIdUserManual, eKestrelDeskWindow::onUserManual)
    EVT_MENU(kdIdAbout, eKestrelDeskWindow::onAbout)
    EVT_MENU(kdIdBatchExport, eKestrelDeskWindow::onBatchExport)
    EVT_MENU(kdIdSettings, eKestrelDeskWindow::onSettings)
    EVT_BUTTON(kdIdSetComment, eKestrelDeskWindow::onSetComment)
wxEND_EVENT_TABLE()

eKestrelDeskWindow::eKestrelDeskWindow(wxWindow* parent, const wxString& version)
    : eKestrelDeskWindow(parent, version, theCommunication)
{
}

eKestrelDeskWindow::eKestrelDeskWindow(wxWindow* parent, const wxString& version, eCommunication& communication)
    : wxDialog(parent, wxID_ANY, productTitle, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxRESIZE_BORDER |
                   wxTAB_TRAVERSAL | wxCLIP_CHILDREN),
      comm(communication),
      versionText(version),
      protocol(communication),
      keypadList(communication)
{
    construct();
}

void eKestrelDeskWindow::construct()
{
    setWindowIcon(this, applicationIconId);
    ensureDocumentsFolder();
    createFrameModels();
    timer = new eKestrelDeskTimer(*this);
    // Never wider or taller than the screen: a laptop's 1280 x 720 would otherwise cut it off.
    SetMinSize(clampToWorkArea(wxSize(sx(1300), sy(600)), this));
    std::vector<wxAcceleratorEntry> keys;
    for (const eKDAccelerator& key : kdWindowAccelerators(developerMode))
        keys.emplace_back(wxACCEL_CTRL | (key.shift ? wxACCEL_SHIFT : 0), int(key.key), key.id);
    SetAcceleratorTable(wxAcceleratorTable(int(keys.size()), keys.data()));

    images = new wxImageList(16, 16, true, 3);
    images->Add(theIconRegistry.getBitmap("vrn_active"));

    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    auto* leftColumn = new wxBoxSizer(wxVERTICAL);
    createDeviceSection(leftColumn);
    auto* panes = new wxBoxSizer(wxHORIZONTAL);
    panes->Add(createPropertiesPane(), 71, wxEXPAND);
    panes->Add(createChannelsPane(), 65, wxEXPAND);
    leftColumn->Add(panes, 5, wxEXPAND);
    upper->Add(leftColumn, 137, wxEXPAND);
    upper->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0, wxEXPAND);
    upper->Add(createRightColumn(), 82, wxEXPAND);

    frameLog = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    addColumns(frameLog, {{"", 0, right, false}, {"Time", 70, right, true}, {"ID", 70, right, true},
                          {"DLC", 34, left, true}, {"Bytes", 170, left, true}});
    frameLog->Hide();
    upper->Add(frameLog, 80, wxEXPAND | wxALL, 5);

    outer->Add(upper, 10, wxEXPAND);
    outer->Add(createStatusRow(), 0, wxEXPAND);
    SetSizer(outer);

    ensureDocumentsFolder();
    loadTransmitList();
    updateTraceButtons();
}

void eKestrelDeskWindow::ensureDocumentsFolder()
{
    // The per-user folder must exist; the working folder is left alone (file dialogs start
    // in their own folder).
    eFolders::ensureFolder(eFolders::perUserFolder());
}

void eKestrelDeskWindow::createDeviceSection(wxSizer* parentSizer)
{
    auto* section = new wxBoxSizer(wxVERTICAL);
    section->Add(new wxStaticText(this, wxID_ANY, "&Devices"), 0, wxBOTTOM, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    devicesList = new wxListCtrl(this, kdIdDeviceList, wxDefaultPosition, wxDefaultSize,
                                 wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    devicesList->SetMinSize(wxSize(sx(670), -1));
    addColumns(devicesList, {{"Type", 112, left, true},
                             {"Rev", 36, left, true},
                             {"Serial number", 97, left, true},
                             {"Firmware", 62, left, true},
                             {"Bootloader", 1, left, false},
                             {"Comment", 85, left, true},
                             {"Info", 295, left, true}});
    devicesList->SetImageList(images, wxIMAGE_LIST_SMALL);
    devicesList->SetImageList(images, wxIMAGE_LIST_NORMAL);
    row->Add(devicesList, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    const wxSize buttonSize(sx(88), -1);
    auto add = [&](int id, const char* label, bool rightBorder) {
        auto* b = new wxButton(this, id, label, wxDefaultPosition, buttonSize);
        buttons->Add(b, 0, rightBorder ? wxLEFT | wxRIGHT | wxBOTTOM : wxLEFT | wxBOTTOM, 5);
        deviceButtons.push_back(b);
    };
    add(kdIdRefresh, "&Refresh", true);
    buttons->AddSpacer(sy(10));
    add(kdIdSetComment, "Set comm&ent", true);
    add(kdIdUserManual, "User &manual", true);
    add(kdIdUpgrade, "&Upgrade", false);
    buttons->AddSpacer(sy(10));
    add(kdIdMore, "More...", true);
    // One width for the column: the design's, or what the widest label needs in this font.
    int width = buttonSize.x;
    for (wxButton* b : deviceButtons)
        width = std::max(width, b->GetBestSize().x);
    for (wxButton* b : deviceButtons)
        b->SetMinSize(wxSize(width, -1));
    row->Add(buttons, 0);
    section->Add(row, 1, wxEXPAND);
    parentSizer->Add(section, 1, wxEXPAND | wxALL, 5);
}

wxSizer* eKestrelDeskWindow::createPropertiesPane()
{
    auto* pane = new wxBoxSizer(wxVERTICAL);
    projectTools = addHeadingWithTools(this, pane, "&Properties",
                                       {{kdIdLoadProject, "Load project", "open"},
                                        {kdIdSaveProject, "Save project", "save"},
                                        {kdIdRestoreProject, "Restore project to default", "new"}});

    grid = new ePropertyGrid(this, this, wxPG_HIDE_MARGIN | wxPG_STATIC_SPLITTER);
    grid->SetCaptionTextColour(wxColour(0, 0, 8));
    grid->DedicateKey(WXK_TAB);
    auto focus = [this](wxMouseEvent& event) {
        grid->SetFocus();
        event.Skip();
    };
    grid->Bind(wxEVT_LEFT_DOWN, focus);
    grid->Bind(wxEVT_MIDDLE_DOWN, focus);
    grid->Bind(wxEVT_RIGHT_DOWN, focus);
    boldGridFont = grid->GetFont();
    boldGridFont.SetWeight(wxFONTWEIGHT_BOLD);
    pane->Add(grid, 100, wxEXPAND);

    toolsButton = new wxButton(this, kdIdTools, "Tools...");
    pane->Add(toolsButton, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    return pane;
}

wxSizer* eKestrelDeskWindow::createChannelsPane()
{
    auto* pane = new wxBoxSizer(wxVERTICAL);
    pane->Add(new wxStaticText(this, wxID_ANY, "C&hannels"), 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    channelsList = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES);
    channelsList->SetMinSize(wxSize(sx(100), -1));
    addColumns(channelsList, {{"Name", 140, left, true}, {"Value", 140, right, true}, {"Unit", 60, left, true}});
    boldChannelFont = channelsList->GetFont();
    boldChannelFont.SetWeight(wxFONTWEIGHT_BOLD);
    pane->Add(channelsList, 100, wxEXPAND);
    return pane;
}

wxSizer* eKestrelDeskWindow::createRightColumn()
{
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* frames = new wxBoxSizer(wxVERTICAL);
    frames->Add(new wxStaticText(this, wxID_ANY, "All &frames"), 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    auto* statisticsList = new eKDHistogramListCtrl(&statistics->entries(), false, this, kdIdFrameStatistics,
                                                    wxDefaultPosition, wxDefaultSize,
                                                    wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES |
                                                        wxLC_VRULES);
    setupFrameListColumns(statisticsList);
    frameStatistics = statisticsList;
    frameStatistics->SetMinSize(wxSize(sx(470), -1));
    frames->Add(frameStatistics, 100, wxEXPAND);
    column->Add(frames, 5, wxEXPAND);

    auto* traceRow = new wxBoxSizer(wxHORIZONTAL);
    traceRow->AddStretchSpacer();
    // Labels and enabled state come from the trace recorder of the CAN tools.
    traceRow->Add(new wxButton(this, kdIdTraceClear, "Clear"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    traceRow->Add(new wxButton(this, kdIdTraceSave, "Save as..."), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    column->Add(traceRow, 0, wxEXPAND);

    auto* transmit = new wxBoxSizer(wxVERTICAL);
    transmitTools = addHeadingWithTools(this, transmit, "&Transmit",
                                        {{kdIdTransmitStart, "Start (Space)", "vrn_start"},
                                         {kdIdTransmitPause, "Pause (Space)", "vrn_pause"},
                                         {kdIdTransmitAdd, "Add (Insert)", "vrn_add"},
                                         {kdIdTransmitDelete, "Delete (Delete)", "vrn_delete"},
                                         {kdIdTransmitEdit, "Edit (Enter)", "vrn_edit"}});
    auto* entriesList = new eKDHistogramListCtrl(&transmitModel->entries(), true, this, kdIdTransmitList,
                                                 wxDefaultPosition, wxDefaultSize,
                                                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES);
    setupFrameListColumns(entriesList);
    transmitEntriesList = entriesList;
    transmitEntriesList->SetMinSize(wxSize(sx(470), -1));
    transmit->Add(transmitEntriesList, 100, wxEXPAND);
    column->Add(transmit, 2, wxEXPAND);
    return column;
}

wxSizer* eKestrelDeskWindow::createStatusRow()
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    bitRateText = new wxStaticText(this, wxID_ANY, "Bit rate: 500 kbps");
    bitRateText->SetMinSize(wxSize(std::max(sx(90), bitRateText->GetBestSize().x), -1));
    row->Add(bitRateText, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    setBitRateButton = new wxButton(this, kdIdSetBitRate, "Set &bit rate");
    row->Add(setBitRateButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->AddSpacer(sx(100));
    statusText = new wxStaticText(this, wxID_ANY, "Status: OK", wxDefaultPosition, wxSize(sx(270), -1),
                                  wxST_NO_AUTORESIZE);
    row->Add(statusText, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->AddSpacer(sx(360));
    return row;
}

eKestrelDeskWindow::~eKestrelDeskWindow()
{
    if (timer)
        timer->Stop();
    // The frame lists read the models, which go before the child windows do.
    if (frameStatistics)
        frameStatistics->SetItemCount(0);
    if (transmitEntriesList)
        transmitEntriesList->SetItemCount(0);
    delete timer;
    timer = nullptr;
    if (devicesList)
        devicesList->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    if (devicesList)
        devicesList->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
    delete images;
    images = nullptr;
    clearDevices();
    keypadList.keypads.clear();
    clearGrid();
}

wxButton* eKestrelDeskWindow::button(int id) const
{
    for (wxButton* b : deviceButtons)
        if (b->GetId() == id)
            return b;
    if (toolsButton && toolsButton->GetId() == id)
        return toolsButton;
    if (setBitRateButton->GetId() == id)
        return setBitRateButton;
    return nullptr;
}

void eKestrelDeskWindow::onRefresh(wxCommandEvent&)
{
    enumAllDevicesAndKeypads();
    comm.setFilter(0, 0xFFFFFFFFu);
}

void eKestrelDeskWindow::onSetBitRate(wxCommandEvent&) { setSpeed(); }

void eKestrelDeskWindow::onDeviceActivated(wxListEvent& event)
{
    wxString status;
    if (!selectDevice(int(event.GetIndex()), true, true, status, 50) && !status.empty())
        showMessageBox(wxString::Format("Failed to activate device.\n(%s)", status), wxOK | wxCENTRE | wxICON_EXCLAMATION);
    updateTitle();
    comm.setFilter(0, 0xFFFFFFFFu);
}
