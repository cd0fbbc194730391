#pragma once
// The lap windows' tests: the sample store with the synthetic GPS log's channels, an empty lap
// table and track model, the full front end's icons and a frame to hold a pane.
#include "model/laptiming/lap_table.h"
#include "model/laptiming/track_model.h"
#include "foundation/icon_registry.h"
#include "support/core/synthetic_gps_log.h"
#include "support/lap_store_reset.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

class eLapWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedLayout = startEmptyGpsStore();
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);  // as the full front end starts
        frame = new wxFrame(nullptr, wxID_ANY, "Lap windows", wxDefaultPosition, wxSize(1000, 600));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
        theLapTable().clearSegments();
        theTrackModel() = eTrackModel();
        theLogStore.clear();
        theLogStore.setLayout(savedLayout);
    }

    // A pane of the class filling the frame, shown.
    template <class Pane> Pane* addPane()
    {
        auto* pane = new Pane(frame);
        frame->GetSizer()->Add(pane, 1, wxEXPAND);
        frame->Show();
        frame->Layout();
        eTestEnv::pumpEvents(50);
        return pane;
    }

    eLogStoreLayout savedLayout;
    wxFrame* frame = nullptr;
};
