#pragma once
// The start dialog of the KVQ family build: new standard project, new autosport project, open
// an existing project, or skip. While an adapter is open it follows the device search with a
// spinner and ends itself with wxID_ABORT when a device was found.
#include "ui/dialogs/welcome_dialog_base.h"
#include "core/enum_listener.h"

#include <cstdint>
#include <functional>

class eWelcomeDialog : public eWelcomeDialogBase, public eIEnumListener {
public:
    explicit eWelcomeDialog(wxWindow* parent);
    ~eWelcomeDialog() override;

    // The main frame's open-project command: true when a project was opened. Without one,
    // "Open existing project..." keeps the dialog open.
    void setOpenProjectCommand(std::function<bool()> command) { openProject = std::move(command); }

    // True for the two new-project entries.
    bool hasNewProjectChoice() const;
    bool isAutosportChoice() const;

    void onEnumProgress(bool deviceFound) override;

    // Name under which the dialog passes the prompt service.
    static const wxString promptName;  // "welcome"

protected:
    void onListDoubleClick(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;

private:
    void endWith(int code);

    uint8_t spinnerPosition = 0;
    std::function<bool()> openProject;

    wxDECLARE_EVENT_TABLE();
};
