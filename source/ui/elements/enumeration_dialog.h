#pragma once
// The enumeration dialog: the name, the items (value, colour, text) in ascending order of
// value with the default row last, and the bit field flag, edited on a working copy that
// reaches the element only through saveEnumeration. The item dialog edits one row.
#include "model/projectitems/enumeration_items.h"
#include "ui/element_toolbar.h"
#include "ui/elements/enumeration_dialog_base.h"

#include <cstdint>

class eEnumerationAdapter;
struct eEnumerationDialogRequest;

class eEnumerationDialog : public eEnumerationDialogBase {
public:
    eEnumerationDialog(wxWindow* parent, const wxString& title);
    ~eEnumerationDialog() override;

    void loadEnumeration(eEnumerationAdapter* adapter, int32_t element, int32_t elementData, uint16_t firstItem,
                         uint8_t itemCount, uint16_t maxItems, bool isNew);
    void saveEnumeration(eEnumerationAdapter* adapter, int32_t element, int32_t elementData, uint16_t firstItem);
    uint8_t getItemCount() const { return uint8_t(items.count()); }
    int getNameLength() const;
    bool isValueFree(int16_t value, int index) const { return items.isValueFree(value, index); }

    // The working copy as the dialog holds it, name and flag taken from their controls.
    eEnumerationItems workingCopy() const;
    int selectedRow() const;
    wxToolBar* toolBar() const { return toolBarHelper.toolBar; }
    // 5100 after OK, 5101 otherwise.
    int runElementDialog();

protected:
    void onItemActivated(wxListEvent& event) override;
    void onAdd(wxCommandEvent& event) override;
    void onDelete(wxCommandEvent& event) override;
    void onEdit(wxCommandEvent& event) override;
    void onDeleteAll(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;

private:
    void add();
    void remove();
    void edit();
    void confirm();
    int insertItem(int16_t value, const wxString& text, uint32_t colour);
    void removeItem(int row);
    void appendDefaultRow();
    void setRow(long row, const wxString& value, uint32_t colour, const wxString& text);
    void selectOnly(int row);
    // The item dialog modal, this dialog's own buttons off meanwhile.
    int runItemDialog(wxDialog& dialog);
    void onListKey(wxKeyEvent& event);
    void onCtrlEnter(wxKeyEvent& event);
    void onNameKey(wxKeyEvent& event);
    void onNameFocusLost(wxFocusEvent& event);
    void selectFirstRowIfNone(bool focusList);

    eEnumerationAdapter* adapter = nullptr;
    int32_t element = -1;
    int32_t elementData = 0;
    eToolBarHelper toolBarHelper;
    uint16_t maxItems = 0;
    eEnumerationItems items;
};

class eEnumerationItemDialog : public eEnumerationItemDialogBase {
public:
    // value enumerationDefaultRow: the default row, no value field.
    eEnumerationItemDialog(eEnumerationDialog* parent, const wxString& title, int value, const wxString& text,
                           uint32_t colour, uint8_t index);

    int getValue() const;
    wxString getText() const;
    uint32_t getColour() const;

protected:
    void onOk(wxCommandEvent& event) override;

private:
    eEnumerationDialog* owner;
    uint8_t index;
    bool defaultRow;
};

// The entry point the enumeration adapter reaches through installEnumerationDialog.
int showEnumerationDialog(eEnumerationDialogRequest& request);
