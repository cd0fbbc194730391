/*
 * Lists template files as preview pictures and hands back the path of the one picked. The
 * constructor sizes the window and fills the list; each file that yields a picture adds one row
 * and one path, so a row number also indexes the paths. Selecting a row stores its path and
 * enables OK, and activating a row does the same and then accepts.
 */
#include "ui/dashboard/template_browser_dialog.h"

#include "model/dashboard/page_templates.h"
#include "model/dashboard/preview_picture.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/element_toolbar.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/xml/xml.h>

eDashboardTemplateBrowserDialog::eDashboardTemplateBrowserDialog(wxWindow* parent, const wxString& folder,
                                                                 const wxString& extension)
    : eDashboardTemplateBrowserDialogBase(parent)
{
    SetIcon(theIconRegistry.getIcon("dash_page"));
    SetMinSize(wxSize(500, 350));
    setSizeWithinWorkArea(this, 1200, 800);
    Centre();
    okButton->SetDefault();
    // Stays off until onItemSelected has run.
    okButton->Enable(false);
    fillList(folder, extension);
    Layout();
}

eDashboardTemplateBrowserDialog::~eDashboardTemplateBrowserDialog()
{
    // The list does not own the image list and outlives this destructor's body, since child
    // windows go in the base destructor. Detach first, then delete.
    list->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
    list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    delete pictures;
}

void eDashboardTemplateBrowserDialog::fillList(const wxString& folder, const wxString& extension)
{
    // An icon view has no columns: the pictures and their names are all it shows.
    pictures = new wxImageList(400, 240, false);
    list->SetImageList(pictures, wxIMAGE_LIST_NORMAL);
    list->SetImageList(pictures, wxIMAGE_LIST_SMALL);
    for (const wxString& path : findTemplateFiles(folder, extension)) {
        wxXmlDocument doc;
        if (!parametersFile::load(path, doc)) {
            thePrompt().messageBox(wxString::Format("Failed to load xml file '%s'", path), productTitle,
                                   wxOK | wxICON_ERROR, this);
            // A skipped file adds neither row nor path. If the second of three files fails, the
            // third becomes row 1 and files[1].
            continue;
        }
        if (doc.GetRoot()->GetName() != "element") {
            thePrompt().messageBox("'element' node not found", productTitle, wxOK | wxICON_ERROR, this);
            continue;
        }
        const wxImage picture = readTemplatePreview(doc.GetRoot());
        if (!picture.IsOk())
            continue;
        // An image list holds pictures of one size, so others are scaled to 400 x 240 without
        // keeping their proportions: 200 x 200 is stretched to twice its width.
        const wxImage fitted = picture.GetWidth() == 400 && picture.GetHeight() == 240 ? picture
                                                                                       : picture.Scale(400, 240);
        const int image = pictures->Add(wxBitmap(fitted));
        files.push_back(path);
        list->InsertItem(list->GetItemCount(), wxFileName(path).GetFullName(), image);
    }
}

void eDashboardTemplateBrowserDialog::onItemSelected(wxListEvent& event)
{
    const long i = event.GetIndex();
    okButton->Enable(true);
    if (i >= 0 && size_t(i) < files.size())
        chosen = files[size_t(i)];
}

void eDashboardTemplateBrowserDialog::onItemActivated(wxListEvent& event)
{
    onItemSelected(event);
    // Runs the OK handler directly, after onItemSelected has stored the path it is to return.
    wxCommandEvent ok(wxEVT_BUTTON, idOk);
    onOkClicked(ok);
}

void eDashboardTemplateBrowserDialog::onOkClicked(wxCommandEvent&)
{
    if (list->GetSelectedItemCount() > 0 || !chosen.empty()) {
        // EndModal is valid only for a dialog run modally; shown modeless, it stores the result
        // and hides instead.
        if (IsModal()) {
            EndModal(wxID_OK);
        } else {
            SetReturnCode(wxID_OK);
            Hide();
        }
        return;
    }
    thePrompt().messageBox("Please select image.", productTitle, wxOK | wxICON_INFORMATION, this);
}
