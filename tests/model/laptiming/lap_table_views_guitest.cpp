// The lap windows are found by their fixed ids and told of every rebuild of the lap table,
// with or without a reference track; other windows with those ids are left alone.
#include "model/laptiming/lap_table.h"
#include "model/laptiming/track_model.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <memory>

namespace {

struct eCountingView : wxWindow, eILapTableView {
    eCountingView(wxWindow* parent, int id) : wxWindow(parent, id) {}
    void onLapTableRebuilt() override { ++rebuilds; }
    int lapTableViewId() const override { return GetId(); }
    int rebuilds = 0;
};

TEST(LapTableViews, RebuildsReachTheLapWindowsByTheirIds)
{
    theTrackModel() = eTrackModel();  // no reference track
    theLapTable().clearSegments();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "laps");
    auto* plot = new eCountingView(frame, 25163);
    auto* sections = new eCountingView(frame, 25164);
    auto* firstHistogram = new eCountingView(frame, 25174);
    auto* lastHistogram = new eCountingView(frame, 25183);
    auto* beyond = new eCountingView(frame, 25184);
    new wxWindow(frame, 25175);  // a plain window under a histogram id: skipped
    theLapTable().rebuild();
    EXPECT_EQ(plot->rebuilds, 1);
    EXPECT_EQ(sections->rebuilds, 1);
    EXPECT_EQ(firstHistogram->rebuilds, 1);
    EXPECT_EQ(lastHistogram->rebuilds, 1);
    EXPECT_EQ(beyond->rebuilds, 0);
    EXPECT_FALSE(theLapTable().hasLaps()) << "without a track nothing is timed";
    frame->Destroy();
    wxTheApp->ProcessIdle();
    theLapTable().rebuild();  // no windows: nothing to tell
}

} // namespace
