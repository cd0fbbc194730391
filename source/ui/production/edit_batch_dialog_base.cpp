/*
 * Builds the controls of three production dialogs in code: one for a batch with its deliveries,
 * one for a series and one for a revision. Each constructor fills a two-column grid of labels and
 * fields, hands it to the shared finish function for the comment box and buttons, and then binds
 * events to its own handler methods. The controls are kept in members, so that other code can fill
 * and read them; nothing is loaded, checked or stored here.
 */
#include "ui/production/edit_batch_dialog_base.h"

#include "foundation/dialog_sizing.h"

#include <wx/sizer.h>
#include <wx/statline.h>

#include <algorithm>

namespace {

// Wide literals keep the Polish letters intact; a narrow one would be converted by the current
// locale's encoding.
const wchar_t* const ownProduction = L"(słowo BRAK dla produkcji w ZENTRAVOL)";
const wchar_t* const lockedNote = L"(nie można zmienić, bo wyprodukowano już urządzenia)";

// The width is given before DPI scaling; without one the label takes its natural size. The first
// column is as wide as its widest label, so one label with a width sets a minimum for all rows.
wxStaticText* rowLabel(wxWindow* parent, const wxString& text, int width = -1)
{
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition,
                            width > 0 ? wxSize(scaleByDpi(width), -1) : wxDefaultSize, wxALIGN_RIGHT);
}

wxSizerFlags labelFlags() { return wxSizerFlags().Right().CentreVertical().Border(wxALL, 5); }
wxSizerFlags fieldFlags() { return wxSizerFlags().CentreVertical().Border(wxALL, 5); }

// The separator, the comment row and the OK/Cancel buttons every form ends with.
wxTextCtrl* finish(wxDialog* dialog, wxFlexGridSizer* grid, wxBoxSizer* top, const wxString& commentLabel)
{
    top->Add(grid, wxSizerFlags().Expand());
    top->Add(new wxStaticLine(dialog), wxSizerFlags().Expand().Border(wxALL, 5));
    auto* commentRow = new wxBoxSizer(wxHORIZONTAL);
    commentRow->Add(rowLabel(dialog, commentLabel), wxSizerFlags().Top().Border(wxALL, 5));
    auto* comment = new wxTextCtrl(dialog, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                   wxSize(-1, scaleByDpi(200)), wxTE_MULTILINE);
    commentRow->Add(comment, wxSizerFlags(1).Expand().Border(wxALL, 5));
    // This is the only row with a proportion, so the comment box takes all extra height when the
    // dialog is enlarged.
    top->Add(commentRow, wxSizerFlags(1).Expand());
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(dialog, wxID_OK));
    buttons->AddButton(new wxButton(dialog, wxID_CANCEL));
    // Realize puts the buttons in the platform's usual order; without it they would not be laid
    // out.
    buttons->Realize();
    top->Add(buttons, wxSizerFlags().Expand().Border(wxALL, 5));
    // Gives the sizer to the dialog, shrinks or grows the dialog to fit and makes that its minimum
    // size, so the size passed to the constructor does not last.
    dialog->SetSizerAndFit(top);
    dialog->Layout();
    // Centring needs the final size and therefore follows the fit; it also replaces the position
    // passed to the constructor.
    dialog->Centre(wxBOTH);
    return comment;
}

}  // namespace

eEditBatchDialogBase::eEditBatchDialogBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                           const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Cells are filled from left to right, two per row, so each row must add exactly two items.
    // Fields made of several controls are packed into one sizer first; a stray item would shift
    // all later labels and fields.
    auto* grid = new wxFlexGridSizer(2);
    grid->AddGrowableCol(1);

    grid->Add(rowLabel(this, "Numer &ZP:", 100), labelFlags());
    auto* orderRow = new wxBoxSizer(wxHORIZONTAL);
    orderNumber = new wxTextCtrl(this, wxID_ANY, "####");
    orderRow->Add(orderNumber, fieldFlags());
    orderRow->Add(new wxStaticText(this, wxID_ANY, "/"), fieldFlags());
    orderYear = new wxTextCtrl(this, wxID_ANY, "2017");
    orderRow->Add(orderYear, fieldFlags());
    orderRow->Add(new wxStaticText(this, wxID_ANY, ownProduction), fieldFlags());
    grid->Add(orderRow);

    grid->Add(rowLabel(this, "&Liczba sztuk:", 100), labelFlags());
    // The control itself limits the quantity to 0 to 999; the series dialog allows up to 9999.
    quantity = new wxSpinCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 999, 0);
    // 100 wide, unless the toolkit's spin buttons need more.
    quantity->SetMinSize(wxSize(std::max(scaleByDpi(100), quantity->GetBestSize().x), -1));
    grid->Add(quantity, fieldFlags());

    grid->Add(rowLabel(this, "&Produkt:"), labelFlags());
    auto* productRow = new wxBoxSizer(wxHORIZONTAL);
    product = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(scaleByDpi(250), -1));
    product->Append("ZP 0001/2017 - Kestrel");
    product->Append("<NOWA>");
    // Selecting from code sends no choice event, so onProductChoice does not run for this initial
    // entry.
    product->SetSelection(0);
    productRow->Add(product, fieldFlags());
    // Created visible, like the notes in the other two dialogs; code that leaves the field
    // editable has to hide it.
    productLocked = new wxStaticText(this, wxID_ANY, lockedNote);
    productRow->Add(productLocked, fieldFlags());
    grid->Add(productRow);

    // Aligned to the top instead of the centre, because the list beside it is much taller than one
    // line.
    grid->Add(rowLabel(this, "&Dostawy:"), wxSizerFlags().Right().Top().Border(wxALL, 5));
    auto* deliveryRow = new wxBoxSizer(wxHORIZONTAL);
    deliveries = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(scaleByDpi(250), scaleByDpi(120)), wxLC_REPORT);
    deliveryRow->Add(deliveries, wxSizerFlags(1).Expand().Border(wxALL, 5));
    auto* deliveryButtons = new wxBoxSizer(wxVERTICAL);
    newDelivery = new wxButton(this, wxID_NEW, "&Nowa");
    editDelivery = new wxButton(this, wxID_EDIT, "&Edycja");
    deleteDelivery = new wxButton(this, wxID_DELETE, L"&Usuń");
    for (wxButton* b : {newDelivery, editDelivery, deleteDelivery})
        deliveryButtons->Add(b, wxSizerFlags().Expand().Border(wxALL, 3));
    deliveryRow->Add(deliveryButtons);
    grid->Add(deliveryRow, wxSizerFlags().Expand());

    comment = finish(this, grid, top, "&Komentarz:");

    // Bound without an id, so a choice event from any child that reaches the dialog arrives here;
    // product is the only such control created. The same holds for the two list events and
    // deliveries.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { onProductChoice(e); });
    Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) { onDeliveryActivated(e); });
    Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& e) { onDeliveryKey(e); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onNew(e); }, wxID_NEW);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onEdit(e); }, wxID_EDIT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onDelete(e); }, wxID_DELETE);
    // Escape ends up here too, as wxDialog turns it into a click on the Cancel button.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onCancel(e); }, wxID_CANCEL);
    // A bound handler runs before wxDialog's own treatment of the button, so OK closes the dialog
    // only if onOk ends it or skips the event.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onOk(e); }, wxID_OK);
}

