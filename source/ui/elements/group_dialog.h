#pragma once
// The group dialog of supervisor mode: the group's name and protected flag, written into the
// element only by saveGroup after OK.
#include "ui/element_toolbar.h"
#include "ui/elements/group_dialog_base.h"

#include <cstdint>

class eGroupAdapter;

class eGroupDialog : public eGroupDialogBase {
public:
    eGroupDialog(wxWindow* parent, const wxString& title);
    ~eGroupDialog() override;

    void loadGroup(eGroupAdapter* adapter, int32_t element, int32_t elementData);
    void saveGroup(eGroupAdapter* adapter, int32_t element, int32_t elementData);
    wxToolBar* toolBar() const { return toolBarHelper.toolBar; }
    // 5100 after OK, 5101 otherwise.
    int runElementDialog();

protected:
    void onOk(wxCommandEvent& event) override;

private:
    void onNameKey(wxKeyEvent& event);

    eGroupAdapter* adapter = nullptr;
    int32_t element = -1;
    int32_t elementData = 0;
    eToolBarHelper toolBarHelper;
};

// The entry point the group adapter reaches through installGroupDialog.
int showGroupDialog(eGroupAdapter& adapter, bool isNew, int32_t i, const wxString& title);
