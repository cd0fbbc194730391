#pragma once
// A prompt for code that runs without anyone to answer (fuzz targets, benchmarks): every
// message box answers OK, every labelled box Cancel, every other dialog is cancelled.
#include "foundation/prompt.h"
#include "foundation/trace.h"

#include <wx/init.h>

class eSilentPrompt : public eIPrompt {
public:
    int messageBox(const wxString&, const wxString&, long, wxWindow*) override { return wxOK; }
    wxString fileDialog(const wxString&, const wxString&, const wxString&, const wxString&, long, wxWindow*) override
    {
        return {};
    }
    wxString dirDialog(const wxString&, const wxString&, long, wxWindow*) override { return {}; }
    bool textEntry(const wxString&, const wxString&, wxString&, long, wxWindow*) override { return false; }
    int singleChoice(const wxString&, const wxString&, const wxArrayString&, int, wxWindow*) override { return -1; }
    bool multiChoice(const wxString&, const wxString&, const wxArrayString&, wxArrayInt&, wxWindow*) override
    {
        return false;
    }
    bool colourDialog(wxColour&, wxWindow*) override { return false; }
    std::unique_ptr<eIProgress> progress(const wxString&, const wxString&, int, long, wxWindow*) override
    {
        return nullptr;
    }
    int showModal(wxDialog&, const wxString&) override { return wxID_CANCEL; }
    int labelledMessage(const wxString&, const wxString&, const wxString&, long, const wxArrayString&, int,
                        wxWindow*) override
    {
        return wxCANCEL;
    }
};

// A fuzz target's world, made once: the toolkit, no traces, this prompt.
inline void startSilentWorld()
{
    static wxInitializer init;
    static eSilentPrompt prompt;
    static bool ready = (setTraceMuted(true), installPrompt(&prompt), true);
    (void)ready;
}
