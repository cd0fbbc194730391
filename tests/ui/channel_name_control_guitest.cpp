// The name check of an element dialog's text control under a display.
#include "ui/channel_name_control.h"
#include "model/projectitems/element_kinds_fixture.h"

#include <wx/frame.h>
#include <wx/textctrl.h>

namespace {

TEST_F(ElementKinds, ARefusedNameInAControlTakesTheFocusBack)
{
    define(84);
    setElement(tableKind, 0, "boost");
    auto* frame = new wxFrame(nullptr, wxID_ANY, "names");
    auto* other = new wxTextCtrl(frame, wxID_ANY, "x", wxPoint(0, 0));
    auto* control = new wxTextCtrl(frame, wxID_ANY, "boost", wxPoint(0, 40));
    frame->Show();
    other->SetFocus();
    wxYield();
    EXPECT_FALSE(validateChannelNameControl(g_adapterManager, nullptr, -1, control, -1, true));
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Channel name \"boost\" already used by Table #1."});
    wxYield();
    EXPECT_EQ(wxWindow::FindFocus(), control);
    // The element's own name passes and leaves the focus where it is.
    other->SetFocus();
    wxYield();
    EXPECT_TRUE(validateChannelNameControl(g_adapterManager, &kind(tableKind), 0, control, -1, true));
    wxYield();
    EXPECT_EQ(wxWindow::FindFocus(), other);
    frame->Destroy();
    wxYield();
}

} // namespace
