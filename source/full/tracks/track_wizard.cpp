/*
 * Edits three build parameters in a property grid and has the track window rebuild the reference
 * track from them. The constructor copies the values from the track model, the handlers build from
 * the copies, and only onOk writes them back.
 */
#include "full/tracks/track_wizard.h"

#include "model/laptiming/track_model.h"
#include "full/tracks/track_window.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/ui_services.h"

eRefTrackWizard::eRefTrackWizard(wxWindow* parent, const wxString& title, eTrackWindow* trackWindow)
    : ePropertyWindow(parent, title, 0), window(trackWindow)
{
    eTrackModel& track = theTrackModel();
    lap = track.referenceLap;
    lateralG = track.cornerLateralG;
    minimumStraight = track.minStraightLength;
    // With a channel minimum of 0 and 5 laps the row accepts 1 to 5.
    const int32_t first = track.getLapChannelMinimum() + 1;
    const int32_t last = track.getLapChannelMinimum() + track.getLapChannelLapCount();
    lapDescriptor = std::make_unique<ePropertyDescriptor>();
    lapDescriptor->initInt("Reference lap", &lap, first, last, 1, false);
    lateralDescriptor = std::make_unique<ePropertyDescriptor>();
    lateralDescriptor->initFloat("Lateral g for corners", &lateralG, 0.05, 2, 0.1, 2, false);
    straightDescriptor = std::make_unique<ePropertyDescriptor>();
    straightDescriptor->initFloat("Min straight length", &minimumStraight, 1, 200, 0.1, 2, false);
    built = window->buildReferenceTrack(lap, lateralG, minimumStraight);
    addProperty(lapDescriptor.get(), *wxWHITE);
    addProperty(lateralDescriptor.get(), *wxWHITE);
    addProperty(straightDescriptor.get(), *wxWHITE);
}

// Defined here because the header only declares ePropertyDescriptor, and unique_ptr needs the
// complete type to delete it.
eRefTrackWizard::~eRefTrackWizard() = default;

void eRefTrackWizard::onPropertyChanged(ePropertyDescriptor*)
{
    window->buildReferenceTrack(lap, lateralG, minimumStraight);
}

void eRefTrackWizard::onOk(wxCommandEvent&)
{
    // Comes before the build and the copies to the model, so that both use the value from an
    // editor still open.
    commitEditor();
    window->buildReferenceTrack(lap, lateralG, minimumStraight);
    eTrackModel& track = theTrackModel();
    track.referenceLap = lap;
    track.cornerLateralG = lateralG;
    track.minStraightLength = minimumStraight;
    accepted = true;
    uiEndModal(*this, 0);
}
