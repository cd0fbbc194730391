/*
 * Diverts toolkit assertions to the live recorder, which the plain-function handler finds through
 * a static pointer.
 */
#include "support/ui/assert_recorder.h"

eAssertRecorder* eAssertRecorder::active = nullptr;

eAssertRecorder::eAssertRecorder()
{
    active = this;
    previous = wxSetAssertHandler(&eAssertRecorder::record);
}

eAssertRecorder::~eAssertRecorder()
{
    wxSetAssertHandler(previous);
    active = nullptr;
}

void eAssertRecorder::record(const wxString&, int, const wxString&, const wxString& cond, const wxString& msg)
{
    // An assertion raised without a message is stored as its condition text.
    if (active)
        active->messages.push_back(std::string((msg.empty() ? cond : msg).utf8_str()));
}
