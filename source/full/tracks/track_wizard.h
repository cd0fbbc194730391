#pragma once
// "Reference track wizard": the lap and the two thresholds the reference track is built with.
// Every change rebuilds the track so that the track window previews it; OK keeps the three
// values in the track model for the next run, Cancel keeps only the last track built.
#include "ui/propertygrid/property_window.h"

#include <cstdint>
#include <memory>

class ePropertyDescriptor;
class eTrackWindow;

class eRefTrackWizard : public ePropertyWindow {
public:
    eRefTrackWizard(wxWindow* parent, const wxString& title, eTrackWindow* trackWindow);
    ~eRefTrackWizard() override;

    int getSplitterPosition() override { return 120; }
    void onOk(wxCommandEvent& event) override;
    void onPropertyChanged(ePropertyDescriptor* descriptor) override;

    bool wasBuilt() const { return built; }
    ePropertyDescriptor* lapRow() const { return lapDescriptor.get(); }
    ePropertyDescriptor* lateralRow() const { return lateralDescriptor.get(); }
    ePropertyDescriptor* straightRow() const { return straightDescriptor.get(); }

    int32_t lap = 0;
    float lateralG = 0.3f;
    float minimumStraight = 80.0f;

private:
    std::unique_ptr<ePropertyDescriptor> lapDescriptor, lateralDescriptor, straightDescriptor;
    eTrackWindow* window = nullptr;
    bool built = false;
};
