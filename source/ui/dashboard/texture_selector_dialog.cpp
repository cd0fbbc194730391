/*
 * Lets the user pick a texture or icon by id, and add, replace or delete the custom ones in the
 * user bank. The model turns the built-in tables and the bank into entries; fillList shows the ids
 * that pass the radio filter, and rowIds maps rows back to ids. Selection updates currentId, the
 * preview and the details. A bank change goes to the working image first, then to the emulator and
 * sendUserBank, after which entries and list are rebuilt. runTextureSelector wraps this up and
 * returns the outcome.
 */
#include "ui/dashboard/texture_selector_dialog.h"

#include "model/memorymap/memory_map.h"
#include "model/memorymap/texture_bank.h"
#include "model/memorymap/texture_bank_transfer.h"
#include "model/memorymap/texture_formats.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "foundation/build_settings.h"
#include "foundation/dialog_sizing.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/dashboard/edit_texture_dialog.h"
#include "ui/emulator/ft812_state.h"
#include "ui/ui_services.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <zlib.h>

#include <algorithm>

// The filter last clicked, kept as a radio button id so that the next dialog opens with it.
int g_textureSelectorChoice = showBothId;

namespace {

// Edge of the list's pictures; the image list takes one size only, so each picture is brought to
// it before being added.
constexpr int thumbnailSize = 70;

// The supervisor-mode guard of the bank's changes.
bool supervisorAllows(wxWindow* parent)
{
    // Only custom solution builds are restricted; elsewhere the change goes ahead without a
    // message.
    if (!isCustomSolutionBuild() || supervisorMode)
        return true;
    thePrompt().messageBox("This operation requires SUPERVISOR mode.", productTitle, wxOK | wxICON_WARNING, parent);
    return false;
}

// Null when the page kind has no adapter, when the adapter is of another type, or when it is not
// present; callers must check.
eDashboardPageAdapter* pageAdapter()
{
    if (pageKind >= g_adapterManager.adapters.getCount())
        return nullptr;
    auto* pages = dynamic_cast<eDashboardPageAdapter*>(g_adapterManager.adapters[pageKind]);
    return pages && pages->present ? pages : nullptr;
}

std::vector<eSystemTextureSource> systemSources(const eArray<eTextureEntry>& named, eFTDescriptorTable table)
{
    std::vector<eSystemTextureSource> out;
    // Names and descriptors pair up by index, and the shorter of the two ends the list: 40 names
    // with 32 descriptors give 32 sources.
    for (int32_t i = 0; i < named.getCount() && i < table.count; i++)
        out.push_back({named[i].name, table.entries[i].source, table.entries[i].width, table.entries[i].height});
    return out;
}

wxBitmap stockPicture(const wxArtID& id)
{
    wxImage picture = wxArtProvider::GetBitmap(id, wxART_OTHER, wxSize(48, 48)).ConvertToImage();
    // A missing stock picture becomes a black square, so the row still gets an image.
    if (!picture.IsOk())
        picture.Create(48, 48);
    return wxBitmap(padImageCentred(picture, thumbnailSize, thumbnailSize).Size(wxSize(thumbnailSize, thumbnailSize), wxPoint(0, 0), 255, 255, 255));
}

} // namespace

