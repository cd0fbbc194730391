#pragma once
// A production-line station driven from the PC: a small controller on the CAN bus (outputs set
// by the PC on 1603, inputs reported on 1602, presence on 1600) and the station's own
// application, found by a part of its window title. Two stations use it: the wire-harness
// continuity tester and the laser marker. Operator texts are the line's own (Polish).
#include <wx/string.h>

#include <cstdint>

class UsbInterface;
class eCommunication;
class eIWindowFinder;
class wxWindow;

// Continuity test outcomes.
enum eContinuityCode : int {
    continuityPassed = 0,
    continuityFailed = 1,
    continuityTesterNotReady = 2,
    continuityNotStarted = 3,
};

struct eContinuityResult {
    int code = continuityTesterNotReady;
};

class eProductionFixture {
public:
    // adapter: the CAN connector to use; nullptr uses the communication object's PEAK connector.
    // finder: nullptr uses the display's. The adapter is expected open. communication: the
    // object whose connector and lock are used, nullptr for the program's.
    explicit eProductionFixture(UsbInterface* adapter = nullptr, eIWindowFinder* finder = nullptr,
                                eCommunication* communication = nullptr);

    bool enabled = false;
    wxWindow* parent = nullptr;  // of the retry dialogs

    void prepare(const wxString& title);
    void setOutput(unsigned n);
    void clearOutput(unsigned n);
    bool readInput(unsigned n);
    bool isControllerPresent();
    bool findApplicationWindow();
    uint64_t findChildWindow(const wxString& text);
    bool isLaserCoverClosed();
    // X11 cannot tell whether another program's button takes input: false there, and the
    // operator's "Ponów" stands for the confirmation.
    bool isStartButtonEnabled();
    bool isTestStarted() { return readInput(2); }
    bool isTestPassed() { return readInput(3); }
    uint64_t findTopWindow(const wxString& text);

    bool checkTesterReady();
    void runContinuityTest(eContinuityResult& result, wxString& report);
    bool checkLaserReady();

    uint64_t applicationWindow() const { return application; }
    uint64_t controlWindow() const { return control; }
    const uint8_t* outputBytes() const { return outputs; }

private:
    UsbInterface& can();
    eIWindowFinder& windowFinder();
    void sendOutputs();
    // Reads up to maxFrames; the first data byte of the first 1602 frame, or -1. Sets present
    // when a 1600 frame came.
    int readFrames(int maxFrames, bool* present);
    // "Ponów" (true) or "Przerwij" (false).
    bool askRetry(const wxString& message);

    UsbInterface* adapter;
    eIWindowFinder* finder;
    eCommunication& communication;
    uint64_t application = 0;
    uint64_t control = 0;
    bool controlEnabled = false;
    wxString title;
    uint8_t outputs[4] = {};
};
