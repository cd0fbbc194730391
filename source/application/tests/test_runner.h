#pragma once
// The built-in GUI test runner: its worker thread has work done on the GUI thread.
class eTestRunner {
public:
    // Carries out the worker's pending request on the GUI thread; returns at once when inactive.
    void dispatchFromMainThread(void* context);
};

extern eTestRunner theTestRunner;
