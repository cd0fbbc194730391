#pragma once
// CSV export settings: frequency, interpolation and separators, with a preview of the first
// 100 rows made by the export's own writers. The choices last for the program's run.
#include "full/logpanes/export_csv_dialog_base.h"

#include <wx/arrstr.h>

#include <cstdint>

class eGraphPanelList;

class eExportWizardCSV : public eExportWizardCSVBase {
public:
    eExportWizardCSV(wxWindow* parent, const eGraphPanelList* list, int32_t startTick, int32_t endTick);

    // -1 for "Same as channel", else the chosen frequency's step in ticks.
    int getExportStep() const;
    bool interpolate() const;
    // The first separator option: the user's decimal point and ";".
    bool systemSeparatorsChosen() const;
    int frequencySelection() const;
    // Centred on the screen at the size the export shows it.
    void placeForExport();

    wxChoice* getFrequencyChoice() const { return frequencyChoice; }
    wxCheckBox* getInterpolateCheck() const { return interpolateCheck; }
    wxRadioButton* getSystemSeparators() const { return systemSeparators; }
    wxRadioButton* getDotCommaSeparators() const { return dotCommaSeparators; }
    wxDataViewListCtrl* getPreviewTable() const { return previewTable; }
    wxTextCtrl* getRawOutput() const { return rawOutput; }
    wxNotebook* getPreviewBook() const { return previewBook; }

    void updatePreview();

protected:
    void onSettingsChanged(wxCommandEvent& event) override;
    void rememberSettings(wxCommandEvent& event) override;

private:
    void followSelection();
    void fillTable(const wxString& text, const wxString& separator, int columnCount);

    int periods[7] = {500, 100, 20, 10, 4, 2, 1};
    const eGraphPanelList* list;
    int32_t startTick;
    int32_t endTick;
};
