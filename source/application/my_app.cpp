/*
 * Records a normal session in a static flag that outlives the application object, then returns
 * false from OnInit, so wxWidgets starts no event loop.
 */
#include "application/my_app.h"

#include "foundation/trace.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

bool MyApp::normalEnd = false;

bool MyApp::sessionEndedNormally() { return normalEnd; }

MyApp::MyApp() = default;
MyApp::~MyApp() = default;

bool MyApp::OnInit()
{
    startAppStopwatch();
    tracePrintf("| initialization: %.1f s\n", secondsSinceAppStart());
    normalEnd = true;
    return false;
}

int MyApp::OnExit() { return wxApp::OnExit(); }
