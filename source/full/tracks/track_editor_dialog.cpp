/*
 * Builds the track editor's window and turns its list, property grid and context menu into changes
 * on the shared track model. The base class lays out the controls and binds their events to
 * virtual handlers; the derived dialog fills them and reacts. A click on a row goes through
 * selectRow, which notes the selected section or sector in the model, and later edits and menu
 * commands act on that noted section. After a change the list is built anew, because numbers,
 * names, colours and header positions can all shift. A selection equal to the section or sector
 * count means "none".
 */
#include "full/tracks/track_editor_dialog.h"

#include "ui/ui_services.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {

// Moves each channel halfway to 255, so a sector header gets a paler shade of its sector's colour:
// 100 becomes (100 + 255) / 2 = 177. The sum is computed as int and cannot overflow a byte before
// it is halved.
wxColour lightened(const wxColour& c)
{
    return wxColour(uint8_t((c.Red() + 255) / 2), uint8_t((c.Green() + 255) / 2), uint8_t((c.Blue() + 255) / 2));
}

// The number after a row's leading "S" (headers) or the whole number (sections); -1 if none.
long rowNumber(const wxString& text)
{
    long value = -1;
    // "S3" gives 3 and "12" gives 12. A bare "S" leaves an empty text, which ToLong rejects, so
    // the caller gets -1.
    const wxString digits = text.StartsWith("S") ? text.Mid(1) : text;
    if (!digits.ToLong(&value))
        return -1;
    return value;
}

} // namespace

eTrackEditorDialogBase::eTrackEditorDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    SetSizeHints(wxSize(400, 437), wxDefaultSize);
    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    main->SetMinSize(wxSize(400, 300));
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    sectionList = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(200, 420),
                                 wxLC_REPORT | wxLC_HRULES | wxLC_VRULES, wxDefaultValidator, "listCtrl");
    row->Add(sectionList, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    propertyGrid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxSize(190, -1), wxPG_DEFAULT_STYLE,
                                      "wxPropertyGrid");
    column->Add(propertyGrid, 10, wxEXPAND | wxALL, 5);
    column->Add(0, 0, 20);
    buttons = new wxStdDialogButtonSizer();
    okButton = new wxButton(this, trackEditorOkId, "OK");
    // The button sizer recognises its buttons by the stock ids only. Each button therefore carries
    // wxID_OK or wxID_CANCEL while it is added and arranged, and gets its own id back after
    // Realize.
    okButton->SetId(wxID_OK);
    buttons->AddButton(okButton);
    cancelButton = new wxButton(this, trackEditorCancelId, "Cancel");
    cancelButton->SetId(wxID_CANCEL);
    buttons->AddButton(cancelButton);
    buttons->Realize();
    okButton->SetId(trackEditorOkId);
    cancelButton->SetId(trackEditorCancelId);
    // With the buttons' own ids the dialog no longer finds them by default. Naming them here keeps
    // Escape and the close box leading to onCancel, which restores the model.
    SetEscapeId(trackEditorCancelId);
    SetAffirmativeId(trackEditorOkId);
    column->Add(buttons, 0, wxEXPAND | wxALL, 5);
    row->Add(column, 0, wxEXPAND | wxALL, 10);
    main->Add(row, 1, wxEXPAND | wxALL, 5);
    SetSizer(main);
    // The list and the grid at their initial widths need more than 400 pixels: grow to them.
    const wxSize best = GetBestSize();
    // The minimum is raised before the size is read and grown, so GetMinSize below already returns
    // the larger limit.
    SetSizeHints(wxSize(std::max(400, best.x), std::max(437, best.y)), wxDefaultSize);
    wxSize grown = GetSize();
    grown.IncTo(GetMinSize());
    SetSize(grown);
    Layout();
    Centre(wxBOTH);

    // The handlers are virtual, so these bindings made in the base constructor reach the derived
    // dialog's overrides once it is constructed.
    sectionList->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &eTrackEditorDialogBase::onListRightClick, this);
    sectionList->Bind(wxEVT_LIST_ITEM_SELECTED, &eTrackEditorDialogBase::onListItemSelected, this);
    propertyGrid->Bind(wxEVT_PG_CHANGED, &eTrackEditorDialogBase::onPropertyChanged, this);
    propertyGrid->Bind(wxEVT_PG_CHANGING, &eTrackEditorDialogBase::onPropertyChanging, this);
    cancelButton->Bind(wxEVT_BUTTON, &eTrackEditorDialogBase::onCancel, this);
    okButton->Bind(wxEVT_BUTTON, &eTrackEditorDialogBase::onOk, this);
}

