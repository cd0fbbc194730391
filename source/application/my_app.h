#pragma once
#include <wx/app.h>

class MyApp : public wxApp {
public:
    MyApp();
    ~MyApp() override;

    bool OnInit() override;
    int OnExit() override;

    // True once OnInit has run the compact front end to its end (a normal session);
    // read after the toolkit's entry routine has deleted the application object.
    static bool sessionEndedNormally();

private:
    static bool normalEnd;
};

wxDECLARE_APP(MyApp);
