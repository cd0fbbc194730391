/*
 * Keeps the installed element kinds host and undo history as global pointers behind accessor
 * functions. Without a host, callers get an object that reports zero kinds and need no null check,
 * whereas theUndoHistory returns nullptr until a history is installed.
 */
#include "model/memorymap/element_kinds.h"
#include "model/memorymap/undo_manager.h"

namespace {
class eNoElementKinds : public eElementKindsHost {
public:
    int kindCount() override { return 0; }
    wxString kindListName(int) override { return wxString(); }
    wxString kindDisplayName(int) override { return wxString(); }
    uint32_t kindCapacity(int) override { return 0; }
    void imageReplaced() override {}
};

eNoElementKinds noKinds;
eElementKindsHost* installed = nullptr;
} // namespace

eElementKindsHost& theElementKindsHost() { return installed ? *installed : noKinds; }

void installElementKindsHost(eElementKindsHost* host) { installed = host; }

namespace {
eUndoHistory* installedHistory = nullptr;
}

eUndoHistory* theUndoHistory() { return installedHistory; }

void installUndoHistory(eUndoHistory* history) { installedHistory = history; }
