#include "ui/candatabase/import_dbc_dialog_base.h"

#include "ui/candatabase/form_parts.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
constexpr int border = 5;
constexpr int textId = 10101;
constexpr int loadId = 10102;
constexpr int clearId = 10103;
constexpr int addUnitId = 10104;
constexpr int allUnitsId = 10105;
constexpr int selectAllId = 10106;
constexpr int selectNoneId = 10107;

} // namespace

wxBEGIN_EVENT_TABLE(eImportDbcDialogBase, wxDialog)
    EVT_CHOICE(wxID_ANY, eImportDbcDialogBase::onCanbusChoice)
    EVT_TEXT(textId, eImportDbcDialogBase::onFilterText)
    EVT_TEXT_ENTER(textId, eImportDbcDialogBase::onFilterEnter)
    EVT_BUTTON(loadId, eImportDbcDialogBase::onLoadUnitMap)
    EVT_BUTTON(clearId, eImportDbcDialogBase::onClearUnitMap)
    EVT_CHECKBOX(wxID_ANY, eImportDbcDialogBase::onShowFrames)
    EVT_CHECKBOX(wxID_ANY, eImportDbcDialogBase::onWarningsOnly)
    EVT_BUTTON(addUnitId, eImportDbcDialogBase::onAddUnit)
    EVT_BUTTON(allUnitsId, eImportDbcDialogBase::onAllUnits)
    EVT_BUTTON(selectAllId, eImportDbcDialogBase::onSelectAll)
    EVT_BUTTON(selectNoneId, eImportDbcDialogBase::onSelectNone)
    EVT_BUTTON(wxID_OK, eImportDbcDialogBase::onOk)
wxEND_EVENT_TABLE()

eImportDbcDialogBase::eImportDbcDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                           const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(formLabel(this, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_name = new wxTextCtrl(this, wxID_ANY, "mob_name");
    m_name->SetMaxLength(16);
    m_name->SetMinSize(wxSize(120, -1));
    nameRow->Add(m_name, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    mainSizer->Add(nameRow, 0, wxEXPAND);
    mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);

    auto* busRow = new wxBoxSizer(wxHORIZONTAL);
    busRow->Add(formLabel(this, "CANbus:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    const wxString buses[] = {"CAN1", "CAN2"};
    m_canbus = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, buses);
    m_canbus->SetMinSize(wxSize(120, -1));
    m_canbus->SetSelection(0);
    busRow->Add(m_canbus, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_version = new wxStaticText(this, wxID_ANY, "v4-kvq");
    busRow->Add(m_version, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    mainSizer->Add(busRow, 0, wxEXPAND);

    auto* mapRow = new wxBoxSizer(wxHORIZONTAL);
    mapRow->Add(formLabel(this, "Unit Mapping file:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_unitMapPath = new wxTextCtrl(this, textId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    m_unitMapPath->Disable();
    mapRow->Add(m_unitMapPath, 1, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_loadUnitMap = new wxButton(this, loadId, "Load...");
    m_clearUnitMap = new wxButton(this, clearId, "Clear...");
    mapRow->Add(m_loadUnitMap, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    mapRow->Add(m_clearUnitMap, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    mainSizer->Add(mapRow, 0, wxEXPAND);
    mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);

    auto* headingRow = new wxBoxSizer(wxHORIZONTAL);
    auto* heading = new wxStaticText(this, wxID_ANY, "Select channels:");
    heading->SetFont(heading->GetFont().Bold());
    headingRow->Add(heading, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    headingRow->AddStretchSpacer(1);
    auto* boxes = new wxBoxSizer(wxVERTICAL);
    m_showFrames = new wxCheckBox(this, wxID_ANY, "&Show frames");
    m_showFrames->SetValue(true);
    m_warningsOnly = new wxCheckBox(this, wxID_ANY, "Show &warnings only");
    boxes->Add(m_showFrames, 0, wxALL, border);
    boxes->Add(m_warningsOnly, 0, wxALL, border);
    headingRow->Add(boxes, 0, wxALIGN_CENTER_VERTICAL);
    mainSizer->Add(headingRow, 0, wxEXPAND);

    auto* filterRow = new wxBoxSizer(wxHORIZONTAL);
    filterRow->Add(new wxStaticText(this, wxID_ANY, "&Filter:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_filter = new wxTextCtrl(this, textId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    filterRow->Add(m_filter, 1, wxALIGN_CENTER_VERTICAL | wxALL, border);
    mainSizer->Add(filterRow, 0, wxEXPAND);

    auto* treeRow = new wxBoxSizer(wxHORIZONTAL);
    // The list of signals is the derived dialog's own tree, added here: no control is made
    // for it that would only be hidden again.
    treeSizer = new wxBoxSizer(wxVERTICAL);
    treeRow->Add(treeSizer, 1, wxEXPAND);
    auto* unitButtons = new wxBoxSizer(wxVERTICAL);
    m_addUnit = new wxButton(this, addUnitId, "Add unit");
    m_allUnits = new wxButton(this, allUnitsId, "All units...");
    unitButtons->Add(m_addUnit, 0, wxEXPAND | wxALL, border);
    unitButtons->AddSpacer(50);
    unitButtons->Add(m_allUnits, 0, wxEXPAND | wxALL, border);
    treeRow->Add(unitButtons, 0, wxEXPAND);
    mainSizer->Add(treeRow, 1, wxEXPAND);

    mainSizer->Add(selectionButtons(this, selectAllId, selectNoneId, m_selectAll, m_selectNone), 0, wxEXPAND);
    mainSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, border);

    mainSizer->Add(okCancelButtons(this, m_ok, m_cancel), 0, wxEXPAND | wxALL, border);

    // Laid out once the list is in place.
    SetSizer(mainSizer);
}

eImportDbcDialogBase::~eImportDbcDialogBase() = default;
