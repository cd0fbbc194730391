#pragma once
// Which project data a pane shows; the manager rebuilds the panes of one kind at a time.
enum eWindowType : int {
    WT_UNDEFINED = 0,
    WT_VARIABLES = 1,
    WT_TABLE = 2,
    WT_RTLOG = 3,
    WT_LOGGED_CHANNELS = 4,
    WT_OUTPUT_MONITOR = 5,
    WT_ANALOG_MONITOR = 6,
    WT_VARIABLES_INSPECTOR = 7,
    WT_SECTION_TIMES = 8,
};
