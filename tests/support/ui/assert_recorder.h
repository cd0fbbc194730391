#pragma once
// Records toolkit assertions instead of failing the test, for checks of how code reports
// bad arguments. The test main's handler is back when the scope ends.
#include <wx/debug.h>
#include <wx/string.h>

#include <string>
#include <vector>

class eAssertRecorder {
public:
    eAssertRecorder();
    ~eAssertRecorder();
    eAssertRecorder(const eAssertRecorder&) = delete;
    eAssertRecorder& operator=(const eAssertRecorder&) = delete;

    std::vector<std::string> messages;
    void clear() { messages.clear(); }

private:
    static void record(const wxString& file, int line, const wxString& func, const wxString& cond,
                       const wxString& msg);
    static eAssertRecorder* active;
    wxAssertHandler_t previous;
};
