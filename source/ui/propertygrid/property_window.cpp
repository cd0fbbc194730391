/*
 * Runs a modal dialog around one ePropertyGrid and is itself the listener of that grid. Button and
 * key events enter through private handlers that call virtual methods, so a derived dialog changes
 * the behaviour by overriding, without an event table of its own. Rows are added first; runModal
 * then sizes the window from them, fits the name column and blocks until the dialog ends. The
 * calls that alter a single row do nothing for a descriptor that has no row.
 */
#include "ui/propertygrid/property_window.h"

#include "foundation/prompt.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/ui_services.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(ePropertyWindow, wxDialog)
    EVT_BUTTON(wxID_OK, ePropertyWindow::okClicked)
    EVT_BUTTON(wxID_CANCEL, ePropertyWindow::cancelClicked)
    EVT_BUTTON(propertyWindowExtraId, ePropertyWindow::extraClicked)
    EVT_BUTTON(propertyWindowAssignId, ePropertyWindow::assignClicked)
    EVT_KEY_DOWN(ePropertyWindow::keyDown)
wxEND_EVENT_TABLE()

ePropertyWindow::ePropertyWindow(wxWindow* parent, const wxString& title, int mode)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
      buttonsMode(mode)
{
    // The dialog is both parent and listener; as a child window the grid is destroyed with it. The
    // static layout keeps the user from moving the splitter, so runModal places it.
    grid = new ePropertyGrid(this, this, wxPG_STATIC_LAYOUT);
    // Appended past addCategory, so it is in neither of the grid's counts; the extra row in the
    // grid's getPreferredHeight makes room for it.
    grid->Append(new wxPropertyCategory(title, wxPG_LABEL));

    // Buttons a mode lacks stay null, so test assignButton and cancelButton before use.
    if (buttonsMode == 1)
        assignButton = new wxButton(this, propertyWindowAssignId, "Assign");
    okButton = new wxButton(this, wxID_OK, "OK");
    if (buttonsMode != 2)
        cancelButton = new wxButton(this, wxID_CANCEL, "Cancel");
    if (buttonsMode != 2)
        okButton->SetDefault();

    grid->SetCaptionTextColour(wxColour(0, 0, 8));

    gridSizer = new wxBoxSizer(wxHORIZONTAL);
    gridSizer->Add(grid, 7, wxEXPAND);
    buttonSizer = new wxBoxSizer(wxHORIZONTAL);
    if (assignButton)
        buttonSizer->Add(assignButton, 0, wxALL, 5);
    buttonSizer->AddStretchSpacer(1);
    buttonSizer->Add(okButton, 0, wxALL, 5);
    if (cancelButton)
        buttonSizer->Add(cancelButton, 0, wxALL, 5);
    mainSizer = new wxBoxSizer(wxVERTICAL);
    // The button row has proportion 0 and keeps its height; the grid takes all the rest.
    mainSizer->Add(gridSizer, 10, wxEXPAND, 0);
    mainSizer->Add(buttonSizer, 0, wxEXPAND | wxALL, 15);
    SetSizer(mainSizer);
    Layout();
}

ePropertyWindow::~ePropertyWindow() = default;

int ePropertyWindow::getPreferredHeight() { return grid->getPreferredHeight(); }

// In logical pixels; runModal applies the display scale.
int ePropertyWindow::getSplitterPosition() { return 150; }

// Key events do not travel up to parent windows, so the handler is bound to the window and
// everything below it. Controls created later are not covered, and a second call binds the handler
// twice.
void ePropertyWindow::connectKeyEvents(wxWindow* window)
{
    if (!window)
        return;
    window->Bind(wxEVT_KEY_DOWN, &ePropertyWindow::keyDown, this);
    for (wxWindow* child : window->GetChildren())
        connectKeyEvents(child);
}

// The open editor is committed before the dialog ends, so a value still being typed counts. An
// override that does not call this must set accepted itself, or runModal skips its own commit.
void ePropertyWindow::onOk(wxCommandEvent&)
{
    commitEditor();
    accepted = true;
    uiEndModal(*this, wxID_OK);
}

// Restores nothing: edits the grid has already accepted stay in their variables.
void ePropertyWindow::onCancel(wxCommandEvent&) { uiEndModal(*this, wxID_CANCEL); }

