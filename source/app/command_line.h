#pragma once
// The two passes of start-up over the command line. Switches and suffixes are matched on a
// lower-cased copy; the first argument (the program) is never examined.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

struct eFirstPass {
    bool developerMode = false;         // "-dev"
    bool projectOnCommandLine = false;  // a ".kvq" project file
    bool runSelfTest = false;           // "-c": nothing after it is examined
    bool tableSelfTest = false;         // "-t"
    bool traceEvents = false;           // "-traceevents": with developerMode, every event traced
    bool canLoopBack = false;           // "-canloopback": the adapter loop-back test, then the end
    bool telemetry = false;             // "-telemetry": the telemetry stream tables, then the end
    bool unitTests = false;             // "-unittests": with developerMode, the built-in tests run
};

enum class eStartupActionKind { loadLog, compareLaps, loadScope, openProject };

struct eStartupAction {
    eStartupActionKind kind;
    wxString path;        // in its own letter case
    bool append = false;  // loadLog: false for the first log file, true for later ones
    bool operator==(const eStartupAction&) const = default;
};

class eCommandLine {
public:
    static eFirstPass firstPass(const wxArrayString& args);
    // What the full front end does after its frame is shown, in order.
    static std::vector<eStartupAction> secondPass(const wxArrayString& args);
};
