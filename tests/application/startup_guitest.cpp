#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <cstdlib>

TEST(ToolkitSmoke, FrameShowsUnderTheDisplay)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "KestrelDesk smoke", wxDefaultPosition, wxSize(320, 200));
    new wxStaticText(frame, wxID_ANY, "Hello");
    frame->Show();
    eTestEnv::pumpEvents(100);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "KestrelDesk smoke");
    eTestEnv::saveScreenshot(frame, "smoke_frame");
    frame->Destroy();
    eTestEnv::pumpEvents(20);
}

TEST(ProgramSmoke, StartsAndEndsWithStatusZero)
{
    std::string out;
    int rc = eTestEnv::run("KESTREL_TRACE_STDERR=1 " + eTestEnv::binDir() + "/KestrelDesk", &out);
    EXPECT_EQ(rc, 0) << out;
}