// The constructor makes no button with this id; it serves derived dialogs that add one.
void ePropertyWindow::onExtraButton(wxCommandEvent&) {}

void ePropertyWindow::onAssign(wxCommandEvent&) { SetFocus(); }

// Once connectKeyEvents has bound this to the controls, an override that does not call Skip keeps
// the key from them.
void ePropertyWindow::onKeyDown(wxKeyEvent& event) { event.Skip(); }

void ePropertyWindow::onPropertyChanged(ePropertyDescriptor*) {}

// Add the rows before this call, since both the height and the name column are worked out from
// them.
int ePropertyWindow::runModal(int width, int splitterPosition)
{
    // Each run reports only its own OK.
    accepted = false;
    SetClientSize(int(width * uiDpiScaleX()), getPreferredHeight());
    Layout();
    if (splitterPosition < 0)
        splitterPosition = getSplitterPosition();
    // Names longer than the design allows push the values right, and the window grows by as
    // much, so the values keep their designed width.
    const int design = int(splitterPosition * uiDpiScaleX());
    const int fitted = fitNameColumn(*grid, design);
    // At scale 1 with width 400 and design 150, a fitted position of 190 gives a window of 440,
    // and the values keep 440 - 190 = 250, as in 400 - 150.
    if (fitted > design) {
        SetClientSize(int(width * uiDpiScaleX()) + fitted - design, getPreferredHeight());
        Layout();
        // The change of width can move the splitter, so it is set again.
        grid->SetSplitterPosition(fitted);
    }
    Centre(wxBOTH);
    const int result = thePrompt().showModal(*this, "ePropertyWindow");
    // Repeated for OK only; with no edit pending it changes nothing.
    if (accepted)
        commitEditor();
    return result;
}

void ePropertyWindow::addProperty(ePropertyDescriptor* descriptor, const wxColour& cellColour)
{
    grid->addProperty(descriptor, cellColour);
}

void ePropertyWindow::addCategory(const wxString& label) { grid->addCategory(label); }

// Child rows follow their parent. A hidden row still counts in the preferred height.
void ePropertyWindow::showProperty(ePropertyDescriptor* descriptor, bool show)
{
    if (descriptor->property)
        grid->HideProperty(descriptor->property, !show, wxPG_RECURSE);
}

void ePropertyWindow::enableProperty(ePropertyDescriptor* descriptor, bool enable)
{
    if (descriptor->property)
        grid->EnableProperty(descriptor->property, enable);
}

void ePropertyWindow::setPropertyText(ePropertyDescriptor* descriptor) { grid->setPropertyText(descriptor); }

// Changes only the row: the descriptor keeps its own limits, so a row built from it again starts
// with those.
void ePropertyWindow::setPropertyLimits(ePropertyDescriptor* descriptor, float minimum, float maximum)
{
    if (!descriptor->property)
        return;
    grid->SetPropertyAttribute(descriptor->property, wxPG_ATTR_MIN, double(minimum));
    grid->SetPropertyAttribute(descriptor->property, wxPG_ATTR_MAX, double(maximum));
}

// Passes long where the float version passes double, matching the attribute types createRow sets
// for each kind.
void ePropertyWindow::setPropertyIntLimits(ePropertyDescriptor* descriptor, int32_t minimum, int32_t maximum)
{
    if (!descriptor->property)
        return;
    grid->SetPropertyAttribute(descriptor->property, wxPG_ATTR_MIN, long(minimum));
    grid->SetPropertyAttribute(descriptor->property, wxPG_ATTR_MAX, long(maximum));
}

// The name column is not refitted here; a longer label is taken into account at the next runModal.
void ePropertyWindow::setPropertyLabel(ePropertyDescriptor* descriptor, const wxString& label)
{
    if (descriptor->property)
        grid->SetPropertyLabel(descriptor->property, label);
}

void ePropertyWindow::clearProperties() { grid->clearProperties(); }

// A pending edit goes through the grid's onGridChanged like any other, so the variable is written
// and the listener called before this returns.
void ePropertyWindow::commitEditor() { grid->CommitChangesFromEditor(); }