// Built like the batch dialog but without deliveries. Only OK is bound; Cancel keeps wxDialog's
// standard behaviour and closes the dialog.
eEditSeriesDialogBase::eEditSeriesDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                             const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2);
    grid->AddGrowableCol(1);

    grid->Add(rowLabel(this, "Numer serii:"), labelFlags());
    auto* numberRow = new wxBoxSizer(wxHORIZONTAL);
    seriesNumber = new wxTextCtrl(this, wxID_ANY, "###");
    numberRow->Add(seriesNumber, fieldFlags());
    numberRow->Add(new wxStaticText(this, wxID_ANY, "/"), fieldFlags());
    seriesYear = new wxTextCtrl(this, wxID_ANY, "2017");
    numberRow->Add(seriesYear, fieldFlags());
    numberRow->Add(new wxStaticText(this, wxID_ANY, ownProduction), fieldFlags());
    grid->Add(numberRow);

    grid->Add(rowLabel(this, "Liczba sztuk:"), labelFlags());
    quantity = new wxSpinCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 9999, 0);
    grid->Add(quantity, fieldFlags());

    grid->Add(rowLabel(this, "Design:"), labelFlags());
    design = new wxTextCtrl(this, 1000, wxEmptyString, wxDefaultPosition, wxSize(scaleByDpi(200), -1));
    grid->Add(design, fieldFlags());

    grid->Add(rowLabel(this, "Rewizja:", 100), labelFlags());
    auto* revisionRow = new wxBoxSizer(wxHORIZONTAL);
    // Starts without entries, so GetSelection returns wxNOT_FOUND until the list has been filled
    // and an entry selected.
    revision = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(scaleByDpi(150), -1));
    revisionRow->Add(revision, fieldFlags());
    revisionLocked = new wxStaticText(this, wxID_ANY, lockedNote);
    revisionRow->Add(revisionLocked, fieldFlags());
    grid->Add(revisionRow);

    comment = finish(this, grid, top, "Komentarz:");
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onOk(e); }, wxID_OK);
}

// Here the design is picked from a list, while the series dialog has a text box for it. Name and
// design each have their own locked note, so they can be shown or hidden separately.
eEditRevisionDialogBase::eEditRevisionDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2);
    grid->AddGrowableCol(1);

    grid->Add(rowLabel(this, "Nazwa:"), labelFlags());
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    // The prefix is a fixed label outside the text box, so the value of name does not contain it.
    nameRow->Add(new wxStaticText(this, wxID_ANY, "Rev."), fieldFlags());
    name = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
    nameRow->Add(name, fieldFlags());
    nameLocked = new wxStaticText(this, wxID_ANY, lockedNote);
    nameRow->Add(nameLocked, fieldFlags());
    grid->Add(nameRow);

    grid->Add(rowLabel(this, "Design:"), labelFlags());
    auto* designRow = new wxBoxSizer(wxHORIZONTAL);
    design = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(scaleByDpi(150), -1));
    designRow->Add(design, fieldFlags());
    designLocked = new wxStaticText(this, wxID_ANY, lockedNote);
    designRow->Add(designLocked, fieldFlags());
    grid->Add(designRow);

    // Fills the label cell of this row; without it the check box would land in the label column.
    grid->AddSpacer(0);
    // The alignment flag puts the text to the left of the box, in line with the labels of the
    // other rows.
    produced = new wxCheckBox(this, wxID_ANY, "Produkowana: ", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    produced->SetValue(true);
    grid->Add(produced, fieldFlags());

    comment = finish(this, grid, top, "Komentarz:");
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onOk(e); }, wxID_OK);
}
