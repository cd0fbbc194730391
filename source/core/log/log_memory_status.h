#pragma once
// The store's memory status and loaded-file versions as the graph overlay shows them (texts and
// boxes; the drawing is the shared widgets'), and the channel dump for diagnosis.
#include "core/log/log_store.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

struct eLogMemoryCount {
    int channels = 0;
    int buffers = 0;
    int pages = 0;
    int64_t bytes = 0;  // 16 per slot, 16 per buffer, 4096 per page
};
eLogMemoryCount countLogMemory(const eLogStore& store);

struct eOverlayText {
    wxString text;
    wxPoint at;
};

struct eLogMemoryBox {
    wxRect box;  // 160 x 105 in the bottom right corner of the area
    std::vector<eOverlayText> texts;
};
// Also traces a page count that differs from s_numPages, and once per five minutes of log
// the memory line.
eLogMemoryBox layOutMemoryStatus(eLogStore& store, const wxRect& area, uint64_t packetBytes);

// One line per loaded file ("A: " .. before each when more than one); empty without files.
wxString fileVersionsText(const eLogStore& store);
// The box for a text of that extent in the top right corner; its text starts 5 px in.
wxRect fileVersionsBox(const wxRect& area, const wxSize& textExtent);
