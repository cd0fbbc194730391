/*
 * Holds the checks and section helpers that tests share, all reporting through the runner stored
 * by run(), which must be called first.
 */
#include "full/tests/unit_test.h"

#include <chrono>
#include <thread>

void eUnitTest::checkRange(double value, double minimum, double maximum, const wxString& label)
{
    // Both bounds belong to the range: 2.0 passes for 1.0 to 2.0.
    if (value < minimum || value > maximum)
        logFailure(wxString::Format("%s (observed: %.3f, expected: [%.3f..%.3f].", label, value, minimum, maximum));
}

void eUnitTest::checkEqualInt(int observed, int expected, const wxString& label)
{
    if (observed != expected)
        logFailure(wxString::Format("%s (observed: %i, expected: %i.", label, observed, expected));
}

void eUnitTest::checkEqualText(const wxString& observed, const wxString& expected, const wxString& label)
{
    if (observed != expected)
        logFailure(wxString::Format("%s (observed: '%s', expected: '%s'.", label, observed, expected));
}

void eUnitTest::beginSection(const wxString& heading)
{
    log("");
    log(heading);
    // Indents after the heading, which so keeps the outer level; endSection() must follow to undo
    // it.
    runner->adjustIndent(8);
}

void eUnitTest::endSection()
{
    runner->adjustIndent(-8);
    log("");
    log("");
}

void eUnitTest::idleSleep(int milliseconds)
{
    nop();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
