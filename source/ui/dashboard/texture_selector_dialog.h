#pragma once
// Picks the texture or icon a dashboard control shows and manages the project's user texture
// bank: custom textures and icons are added, replaced and deleted here (at once, Cancel keeps
// them), and the bank goes to the connected device after each change.
#include "model/dashboard/texture_selector_model.h"

#include <wx/dialog.h>

#include <cstdint>
#include <vector>

class wxButton;
class wxImageList;
class wxListCtrl;
class wxListEvent;
class wxRadioButton;
class wxStaticBitmap;
class wxStaticBoxSizer;
class wxStaticText;

class eTextureSelectorDialog : public wxDialog {
public:
    static constexpr int replaceMenuId = 5039;
    static constexpr int deleteMenuId = 5038;

    eTextureSelectorDialog(wxWindow* parent, const wxString& title);
    ~eTextureSelectorDialog() override;

    void initSelection(uint8_t textureId, bool iconsOnly);

    // The list's rows and what each shows (for the caller and tests).
    uint8_t idAtRow(long row) const;
    long rowOf(uint8_t id) const;
    void selectRow(long row);
    void activateRow(long row);
    void replaceSelected();
    void deleteSelected();
    int checkedChoice() const;

    wxListCtrl* list = nullptr;
    wxImageList* thumbnails = nullptr;
    wxRadioButton* showTextures = nullptr;
    wxRadioButton* showIcons = nullptr;
    wxRadioButton* showBoth = nullptr;
    wxStaticBitmap* preview = nullptr;
    wxStaticBoxSizer* previewBox = nullptr;
    wxStaticText* details = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;
    uint8_t currentId = noSelectionId;
    uint8_t initialId = noSelectionId;
    bool initialDeleted = false;
    bool bankChanged = false;
    eTextureSelectorModel model;
    std::vector<uint8_t> systemData;

private:
    void rebuildEntries();
    void fillList(uint8_t selectId);
    void updateDetails();
    void showSelected(uint8_t id);
    void addCustom(bool icon);
    // Stores the edited picture in the slot and sends the bank; the entries are rebuilt on it.
    bool editSlot(int slot, const wxString& title, bool texture, uint32_t replacedBytes);
    void showContextMenu(const wxPoint& at);
    long selectedRow() const;

    void onSelected(wxListEvent& event);
    void onDeselected(wxListEvent& event);
    void onActivated(wxListEvent& event);
    void onRightClick(wxListEvent& event);
    void onKey(wxListEvent& event);
    void onRadio(wxCommandEvent& event);
    void onMenu(wxCommandEvent& event);

    std::vector<uint8_t> rowIds;
};

// The last "Show" choice of this run.
extern int g_textureSelectorChoice;
// How a run of the selector ended: OK with the chosen id, whether the texture given at opening
// was deleted, and whether a texture of the bank was replaced.
struct eTextureChoice {
    bool chosen = false;
    uint8_t id = noSelectionId;
    bool initialDeleted = false;
    bool bankChanged = false;
};
// The selector titled "Texture Selector", run modally for the current id.
eTextureChoice runTextureSelector(uint8_t currentId, bool iconsOnly, wxWindow* parent);
