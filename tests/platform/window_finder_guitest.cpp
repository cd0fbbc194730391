// The display's window finder under Xvfb: a frame of ours stands for a station application.
#include "platform/window_finder.h"

#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

TEST(WindowFinder, FindsATopWindowByPartOfItsTitle)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "x NT Control - [Test Panel y");
    frame->Show();
    eTestEnv::pumpEvents(300);
    const auto windows = theWindowFinder().topWindows();
    const eFoundWindow* found = lastWindowContaining(windows, "NT Control - [Test Panel");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->title, "x NT Control - [Test Panel y");
    EXPECT_EQ(lastWindowContaining(windows, "DK Lasertechnik"), nullptr);
    EXPECT_FALSE(theWindowFinder().knowsEnabledState());
    frame->Destroy();
    eTestEnv::pumpEvents(50);
}