eTextureSelectorDialog::eTextureSelectorDialog(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // Columns exist only in the report view: made there, then shown as icons.
    list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    // SetImageList leaves ownership with the dialog, which deletes the image list in its
    // destructor.
    thumbnails = new wxImageList(thumbnailSize, thumbnailSize, false);
    list->SetImageList(thumbnails, wxIMAGE_LIST_NORMAL);
    list->InsertColumn(0, "", wxLIST_FORMAT_LEFT, 0);
    list->InsertColumn(1, "Preview", wxLIST_FORMAT_LEFT, 70);
    list->InsertColumn(2, "Usage (kB)", wxLIST_FORMAT_LEFT, 70);
    list->InsertColumn(3, "Size", wxLIST_FORMAT_LEFT, 80);
    list->InsertColumn(4, "Name", wxLIST_FORMAT_LEFT, 300);
    list->SetWindowStyleFlag(wxLC_ICON | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    // wxRB_GROUP starts the group and the next two buttons join it, which makes the three
    // exclusive. They must stay in this order of creation.
    showTextures = new wxRadioButton(this, showTexturesId, "Show &textures", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    showIcons = new wxRadioButton(this, showIconsId, "Show &icons");
    showBoth = new wxRadioButton(this, showBothId, "Show &both");
    previewBox = new wxStaticBoxSizer(wxVERTICAL, this, "Bitmap:");
    // An empty picture of the size showSelected uses reserves the preview's place in the first
    // layout.
    preview = new wxStaticBitmap(previewBox->GetStaticBox(), wxID_ANY, wxBitmapBundle(wxBitmap(256, 256)));
    previewBox->Add(preview, 0, wxALIGN_CENTER | wxALL, 5);
    details = new wxStaticText(this, wxID_ANY, eTextureSelectorModel::noSelectionText());
    okButton = new wxButton(this, wxID_OK, "OK");
    cancelButton = new wxButton(this, wxID_CANCEL, "Cancel");

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(list, 20, wxEXPAND | wxALL, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (wxRadioButton* r : {showTextures, showIcons, showBoth})
        column->Add(r, 0, wxALL, 3);
    column->Add(previewBox, 0, wxEXPAND | wxALL, 5);
    row->Add(column, 0, wxEXPAND | wxALL, 5);
    top->Add(row, 1, wxEXPAND);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(details, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    bottom->Add(okButton, 0, wxALL, 5);
    bottom->Add(cancelButton, 0, wxALL, 5);
    top->Add(bottom, 0, wxEXPAND);
    SetSizer(top);
    setSizeWithinWorkArea(this, 860, 900);

    list->Bind(wxEVT_LIST_ITEM_SELECTED, &eTextureSelectorDialog::onSelected, this);
    list->Bind(wxEVT_LIST_ITEM_DESELECTED, &eTextureSelectorDialog::onDeselected, this);
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &eTextureSelectorDialog::onActivated, this);
    list->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &eTextureSelectorDialog::onRightClick, this);
    list->Bind(wxEVT_LIST_KEY_DOWN, &eTextureSelectorDialog::onKey, this);
    for (wxRadioButton* r : {showTextures, showIcons, showBoth})
        r->Bind(wxEVT_RADIOBUTTON, &eTextureSelectorDialog::onRadio, this);
    // Binds a range of ids, so deleteMenuId must not be greater than replaceMenuId. The popup
    // belongs to the list, and its command events travel up to the dialog.
    Bind(wxEVT_MENU, &eTextureSelectorDialog::onMenu, this, deleteMenuId, replaceMenuId);
    // OK reads "Add texture" or "Add icon" on the add entries: it adds, as activating them does.
    okButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const uint8_t id = idAtRow(selectedRow());
        if (id == addCustomTextureId || id == addCustomIconId)
            addCustom(id == addCustomIconId);
        else
            uiEndModal(*this, wxID_OK);
    });

    // The built-in pictures, once: what the descriptors point into.
    systemData.assign(systemPictureDataSize, 0);
    const eFTBytes packed = builtInSystemBankZlib();
    if (packed.data && packed.length) {
        // Both lengths are in and out parameters: they enter as the buffer sizes and return as the
        // bytes written and consumed. Output shorter than the buffer leaves zeros at its end.
        uLongf out = systemPictureDataSize;
        uLong in = packed.length;
        if (uncompress2(systemData.data(), &out, packed.data, &in) != Z_OK)
            std::fill(systemData.begin(), systemData.end(), 0);
    }
}

eTextureSelectorDialog::~eTextureSelectorDialog() { delete thumbnails; }

int eTextureSelectorDialog::checkedChoice() const
{
    if (showTextures->GetValue())
        return showTexturesId;
    if (showIcons->GetValue())
        return showIconsId;
    return showBothId;
}

