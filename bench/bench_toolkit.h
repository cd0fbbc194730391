#pragma once
// The toolkit for benchmarks of windows: started once, false (with a line on stderr) when
// there is no display.
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <string>

inline bool benchToolkit(const char* program)
{
    static const bool ready = [program] {
        static int argc = 1;
        static std::string name = program;
        static char* argv[] = {name.data(), nullptr};
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv)) {
            std::fprintf(stderr, "%s: no display; run it under xvfb-run\n", program);
            return false;
        }
        wxTheApp->CallOnInit();
        return true;
    }();
    return ready;
}
