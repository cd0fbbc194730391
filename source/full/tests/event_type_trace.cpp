/*
 * Turns the type of a toolkit event into readable text and writes it to the trace. An event enters
 * at filterEvent, which drops the frequent housekeeping types first and passes what is left to
 * eventTypeName. That function searches a fixed table of toolkit constants and falls back to
 * printing the bare number. The table is constant, and the fallback text sits in a buffer of the
 * calling thread, so no locking is needed here.
 */
#include "full/tests/event_type_trace.h"

#include "foundation/trace.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <cstdio>

namespace {

// One row of the lookup table. The toolkit's event types get their numbers while the program
// starts, so they cannot serve as case labels of a switch; a table searched in order does that
// work instead.
struct eNamedType {
    // A reference, not a copy: the number is read when a lookup compares it, so the table does not
    // depend on whether the toolkit's constants or this table are initialised first.
    const wxEventType& type;
    const char* name;
};

// In the order they are compared; -1 (wxEVT_ANY) is taken before the table.
const eNamedType namedTypes[] = {
    {wxEVT_NULL, "wxEVT_NULL"},
    {wxEVT_BUTTON, "wxEVT_BUTTON"},
    {wxEVT_CHECKBOX, "wxEVT_CHECKBOX"},
    {wxEVT_CHOICE, "wxEVT_CHOICE"},
    {wxEVT_LISTBOX, "wxEVT_LISTBOX"},
    {wxEVT_LISTBOX_DCLICK, "wxEVT_LISTBOX_DCLICK"},
    {wxEVT_CHECKLISTBOX, "wxEVT_CHECKLISTBOX"},
    {wxEVT_MENU, "wxEVT_MENU"},
    {wxEVT_SLIDER, "wxEVT_SLIDER"},
    {wxEVT_RADIOBOX, "wxEVT_RADIOBOX"},
    {wxEVT_RADIOBUTTON, "wxEVT_RADIOBUTTON"},
    {wxEVT_SCROLLBAR, "wxEVT_SCROLLBAR"},
    {wxEVT_VLBOX, "wxEVT_VLBOX"},
    {wxEVT_COMBOBOX, "wxEVT_COMBOBOX"},
    {wxEVT_TOOL_RCLICKED, "wxEVT_TOOL_RCLICKED"},
    {wxEVT_TOOL_DROPDOWN, "wxEVT_TOOL_DROPDOWN"},
    {wxEVT_TOOL_ENTER, "wxEVT_TOOL_ENTER"},
    {wxEVT_COMBOBOX_DROPDOWN, "wxEVT_COMBOBOX_DROPDOWN"},
    {wxEVT_COMBOBOX_CLOSEUP, "wxEVT_COMBOBOX_CLOSEUP"},
    {wxEVT_THREAD, "wxEVT_THREAD"},
    {wxEVT_LEFT_DOWN, "wxEVT_LEFT_DOWN"},
    {wxEVT_LEFT_UP, "wxEVT_LEFT_UP"},
    {wxEVT_MIDDLE_DOWN, "wxEVT_MIDDLE_DOWN"},
    {wxEVT_MIDDLE_UP, "wxEVT_MIDDLE_UP"},
    {wxEVT_RIGHT_DOWN, "wxEVT_RIGHT_DOWN"},
    {wxEVT_RIGHT_UP, "wxEVT_RIGHT_UP"},
    {wxEVT_MOTION, "wxEVT_MOTION"},
    {wxEVT_ENTER_WINDOW, "wxEVT_ENTER_WINDOW"},
    {wxEVT_LEAVE_WINDOW, "wxEVT_LEAVE_WINDOW"},
    {wxEVT_LEFT_DCLICK, "wxEVT_LEFT_DCLICK"},
    {wxEVT_MIDDLE_DCLICK, "wxEVT_MIDDLE_DCLICK"},
    {wxEVT_RIGHT_DCLICK, "wxEVT_RIGHT_DCLICK"},
    {wxEVT_SET_FOCUS, "wxEVT_SET_FOCUS"},
    {wxEVT_KILL_FOCUS, "wxEVT_KILL_FOCUS"},
    {wxEVT_CHILD_FOCUS, "wxEVT_CHILD_FOCUS"},
    {wxEVT_MOUSEWHEEL, "wxEVT_MOUSEWHEEL"},
    {wxEVT_AUX1_DOWN, "wxEVT_AUX1_DOWN"},
    {wxEVT_AUX1_UP, "wxEVT_AUX1_UP"},
    {wxEVT_AUX1_DCLICK, "wxEVT_AUX1_DCLICK"},
    {wxEVT_AUX2_DOWN, "wxEVT_AUX2_DOWN"},
    {wxEVT_AUX2_UP, "wxEVT_AUX2_UP"},
    {wxEVT_AUX2_DCLICK, "wxEVT_AUX2_DCLICK"},
    {wxEVT_CHAR, "wxEVT_CHAR"},
    {wxEVT_CHAR_HOOK, "wxEVT_CHAR_HOOK"},
    {wxEVT_NAVIGATION_KEY, "wxEVT_NAVIGATION_KEY"},
    {wxEVT_KEY_DOWN, "wxEVT_KEY_DOWN"},
    {wxEVT_KEY_UP, "wxEVT_KEY_UP"},
    // wxEVT_HOTKEY: this toolkit has no hot-key events.
    {wxEVT_SET_CURSOR, "wxEVT_SET_CURSOR"},
    {wxEVT_SCROLL_TOP, "wxEVT_SCROLL_TOP"},
    {wxEVT_SCROLL_BOTTOM, "wxEVT_SCROLL_BOTTOM"},
    {wxEVT_SCROLL_LINEUP, "wxEVT_SCROLL_LINEUP"},
    {wxEVT_SCROLL_LINEDOWN, "wxEVT_SCROLL_LINEDOWN"},
    {wxEVT_SCROLL_PAGEUP, "wxEVT_SCROLL_PAGEUP"},
    {wxEVT_SCROLL_PAGEDOWN, "wxEVT_SCROLL_PAGEDOWN"},
    {wxEVT_SCROLL_THUMBTRACK, "wxEVT_SCROLL_THUMBTRACK"},
    {wxEVT_SCROLL_THUMBRELEASE, "wxEVT_SCROLL_THUMBRELEASE"},
    {wxEVT_SCROLL_CHANGED, "wxEVT_SCROLL_CHANGED"},
    {wxEVT_SPIN_UP, "wxEVT_SPIN_UP"},
    {wxEVT_SPIN_DOWN, "wxEVT_SPIN_DOWN"},
    {wxEVT_SPIN, "wxEVT_SPIN"},
    {wxEVT_SCROLLWIN_TOP, "wxEVT_SCROLLWIN_TOP"},
    {wxEVT_SCROLLWIN_BOTTOM, "wxEVT_SCROLLWIN_BOTTOM"},
    {wxEVT_SCROLLWIN_LINEUP, "wxEVT_SCROLLWIN_LINEUP"},
    {wxEVT_SCROLLWIN_LINEDOWN, "wxEVT_SCROLLWIN_LINEDOWN"},
    {wxEVT_SCROLLWIN_PAGEUP, "wxEVT_SCROLLWIN_PAGEUP"},
    {wxEVT_SCROLLWIN_PAGEDOWN, "wxEVT_SCROLLWIN_PAGEDOWN"},
    {wxEVT_SCROLLWIN_THUMBTRACK, "wxEVT_SCROLLWIN_THUMBTRACK"},
    {wxEVT_SCROLLWIN_THUMBRELEASE, "wxEVT_SCROLLWIN_THUMBRELEASE"},
    {wxEVT_SIZE, "wxEVT_SIZE"},
    {wxEVT_MOVE, "wxEVT_MOVE"},
    {wxEVT_CLOSE_WINDOW, "wxEVT_CLOSE_WINDOW"},
    {wxEVT_END_SESSION, "wxEVT_END_SESSION"},
    {wxEVT_QUERY_END_SESSION, "wxEVT_QUERY_END_SESSION"},
    {wxEVT_ACTIVATE_APP, "wxEVT_ACTIVATE_APP"},
    {wxEVT_ACTIVATE, "wxEVT_ACTIVATE"},
    {wxEVT_CREATE, "wxEVT_CREATE"},
    {wxEVT_DESTROY, "wxEVT_DESTROY"},
    {wxEVT_SHOW, "wxEVT_SHOW"},
    {wxEVT_ICONIZE, "wxEVT_ICONIZE"},
    {wxEVT_MAXIMIZE, "wxEVT_MAXIMIZE"},
    {wxEVT_MOUSE_CAPTURE_CHANGED, "wxEVT_MOUSE_CAPTURE_CHANGED"},
    {wxEVT_MOUSE_CAPTURE_LOST, "wxEVT_MOUSE_CAPTURE_LOST"},
    {wxEVT_PAINT, "wxEVT_PAINT"},
    {wxEVT_ERASE_BACKGROUND, "wxEVT_ERASE_BACKGROUND"},
    {wxEVT_NC_PAINT, "wxEVT_NC_PAINT"},
    {wxEVT_MENU_OPEN, "wxEVT_MENU_OPEN"},
    {wxEVT_MENU_CLOSE, "wxEVT_MENU_CLOSE"},
    {wxEVT_MENU_HIGHLIGHT, "wxEVT_MENU_HIGHLIGHT"},
    {wxEVT_CONTEXT_MENU, "wxEVT_CONTEXT_MENU"},
    {wxEVT_SYS_COLOUR_CHANGED, "wxEVT_SYS_COLOUR_CHANGED"},
    {wxEVT_DISPLAY_CHANGED, "wxEVT_DISPLAY_CHANGED"},
    {wxEVT_QUERY_NEW_PALETTE, "wxEVT_QUERY_NEW_PALETTE"},
    {wxEVT_PALETTE_CHANGED, "wxEVT_PALETTE_CHANGED"},
    {wxEVT_JOY_BUTTON_DOWN, "wxEVT_JOY_BUTTON_DOWN"},
    {wxEVT_JOY_BUTTON_UP, "wxEVT_JOY_BUTTON_UP"},
    {wxEVT_JOY_MOVE, "wxEVT_JOY_MOVE"},
    {wxEVT_JOY_ZMOVE, "wxEVT_JOY_ZMOVE"},
    {wxEVT_DROP_FILES, "wxEVT_DROP_FILES"},
    {wxEVT_INIT_DIALOG, "wxEVT_INIT_DIALOG"},
    {wxEVT_IDLE, "wxEVT_IDLE"},
    {wxEVT_UPDATE_UI, "wxEVT_UPDATE_UI"},
    {wxEVT_SIZING, "wxEVT_SIZING"},
    {wxEVT_MOVING, "wxEVT_MOVING"},
    {wxEVT_MOVE_START, "wxEVT_MOVE_START"},
    {wxEVT_MOVE_END, "wxEVT_MOVE_END"},
    {wxEVT_HIBERNATE, "wxEVT_HIBERNATE"},
    {wxEVT_TEXT_COPY, "wxEVT_TEXT_COPY"},
    {wxEVT_TEXT_CUT, "wxEVT_TEXT_CUT"},
    {wxEVT_TEXT_PASTE, "wxEVT_TEXT_PASTE"},
    {wxEVT_COMMAND_LEFT_CLICK, "wxEVT_COMMAND_LEFT_CLICK"},
    {wxEVT_COMMAND_LEFT_DCLICK, "wxEVT_COMMAND_LEFT_DCLICK"},
    {wxEVT_COMMAND_RIGHT_CLICK, "wxEVT_COMMAND_RIGHT_CLICK"},
    {wxEVT_COMMAND_RIGHT_DCLICK, "wxEVT_COMMAND_RIGHT_DCLICK"},
    {wxEVT_COMMAND_SET_FOCUS, "wxEVT_COMMAND_SET_FOCUS"},
    {wxEVT_COMMAND_KILL_FOCUS, "wxEVT_COMMAND_KILL_FOCUS"},
    {wxEVT_COMMAND_ENTER, "wxEVT_COMMAND_ENTER"},
    {wxEVT_HELP, "wxEVT_HELP"},
    {wxEVT_DETAILED_HELP, "wxEVT_DETAILED_HELP"},
    {wxEVT_WINDOW_MODAL_DIALOG_CLOSED, "wxEVT_WINDOW_MODAL_DIALOG_CLOSED"},
};

} // namespace

