#pragma once
// The upgrade wizard: picks the file for a firmware upgrade of one device, either a local file
// or one from the device's folder on the maker's web site (downloaded into the device's
// folder under Documents/KestrelDesk), and hands back its local path.
#include "compact/kd_upgrade_wizard_base.h"
#include "compact/kd_upgrade_wizard_rows.h"
#include "compact/web_downlaoder.h"

#include <wx/button.h>

class eKDUpgradeWizard : public eKDUpgradeWizardBase {
public:
    eKDUpgradeWizard(wxWindow* parent, const wxString& deviceName, const wxString& address,
                     const wxString& addressName, bool packageMode);

    // Runs from page 1; true when the user finished it (resultPath() then holds the file).
    bool run();
    int ShowModal() override;
    const wxString& resultPath() const { return result; }

    bool loadWebListing();
    void fillList();
    wxString selectLocalFile();
    wxString downloadSelected();
    wxString downloadFile(const wxString& fileName);
    void setSource(bool web);
    void showResult();
    void addColumns();

    const std::vector<eKDUpgradeFileRow>& fileRows() const { return rows; }
    wxButton* nextButton() const { return wxDynamicCast(FindWindow(wxID_FORWARD), wxButton); }
    // The device's folder (Documents/KestrelDesk/<device>/), empty for an unsafe device name.
    wxString deviceFolder() const;
    // The source the next wizard starts with (web unless local was chosen).
    static bool rememberedWebSource();
    static void setRememberedWebSource(bool web);

protected:
    void onWebSource(wxCommandEvent& event) override;
    void onLocalSource(wxCommandEvent& event) override;
    void onListItemActivated(wxListEvent& event) override;
    void onShowExperimental(wxCommandEvent& event) override;

private:
    void onPageChanging(wxWizardEvent& event);
    void onPageChanged(wxWizardEvent& event);
    bool webChosen() const { return webSource->GetValue(); }

    bool packageMode;
    wxString deviceName;
    wxString address;
    wxString changelogName;
    wxString result;
    wxString nextLabel;
    const wxString lastLabel = "Start";
    std::vector<eKDUpgradeFileRow> rows;
    eWebDownlaoder downloader;
    eWizardDownloadGuard downloadGuard{*this, downloader};
    bool inPrompt = false;
};

// The file for the upgrade, or an empty text when the wizard was cancelled.
wxString runUpgradeWizard(wxWindow* parent, const wxString& deviceName, const wxString& address,
                          const wxString& addressName, bool packageMode);