void eTextureSelectorDialog::initSelection(uint8_t textureId, bool iconsOnly)
{
    // currentId follows the selection, while initialId stays as it is so that deleteSelected can
    // tell whether the caller's own texture went.
    currentId = initialId = textureId;
    if (iconsOnly) {
        // Setting the value in code sends no radio event and the disabled buttons cannot be
        // clicked, so an icons-only run leaves the remembered filter untouched.
        showIcons->SetValue(true);
        for (wxRadioButton* r : {showTextures, showIcons, showBoth})
            r->Enable(false);
    } else {
        // Any value other than the textures or icons id counts as "both".
        wxRadioButton* remembered = g_textureSelectorChoice == showTexturesId ? showTextures
                                    : g_textureSelectorChoice == showIconsId  ? showIcons
                                                                              : showBoth;
        remembered->SetValue(true);
    }
    // The entries must exist before fillList, which reads the listed ids and pictures from the
    // model.
    rebuildEntries();
    fillList(textureId);
}

void eTextureSelectorDialog::rebuildEntries()
{
    model.rebuild(systemSources(g_memoryMap.textures, builtInSystemTextures()),
                  systemSources(g_memoryMap.icons, builtInIcons()), g_userTextureBank, systemData.data(),
                  uint32_t(systemData.size()));
}

// Rebuilds the rows for the checked filter and selects selectId, or the first row if that id is
// not listed. Call rebuildEntries before it whenever the bank has changed.
void eTextureSelectorDialog::fillList(uint8_t selectId)
{
    list->DeleteAllItems();
    thumbnails->RemoveAll();
    // 255 marks an entry as not listed; the loop below overwrites it for the entries that get a
    // row.
    for (eTextureSelectorEntry& e : model.entries)
        e.listRow = 255;
    // Row n of the list shows rowIds[n]. Rows are appended in this order, and the lookups between
    // row and id rely on it.
    rowIds = model.listedIds(checkedChoice());
    for (size_t row = 0; row < rowIds.size(); row++) {
        const uint8_t id = rowIds[row];
        wxBitmap picture;
        wxString name;
        if (id == 0) {
            picture = stockPicture(wxART_CROSS_MARK);
            name = "None";
        } else if (id == addCustomTextureId || id == addCustomIconId) {
            picture = stockPicture(wxART_NEW);
            name = id == addCustomTextureId ? "<Add custom texture>" : "<Add custom icon>";
        } else {
            eTextureSelectorEntry& e = model.entries[id];
            const wxImage framed = makeFramedTexturePreview(e.bytes(), e.available(), e.width, e.height, e.format, 64,
                                                            64, 3, false);
            picture = wxBitmap(padImageCentred(framed, thumbnailSize, thumbnailSize)
                                   .Size(wxSize(thumbnailSize, thumbnailSize), wxPoint(0, 0), 255, 255, 255));
            name = e.name;
            // Capped at 254 so that a listed entry is never mistaken for an unlisted one: row 300
            // is stored as 254. The exact row comes from rowIds.
            e.listRow = uint8_t(std::min<size_t>(row, 254));
        }
        const int image = thumbnails->Add(picture);
        list->InsertItem(long(row), name, image);
    }
    long row = rowOf(selectId);
    // The filter can hide the wanted id: with an icon selected, switching to textures only finds
    // no row for it and falls back to row 0.
    if (row < 0)
        row = 0;
    if (!rowIds.empty()) {
        list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list->EnsureVisible(row);
    }
}

uint8_t eTextureSelectorDialog::idAtRow(long row) const
{
    // A row of -1, which selectedRow returns when nothing is selected, gives noSelectionId, as
    // does a row past the end.
    return row >= 0 && size_t(row) < rowIds.size() ? rowIds[size_t(row)] : noSelectionId;
}

long eTextureSelectorDialog::rowOf(uint8_t id) const
{
    const auto found = std::find(rowIds.begin(), rowIds.end(), id);
    return found == rowIds.end() ? -1 : long(found - rowIds.begin());
}