eTrackEditorDialogBase::~eTrackEditorDialogBase() = default;

void eTrackEditorDialogBase::onPropertyChanged(wxPropertyGridEvent& event)
{
    event.Skip();
}

void eTrackEditorDialogBase::onPropertyChanging(wxPropertyGridEvent& event)
{
    event.Skip();
}

eTrackEditorDlg::eTrackEditorDlg(wxWindow* parent)
    : eTrackEditorDialogBase(parent, wxID_ANY, "Track editor", wxDefaultPosition, wxSize(400, 505),
                             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER)
{
    // The context menu is popped up on the list, so its commands arrive there and not at the
    // dialog's own controls.
    sectionList->Bind(wxEVT_MENU, &eTrackEditorDlg::onMenuCommand, this);
    fillSectionList();
    showSection(0);
    // The copy for Cancel is taken before the user can change anything. It must stay ahead of any
    // edit made through this dialog.
    savedModel.copyFrom(theTrackModel());
}

eTrackEditorDlg::~eTrackEditorDlg()
{
    savedModel.releaseLists();
}

void eTrackEditorDlg::fillSectionList()
{
    const eTrackModel& track = theTrackModel();
    // Painting is held back until Thaw, so the emptied and half-filled list is not seen.
    sectionList->Freeze();
    // ClearAll drops the columns as well as the rows, which is why the columns are inserted on
    // each fill.
    sectionList->ClearAll();
    sectionList->InsertColumn(indexColumn, "Idx", wxLIST_FORMAT_LEFT, 30);
    sectionList->InsertColumn(nameColumn, "Section", wxLIST_FORMAT_LEFT, 70);
    sectionList->InsertColumn(lengthColumn, "Length (m)", wxLIST_FORMAT_RIGHT, 75);
    // Straights and turns are counted apart, and left and right turns share one count: straight,
    // right, left, straight reads Straight 1, Turn 1, Turn 2, Straight 2.
    int straights = 0, turns = 0;
    for (int32_t i = 0; i < track.sectionCount(); ++i) {
        const eTrackSection& s = track.sections[size_t(i)];
        // The shown number is the section index plus one. selectRow reads it back from the cell,
        // since the row itself no longer equals the index once sector headers are in the list.
        const long row = sectionList->InsertItem(i, wxString::Format("%d", i + 1));
        const bool turn = s.kind != eSectionKind::straight;
        sectionList->SetItem(row, nameColumn,
                             turn ? wxString::Format("Turn %d", ++turns) : wxString::Format("Straight %d", ++straights));
        sectionList->SetItem(row, lengthColumn, wxString::Format("%.2f", s.length));
        sectionList->SetItemBackgroundColour(row, eTrackModel::sectionKindColour(s.kind));
    }
    // Headers go in only after all sections are listed, because their rows are computed from the
    // section order.
    if (track.sectorCount() > 0)
        insertSectorRows();
    // currentRow is a list row, not a section index. After a removal it may lie past the end, and
    // then no row is selected.
    if (currentRow >= 0 && currentRow < sectionList->GetItemCount()) {
        sectionList->SetItemState(currentRow, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                  wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    fitColumns();
    sectionList->Thaw();
}

void eTrackEditorDlg::fitColumns()
{
    // Fixed widths cut "Length (m)" and the longer names, the more so at larger DPI: each
    // column holds its header and its widest text (the sector rows' bold font included).
    const float scale = uiDpiScaleX();
    const int padding = int(16 * scale);
    // Least widths at 100 % scaling. At 1.5 they become 45, 105 and 112 pixels, and the padding
    // 24.
    const int fixed[] = {30, 70, 75};
    int total = 0;
    // The second condition keeps the index inside the three entries of the width table.
    for (int column = 0; column < sectionList->GetColumnCount() && column < 3; ++column) {
        wxListItem header;
        header.SetMask(wxLIST_MASK_TEXT);
        sectionList->GetColumn(column, header);
        int width = std::max(int(float(fixed[column]) * scale), sectionList->GetTextExtent(header.GetText()).x + padding);
        for (long row = 0; row < sectionList->GetItemCount(); ++row) {
            // Only sector headers are given a font of their own. For a row without one the null
            // pointer makes the list measure with its current font.
            const wxFont font = sectionList->GetItemFont(row);
            int w = 0, h = 0;
            sectionList->GetTextExtent(sectionList->GetItemText(row, column), &w, &h, nullptr, nullptr,
                                       font.IsOk() ? &font : nullptr);
            width = std::max(width, w + padding);
        }
        sectionList->SetColumnWidth(column, width);
        total += width;
    }
    // The list shows its columns whole beside a vertical scroll bar.
    const int wanted = total + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, sectionList) + int(8 * scale);
    // The list's minimum only ever grows here. Shorter texts on a later fill leave the dialog at
    // the size it has reached.
    if (sectionList->GetMinSize().x < wanted) {
        sectionList->SetMinSize(wxSize(wanted, sectionList->GetMinSize().y));
        const wxSize best = GetBestSize();
        SetSizeHints(wxSize(std::max(GetMinSize().x, best.x), std::max(GetMinSize().y, best.y)), wxDefaultSize);
        wxSize grown = GetSize();
        grown.IncTo(GetMinSize());
        SetSize(grown);
        Layout();
    }
}

void eTrackEditorDlg::insertSectorRows()
{
    const eTrackModel& track = theTrackModel();
    wxFont font(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, true);
    for (int32_t f = 0; f < track.sectorCount(); ++f) {
        // sectorEnds holds the last section of each sector, so the next sector starts one after
        // it. Each header already inserted pushes the sections down by one, hence the added f.
        // With ends 2 and 6, sector 1 gets row 0 and sector 2 gets row 3 + 1 = 4, right above
        // section index 3. This holds only while sectors are handled in ascending order.
        const int32_t firstSection = f == 0 ? 0 : int32_t(track.sectorEnds[size_t(f) - 1]) + 1;
        const long row = firstSection + f;
        // A row equal to the item count is still valid and appends; anything beyond would leave a
        // gap.
        if (row > sectionList->GetItemCount())
            break;
        sectionList->InsertItem(row, wxGetTranslation("S") + wxString::Format("%i", f + 1));
        sectionList->SetItem(row, nameColumn, wxGetTranslation("Sector ") + wxString::Format("%i", f + 1));
        sectionList->SetItem(row, lengthColumn, wxString::Format("%.2f", track.getSectorLength(f)));
        sectionList->SetItemBackgroundColour(row, lightened(track.getSectorColour(f)));
        sectionList->SetItemFont(row, font);
    }
}

void eTrackEditorDlg::showSection(int32_t section)
{
    eTrackModel& track = theTrackModel();
    // The grid is emptied before the range check, so an invalid section shows no properties and
    // leaves the model's selection as it was.
    propertyGrid->Clear();
    if (section < 0 || section >= track.sectionCount())
        return;
    const eTrackSection& s = track.sections[size_t(section)];
    propertyGrid->Append(new wxPropertyCategory("Segment"));
    wxArrayString labels;
    labels.Add("Straight");
    labels.Add("Turn right");
    labels.Add("Turn left");
    // These values are the numbers of eSectionKind: the current kind picks the entry, and
    // onPropertyChanged casts the chosen value back. Labels and values must keep the same order.
    wxArrayInt values;
    values.Add(0);
    values.Add(1);
    values.Add(2);
    // wxPG_LABEL makes the label the property's name as well. The change handlers compare with
    // "Type" and "Length", so renaming a label here means changing them too.
    propertyGrid->Append(new wxEnumProperty("Type", wxPG_LABEL, labels, values, int(s.kind)));
    wxPGProperty* length = propertyGrid->Append(new wxFloatProperty("Length", wxPG_LABEL, s.length));
    length->SetAttribute(wxPG_FLOAT_PRECISION, 2);
    // From here on, property edits and menu commands apply to this section.
    track.selectedSection = section;
    if (currentRow >= 0 && currentRow < sectionList->GetItemCount())
        sectionList->SetItemState(currentRow, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                  wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void eTrackEditorDlg::selectRow(int row)
{
    eTrackModel& track = theTrackModel();
    currentRow = row;
    const wxString text = sectionList->GetItemText(row, indexColumn);
    const long number = rowNumber(text);
    // For a header such as "S2" the sector index becomes 1 and the section becomes "none", so
    // runCommand and onPropertyChanged return without acting. The property grid is disabled too,
    // as a sector has no type or length to edit.
    if (text.StartsWith("S")) {
        propertyGrid->Enable(false);
        track.selectedSection = track.sectionCount();
        track.selectedSector = number > 0 ? int32_t(number - 1) : track.sectorCount();
        return;
    }
    propertyGrid->Enable(true);
    // Row "5" shows section index 4. The sector selection is then set to "none", so a section and
    // a sector are not selected together.
    if (number > 0)
        showSection(int32_t(number - 1));
    track.selectedSector = track.sectorCount();
}

eTrackEditorDlg::eMenuState eTrackEditorDlg::menuStateForRow(int row) const
{
    const eTrackModel& track = theTrackModel();
    if (sectionList->GetItemText(row, indexColumn).StartsWith("S"))
        return {false, false, false, false, false, false};
    // The values follow the field order of eMenuState. The last remaining section and the last
    // remaining sector cannot be removed; the other entries are open for any section row.
    return {track.sectionCount() > 1, true, true, track.sectorCount() > 1, true, true};
}

void eTrackEditorDlg::onListItemSelected(wxListEvent& event)
{
    selectRow(int(event.GetIndex()));
}

void eTrackEditorDlg::onListRightClick(wxListEvent& event)
{
    currentRow = int(event.GetIndex());
    const eMenuState state = menuStateForRow(currentRow);
    // A local menu is enough, because PopupMenu returns only after the menu has closed.
    wxMenu menu;
    menu.Append(wxID_REMOVE, "Remove segment")->Enable(state.removeSegment);
    menu.Append(trackSplitSegmentId, "Split segment")->Enable(state.splitSegment);
    menu.AppendSeparator();
    menu.Append(trackSplitSectorId, "Split sector")->Enable(state.splitSector);
    menu.Append(trackRemoveSectorId, "Remove sector")->Enable(state.removeSector);
    menu.Append(trackMoveSectorEndId, "Move current sector end")->Enable(state.moveEnd);
    menu.Append(trackMoveSectorStartId, "Move current sector start")->Enable(state.moveStart);
    sectionList->PopupMenu(&menu);
}

void eTrackEditorDlg::runCommand(int id)
{
    eTrackModel& track = theTrackModel();
    const int32_t section = track.selectedSection;
    // The selection may be "none" (the section count) after a header row: nothing to act on.
    if (section < 0 || section >= track.sectionCount())
        return;
    // The sector commands take the selected section as the place to act on. Only removal needs a
    // sector index and looks it up from the section first.
    switch (id) {
    case wxID_REMOVE: track.removeSection(section); break;
    case trackSplitSegmentId: track.splitSection(section); break;
    case trackSplitSectorId: track.addSectorEnd(section); break;
    case trackRemoveSectorId: track.removeSectorEnd(track.getSectorOfSection(section)); break;
    case trackMoveSectorEndId: track.setSectorEnd(section); break;
    case trackMoveSectorStartId: track.setSectorStart(section); break;
    default: return;
    }
    fillSectionList();
}

void eTrackEditorDlg::onMenuCommand(wxCommandEvent& event)
{
    runCommand(event.GetId());
}

void eTrackEditorDlg::onPropertyChanging(wxPropertyGridEvent& event)
{
    // 19.99 is refused and 20 accepted. A veto keeps the old value, so onPropertyChanged does not
    // run for it.
    if (event.GetPropertyName() == "Length" && event.GetValue().GetDouble() < 20.0)
        event.Veto();
}

void eTrackEditorDlg::onPropertyChanged(wxPropertyGridEvent& event)
{
    eTrackModel& track = theTrackModel();
    const int32_t section = track.selectedSection;
    if (section < 0 || section >= track.sectionCount())
        return;
    if (event.GetPropertyName() == "Length") {
        track.setSectionLength(section, event.GetProperty()->GetValue().GetDouble());
    } else if (event.GetPropertyName() == "Type") {
        const long kind = event.GetProperty()->GetValue().GetLong();
        if (kind < 0 || kind > 2)
            return;
        track.sections[size_t(section)].kind = eSectionKind(kind);
    } else {
        return;
    }
    // One change can alter many rows: turning Straight 1 into a turn makes the former Straight 2
    // the new Straight 1 and raises the later turn numbers.
    fillSectionList();
}

void eTrackEditorDlg::onCancel(wxCommandEvent&)
{
    // Edits were written straight to the shared model, so Cancel has to copy the saved state back,
    // while OK has nothing left to store.
    theTrackModel().copyFrom(savedModel);
    finish();
}

void eTrackEditorDlg::onOk(wxCommandEvent&)
{
    finish();
}

void eTrackEditorDlg::finish()
{
    // Both buttons end with 0, so the result does not tell them apart. eTrackWindow::editTrack
    // rebuilds the lap table in either case.
    uiEndModal(*this, 0);
}
