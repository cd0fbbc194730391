// Program entry: the toolkit's entry routine around MyApp.
#include "app/my_app.h"

#include <wx/log.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Debian's wxGLCanvas speaks GLX only.
    setenv("GDK_BACKEND", "x11", 0);
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    int rc = wxEntry(argc, argv);
    // wxEntry answers -1 when OnInit returned false, which the compact front end always
    // does: a normal session still ends with 0.
    return MyApp::sessionEndedNormally() ? 0 : rc;
}