// Named types yield a string literal that stays valid for the whole run. Other types yield the
// thread's buffer, so a caller that keeps the text past a second lookup must copy it. Two unnamed
// types in one printf call would both show the number formatted last.
const char* eventTypeName(wxEventType type)
{
    if (type == wxEVT_ANY)
        return "wxEVT_ANY";
    // A linear search in which the first match wins. Nothing is cached, so a type without a row
    // costs a pass over the whole table each time it is traced.
    for (const eNamedType& named : namedTypes)
        if (type == named.type)
            return named.name;
    // One buffer per thread: a trace from another thread cannot overwrite this one's text.
    thread_local char custom[32];
    // For example, a type numbered 10500 that has no row becomes "custom=10500". The longest text
    // is 7 characters of prefix plus 11 for a negative 32-bit number, which leaves room to spare
    // in 32 bytes.
    std::snprintf(custom, sizeof custom, "custom=%i", int(type));
    return custom;
}

// Takes the event by const reference and returns nothing, so it can neither alter the event nor
// tell the caller to stop handling it.
void filterEvent(const wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    // These types arrive in long runs while the program merely sits or redraws, and would bury the
    // events of interest. The test comes before the name lookup, so they also skip the table
    // search. Some of them still have rows in the table, because eventTypeName may be asked about
    // any type directly.
    if (type == wxEVT_ERASE_BACKGROUND || type == wxEVT_SET_CURSOR || type == wxEVT_TIMER || type == wxEVT_IDLE ||
        type == wxEVT_PAINT || type == wxEVT_NC_PAINT || type == wxEVT_UPDATE_UI)
        return;
    // The name is used up within this call, so the next event on the same thread may reuse the
    // buffer freely.
    tracePrintf("filterEvent: eventType=%s\n", eventTypeName(type));
}
