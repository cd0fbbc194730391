#pragma once
// The program's application object: start-up of either front end, the shared OpenGL context,
// the idle hook of the built-in test runner and the global event filter.
#include <wx/app.h>
#include <wx/arrstr.h>

#include <memory>

class eGLContext;
class wxGLCanvas;
class wxLocale;

class MyApp : public wxApp {
public:
    MyApp();
    ~MyApp() override;

    bool OnInit() override;
    int OnExit() override;
    bool ProcessIdle() override;
    int FilterEvent(wxEvent& event) override;

    // The one context all canvases share: made for the first canvas asked for, made current
    // on the canvas given each time. Owned here; callers never delete it.
    static eGLContext* getSharedGLContext(wxGLCanvas* canvas);
    static void deleteSharedGLContext();

    // The steps of OnInit for the given arguments and front end (1 compact, 0 full). OnInit
    // passes the build setting; a test build reaches the full front end through it.
    static bool runStartUp(const wxArrayString& args, unsigned char frontEnd);

    // Program, application and data folders; the program folder becomes the working folder.
    static void initDirectories();

    // True once OnInit has run the compact front end to its end (a normal session);
    // read after the toolkit's entry routine has deleted the application object.
    static bool sessionEndedNormally();

    // Deletes the user's locale made by start-up (the destructor does it too).
    static void releaseLocale();

private:
    static bool normalEnd;
    static bool traceEvents;  // "-dev -traceevents"
    static unsigned timerPeriod;
    static std::unique_ptr<wxLocale> locale;
};

wxDECLARE_APP(MyApp);
