// The event filter's trace: one line naming each event's type, none for the housekeeping
// events, the toolkit's own names, and run-time types by number in a buffer of each thread.
#include "full/tests/event_type_trace.h"

#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <string>
#include <thread>

// Compares text and not pointers, so it does not matter where eventTypeName() keeps its strings.
// The -1 entry is the toolkit's value for any event.
TEST(EventTypeTrace, NamesOfTheToolkitsTypes)
{
    const struct {
        wxEventType type;
        const char* name;
    } cases[] = {
        {wxEVT_NULL, "wxEVT_NULL"},
        {-1, "wxEVT_ANY"},
        {wxEVT_BUTTON, "wxEVT_BUTTON"},
        {wxEVT_MENU, "wxEVT_MENU"},
        {wxEVT_LEFT_DOWN, "wxEVT_LEFT_DOWN"},
        {wxEVT_KEY_DOWN, "wxEVT_KEY_DOWN"},
        {wxEVT_SCROLLWIN_THUMBRELEASE, "wxEVT_SCROLLWIN_THUMBRELEASE"},
        {wxEVT_CLOSE_WINDOW, "wxEVT_CLOSE_WINDOW"},
        {wxEVT_PAINT, "wxEVT_PAINT"},
        {wxEVT_TEXT_PASTE, "wxEVT_TEXT_PASTE"},
        {wxEVT_COMMAND_ENTER, "wxEVT_COMMAND_ENTER"},
        {wxEVT_WINDOW_MODAL_DIALOG_CLOSED, "wxEVT_WINDOW_MODAL_DIALOG_CLOSED"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(eventTypeName(c.type), c.name) << c.name;
}

TEST(EventTypeTrace, TypesMadeAtRunTimeAreNumbered)
{
    // wxNewEventType() hands out a number not used before, so no table of names can hold it. A
    // type numbered 10234 would read "custom=10234".
    const wxEventType own = wxNewEventType();
    EXPECT_EQ(std::string(eventTypeName(own)), "custom=" + std::to_string(own));
    // The timer's type is not among the names: it is numbered too.
    EXPECT_EQ(std::string(eventTypeName(wxEVT_TIMER)), "custom=" + std::to_string(wxEVT_TIMER));
}

TEST(EventTypeTrace, EachThreadKeepsItsOwnNumberedText)
{
    const wxEventType first = wxNewEventType(), second = wxNewEventType();
    // Kept as a bare pointer on purpose: it refers to this thread's buffer, and the check after
    // the join reads what is there by then.
    const char* mine = eventTypeName(first);
    std::string theirs;
    // The text is copied into a string inside the thread, because that thread's buffer may not
    // outlive it. Two different numbers are used so that a buffer shared by both threads would
    // show up as mine reading the second one.
    std::thread other([&] { theirs = eventTypeName(second); });
    other.join();
    EXPECT_EQ(theirs, "custom=" + std::to_string(second));
    EXPECT_EQ(std::string(mine), "custom=" + std::to_string(first));
}

// The silent types include wxEVT_TIMER, for which eventTypeName() does give a text, so the
// filter's silence is a choice of its own and not a lack of a name.
TEST(EventTypeTrace, FilterTracesEveryTypeButTheHousekeepingOnes)
{
    const wxEventType own = wxNewEventType();
    const struct {
        wxEventType type;
        std::string line;  // empty: nothing traced
    } cases[] = {
        {wxEVT_BUTTON, "filterEvent: eventType=wxEVT_BUTTON\n"},
        {wxEVT_SIZE, "filterEvent: eventType=wxEVT_SIZE\n"},
        {-1, "filterEvent: eventType=wxEVT_ANY\n"},
        {own, "filterEvent: eventType=custom=" + std::to_string(own) + "\n"},
        {wxEVT_ERASE_BACKGROUND, ""},
        {wxEVT_SET_CURSOR, ""},
        {wxEVT_TIMER, ""},
        {wxEVT_IDLE, ""},
        {wxEVT_PAINT, ""},
        {wxEVT_NC_PAINT, ""},
        {wxEVT_UPDATE_UI, ""},
    };
    for (const auto& c : cases) {
        // The id 17 and the value 5 are there to be recognised afterwards. A command event serves
        // for all the types, paint and size included, as the checks concern only the type and
        // these plain fields.
        wxCommandEvent event(c.type, 17);
        event.SetInt(5);
        // Made anew for each case, after the event is ready, so the text compared holds only what
        // this call of filterEvent() traced.
        eTraceCapture trace;
        filterEvent(event);
        EXPECT_EQ(trace.text(), c.line) << eventTypeName(c.type);
        // Nothing in the event changed.
        EXPECT_EQ(event.GetEventType(), c.type);
        EXPECT_EQ(event.GetId(), 17);
        EXPECT_EQ(event.GetInt(), 5);
        // Events start out unskipped, so a Skip() call in the filter would show here.
        EXPECT_FALSE(event.GetSkipped());
    }
}