long eTextureSelectorDialog::selectedRow() const
{
    return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void eTextureSelectorDialog::selectRow(long row)
{
    if (row < 0 || row >= list->GetItemCount())
        return;
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    // GTK's generic list reports the selection from its own event; make it certain here.
    showSelected(idAtRow(row));
}

void eTextureSelectorDialog::showSelected(uint8_t id)
{
    okButton->SetLabel(eTextureSelectorModel::okLabel(id));
    // The add entries only change the OK label. currentId and the preview keep the last real
    // choice, so passing over an add entry does not lose it.
    if (id == addCustomTextureId || id == addCustomIconId || id == noSelectionId)
        return;
    currentId = id;
    if (const eTextureSelectorEntry* e = model.entry(id); e && id != 0 && e->shown()) {
        preview->SetBitmap(wxBitmap(
            makeTexturePreview(e->bytes(), e->available(), e->width, e->height, e->format, 256, 256, 8, false)));
    } else {
        // "None" and entries that are not shown get a picture in the dialog's own colour, which
        // wipes the preview of the previous selection.
        wxImage blank(256, 256);
        const wxColour back = GetBackgroundColour();
        blank.SetRGB(wxRect(0, 0, 256, 256), back.Red(), back.Green(), back.Blue());
        preview->SetBitmap(wxBitmap(blank));
    }
    Layout();
    // Comes after currentId is set, since the details text is chosen by it.
    updateDetails();
}

void eTextureSelectorDialog::updateDetails()
{
    if (currentId == noSelectionId)
        return;
    // Id 0 is "None", whatever the definition's first texture is.
    if (list->GetSelectedItemCount() == 1 && currentId != 0)
        details->SetLabel(model.detailsText(currentId));
    else
        details->SetLabel(eTextureSelectorModel::noSelectionText());
}

void eTextureSelectorDialog::onSelected(wxListEvent& event) { showSelected(idAtRow(event.GetIndex())); }

void eTextureSelectorDialog::onDeselected(wxListEvent&) { updateDetails(); }

// An add entry opens the editor and leaves the dialog open. Any other listed row is selected
// first, so that currentId holds its id when the dialog ends.
void eTextureSelectorDialog::activateRow(long row)
{
    const uint8_t id = idAtRow(row);
    if (id == addCustomTextureId || id == addCustomIconId) {
        addCustom(id == addCustomIconId);
        return;
    }
    if (id == noSelectionId)
        return;
    selectRow(row);
    uiEndModal(*this, wxID_OK);
}

void eTextureSelectorDialog::onActivated(wxListEvent& event) { activateRow(event.GetIndex()); }

// Runs the texture editor and stores its result in the given slot. It returns false, with list and
// emulator untouched, when no image is chosen, the editor is cancelled or the bank refuses the
// texture.
bool eTextureSelectorDialog::editSlot(int slot, const wxString& title, bool texture, uint32_t replacedBytes)
{
    eEditTextureDialog editor(this, title, texture, replacedBytes);
    if (!editor.chooseImageFirst() || editor.runModal(450, -1) != wxID_OK)
        return false;
    eConfigImage& image = g_memoryMap.working();
    // A bank that no longer packs into the image keeps the slot as it was.
    if (!g_userTextureBank.storeTexture(image, slot, &editor.result, editor.imagePath, uint8_t(editor.format),
                                        editor.sourceChannel))
        return false;
    // Runs only after the store has succeeded, because both calls take the image that now holds
    // the new bank.
    updateEmulatorUserBank(image);
    sendUserBank(image, this);
    rebuildEntries();
    // Slots count from 0 and ids from firstUserTextureId, so slot 3 is selected as
    // firstUserTextureId + 3.
    fillList(uint8_t(slot + firstUserTextureId));
    return true;
}

void eTextureSelectorDialog::addCustom(bool icon)
{
    // A freeSlot of 255 means there is no slot to add to, and nothing opens.
    if (!supervisorAllows(this) || model.freeSlot == 255)
        return;
    // OK and Cancel are off while the editor runs and come back on whether or not it stored
    // anything.
    okButton->Enable(false);
    cancelButton->Enable(false);
    editSlot(model.freeSlot, icon ? "Add Custom Icon" : "Add Custom Texture", !icon, 0);
    okButton->Enable(true);
    cancelButton->Enable(true);
}

void eTextureSelectorDialog::replaceSelected()
{
    if (!supervisorAllows(this))
        return;
    const uint8_t id = idAtRow(selectedRow());
    if (!eTextureSelectorModel::isUserSlot(id))
        return;
    const int slot = id - firstUserTextureId;
    const bool icon = g_userTextureBank.isCustomIcon(slot);
    // The size of the slot's present texture goes to the editor as the bytes being replaced; an
    // added texture passes 0 there.
    if (editSlot(slot, icon ? "Replace Custom Icon" : "Replace Custom Texture", !icon,
                 g_userTextureBank.slotByteSize(slot)))
        bankChanged = true;
}

// Deletes the selected user texture after three checks: supervisor mode, a user slot, and no page
// still using the id. Only then is the user asked, with No as the default.
void eTextureSelectorDialog::deleteSelected()
{
    if (!supervisorAllows(this))
        return;
    const uint8_t id = idAtRow(selectedRow());
    if (!eTextureSelectorModel::isUserSlot(id))
        return;
    std::vector<wxString> pages;
    int32_t counter = 0;
    if (const eDashboardPageAdapter* adapter = pageAdapter())
        adapter->collectChannelUsage(pages, counter, varTypeTexture, id);
    if (!pages.empty()) {
        thePrompt().messageBox(eTextureSelectorModel::stillUsedMessage(pages), productTitle,
                               wxOK | wxICON_INFORMATION, this);
        return;
    }
    if (thePrompt().messageBox("Do you want to delete selected texture?", productTitle,
                               wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) != wxYES)
        return;
    eConfigImage& image = g_memoryMap.working();
    g_userTextureBank.deleteTexture(id - firstUserTextureId);
    // Pack after the deletion and before the next two calls: they receive the image, which must
    // already hold the bank without this slot.
    g_userTextureBank.pack(image);
    updateEmulatorUserBank(image);
    sendUserBank(image, this);
    rebuildEntries();
    fillList(0);
    // Called directly so that currentId drops the deleted id without waiting for a selection event
    // from the list.
    showSelected(0);
    if (id == initialId)
        initialDeleted = true;
}

void eTextureSelectorDialog::showContextMenu(const wxPoint& at)
{
    // Replace and Delete act on the selected row, so the menu opens only when that row is a user
    // slot; built-in pictures, "None" and the add entries have none.
    if (!eTextureSelectorModel::isUserSlot(idAtRow(selectedRow())))
        return;
    wxMenu menu;
    menu.Append(replaceMenuId, "Replace");
    menu.Append(deleteMenuId, "Delete");
    list->PopupMenu(&menu, at);
}

void eTextureSelectorDialog::onRightClick(wxListEvent& event) { showContextMenu(event.GetPoint()); }

void eTextureSelectorDialog::onKey(wxListEvent& event)
{
    const int key = event.GetKeyCode();
    if (key != WXK_WINDOWS_MENU && key != WXK_MENU) {
        // Other keys go on to the list, which needs them for moving the selection.
        event.Skip();
        return;
    }
    wxRect item;
    const long row = selectedRow();
    // The keyboard gives no mouse position, so the menu opens near the lower left of the selected
    // item.
    if (row >= 0 && list->GetItemRect(row, item))
        showContextMenu(wxPoint(item.GetLeft() + 20, item.GetBottom() - 1));
}

void eTextureSelectorDialog::onRadio(wxCommandEvent& event)
{
    g_textureSelectorChoice = event.GetId();
    // Read before fillList clears the rows. The same id is selected again if the new filter lists
    // it; with no selection, "None" is asked for.
    const uint8_t keep = idAtRow(selectedRow());
    fillList(keep == noSelectionId ? 0 : keep);
}

void eTextureSelectorDialog::onMenu(wxCommandEvent& event)
{
    if (event.GetId() == replaceMenuId)
        replaceSelected();
    else if (event.GetId() == deleteMenuId)
        deleteSelected();
}

eTextureChoice runTextureSelector(uint8_t currentId, bool iconsOnly, wxWindow* parent)
{
    eTextureSelectorDialog dialog(parent, "Texture Selector");
    dialog.initSelection(currentId, iconsOnly);
    eTextureChoice choice;
    // Ending with OK is not enough: if currentId is still noSelectionId, nothing counts as chosen.
    choice.chosen = thePrompt().showModal(dialog, "textureSelector") == wxID_OK && dialog.currentId != noSelectionId;
    // Filled in after a cancel too, so check chosen before using the id. The two flags below hold
    // either way, since bank changes take effect at once and Cancel does not undo them.
    choice.id = dialog.currentId;
    choice.initialDeleted = dialog.initialDeleted;
    choice.bankChanged = dialog.bankChanged;
    return choice;
}
