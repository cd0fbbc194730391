// The yardstick of the idle benchmark: a bare toolkit window of the compact window's size with
// nothing on it, shown until the process is ended. What it costs at idle is what the toolkit
// and the display cost any window.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace {

class eIdleReferenceApp : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Idle reference window", wxDefaultPosition, wxSize(1300, 600));
        new wxPanel(frame);
        frame->Show();
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP(eIdleReferenceApp);
