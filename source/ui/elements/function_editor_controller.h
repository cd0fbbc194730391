#pragma once
// The operation list of the function and number dialogs (and the power output dialog): the
// list box shows the model's rows, the six buttons and the keys run its commands, Add and
// Edit open the kind's one-operation dialog. The controls belong to the dialog; the
// controller lives from the dialog's constructor to its destructor.
#include "model/projectitems/operation_list_model.h"

#include <wx/event.h>

class wxButton;
class wxDialog;
class wxKeyEvent;
class wxListBox;
class wxTextCtrl;

class eFunctionEditorController : public wxEvtHandler {
public:
    eFunctionEditorController(wxDialog* dialog, wxTextCtrl* nameField, wxListBox* list, wxButton* add,
                              wxButton* remove, wxButton* edit, wxButton* moveUp, wxButton* moveDown,
                              wxButton* removeAll);
    ~eFunctionEditorController() override;

    // Runs the kind's one-operation dialog; the record changes only when it was confirmed.
    virtual bool editOperation(eOperationRecord& record, const wxString& title, bool isNew);
    virtual wxString formatOperation(const eOperationRecord& record) const;

    void setOperations(const eArray<eOperationRecord>& records) { model.setOperations(records); }
    void getOperations(eArray<eOperationRecord>& out) const { model.getOperations(out); }
    const eOperationRecord& getOperation(int32_t i) const { return model.getOperation(i); }
    void setOperation(int32_t i, const eOperationRecord& record) { model.setOperation(i, record); }
    void insertOperation(int32_t i, bool before, const eOperationRecord& record)
    {
        model.insertOperation(i, before, record);
    }
    void deleteOperation(int32_t i) { model.deleteOperation(i); }
    int32_t moveOperationUp(int32_t i) { return model.moveOperationUp(i); }
    int32_t moveOperationDown(int32_t i) { return model.moveOperationDown(i); }
    void normaliseFlags() { model.normaliseFlags(); }
    int32_t operationCount() const { return model.count(); }

    void rebuildList(int32_t operationIndex, int32_t rowOffset);
    // At load: the operations listed, row 1 selected, the list focused.
    void showOperations(const eArray<eOperationRecord>& records);
    void updateButtons();

    // The commands as the buttons and keys run them.
    void onAdd();
    void onEdit();
    void onDelete();
    void onMoveUp();
    void onMoveDown();
    void onDeleteAll();

    const eOperationListModel& listModel() const { return model; }

protected:
    // The number controller changes the joining texts.
    eFunctionEditorController(const eOperationJoiners& joiners, wxDialog* dialog, wxTextCtrl* nameField,
                              wxListBox* list, wxButton* add, wxButton* remove, wxButton* edit, wxButton* moveUp,
                              wxButton* moveDown, wxButton* removeAll);

    wxDialog* dialog = nullptr;
    wxTextCtrl* nameField = nullptr;
    wxListBox* list = nullptr;
    wxButton* buttons[6] = {};  // Add, Delete, Edit, Move up, Move down, Delete all

private:
    void bindEvents();
    void unbindEvents();
    uint32_t selectedTag() const;
    void onListKey(wxKeyEvent& event);
    void onListSelected(wxCommandEvent& event);
    void onListDoubleClick(wxCommandEvent& event);
    void onButton(wxCommandEvent& event);
    void onButtonKey(wxKeyEvent& event);
    void onNameKey(wxKeyEvent& event);
    void onNameFocusLost(wxFocusEvent& event);
    void selectFirstRowIfNone();
    void fitListWidth();

    eOperationListModel model;
    size_t fittedLength = 0;
};

class eNumberEditorController : public eFunctionEditorController {
public:
    eNumberEditorController(wxDialog* dialog, wxTextCtrl* nameField, wxListBox* list, wxButton* add,
                            wxButton* remove, wxButton* edit, wxButton* moveUp, wxButton* moveDown,
                            wxButton* removeAll);
    bool editOperation(eOperationRecord& record, const wxString& title, bool isNew) override;
    wxString formatOperation(const eOperationRecord& record) const override;
};
