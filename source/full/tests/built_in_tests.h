#pragma once
// The built-in GUI tests of the full front end and their three suites.
#include "full/tests/unit_test.h"

#include <vector>

class eOutputEditorDialog;

class eUTOutputEditorDialog : public eUnitTest {
public:
    void run(eTestRunner& runner) override;
    wxString name() const override { return "UTOutputEditorDialog"; }
};

class eUTCreateAllSingleOutputs : public eUnitTest {
public:
    void run(eTestRunner& runner) override;
    wxString name() const override { return "UTCreateAllSingleOutputs"; }
};

class eUTOutputStatus : public eUnitTest {
public:
    void run(eTestRunner& runner) override;
    wxString name() const override { return "UTOutputStatus"; }

    // retryPeriod below 0: the retry period is left as it is.
    bool configureOutput(double inrushTime, double maxCurrent, double minCurrent, double retryPeriod);
    void checkOutputRow(const wxString& label, const wxString& status, int active, int value, double voltage);
    void waitActiveHeld();
    void waitUnderCurrent();
    void waitOverCurrent();

private:
    wxString readStatus();
    eOutputMonitorWindow* monitor = nullptr;
};

class eUTTestAddMenu : public eUnitTest {
public:
    void run(eTestRunner& runner) override;
    wxString name() const override { return "UTTestAddMenu"; }
};

class eUTNumberEditorDialog : public eUnitTest {
public:
    void run(eTestRunner& runner) override;
    wxString name() const override { return "UTNumberEditorDialog"; }
};

class eUTFunctionEditorDialog : public eUnitTest {
public:
    void run(eTestRunner& runner) override;
    wxString name() const override { return "UTFunctionEditorDialog"; }
};

// The three suites with new tests: "outputs" (UTOutputEditorDialog focused when
// focusFirst is set), "numbers", "functions".
std::vector<eTestSuite> makeBuiltInSuites(bool focusFirst);
// Command 8297: starts a run over the built-in suites unless one is running.
void registerTestSuites();
