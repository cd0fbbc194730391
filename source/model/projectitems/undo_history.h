#pragma once
// The one undo history of the project configuration. Each step holds copies of four areas of
// the working image (variables, tables, channel log rates, names) taken before an action, and
// the run swaps the memory map made during the action before it. Undo and redo replay the
// swaps on the device, write the snapshot back sending only what differs, and carry logged
// data and log settings over to the elements' new channel numbers by name. GUI thread only.
#include "model/memorymap/undo_manager.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ePacketBuffer;

struct eUndoStep {
    wxString name;
    std::vector<uint8_t> variablesCopy;
    std::vector<uint8_t> tablesCopy;
    std::vector<uint8_t> logFrequenciesCopy;
    std::vector<uint8_t> namesCopy;
    std::unique_ptr<eCustomUndo> customUndo;
    std::vector<eUndoSwap> swaps;  // in the order they were made
};

// First and last index at which a and b differ (equal sizes); {-1, -1} when none.
std::pair<int32_t, int32_t> findChangedRange(const uint8_t* a, const uint8_t* b, size_t size);

class eUndoManagerHistory : public eUndoHistory {
public:
    eUndoManagerHistory();
    ~eUndoManagerHistory() override;

    void record(const wxString& name, eCustomUndo* custom) override;
    void undo() override;
    void redo() override;
    void clear() override;
    int stepCount() const override { return int(steps.size()); }
    int position() const override { return at; }
    wxString stepName(int i) const override;
    eTransport* setTransport(eTransport* transport) override;

    const eUndoStep* step(int i) const;
    const eUndoStep* presentStep() const { return present.get(); }
    // Bytes the history holds (snapshots and queues).
    size_t heldBytes() const;

    // Carries log slots and channel settings over by name (the names before are in nameSnapshot).
    void remapLogIds();
    void snapshotNames();

    // While joined, records add no step: the step recorded just before covers the commands
    // (it takes the first undo object given when it has none). See eJoinedUndoSteps.
    int joinDepth = 0;

    // Called after every change of the history (steps, position): the frame's Undo and Redo.
    std::function<void(int steps, int position)> stateChanged;
    // Called after an undo or redo changed the image: the panes.
    std::function<void()> imageRestored;

private:
    std::unique_ptr<eUndoStep> makeStep(const wxString& name, eCustomUndo* custom);
    void replay(const eUndoStep& source, bool backwards, ePacketBuffer& packet);
    void restore(const eUndoStep& target, ePacketBuffer& packet, wxString& deferredMessage);
    void apply(const eUndoStep& target, const eUndoStep& swapSource, bool backwards);
    void notify();

    std::vector<std::unique_ptr<eUndoStep>> steps;
    std::unique_ptr<eUndoStep> present;
    int at = 0;
    eTransport* transport = nullptr;
    std::vector<std::string> nameSnapshot;
};

// The program's history, installed for the memory map when the project items start.
extern eUndoManagerHistory g_undoManager;

// While one lives, the commands run join the step recorded just before them, so that one undo
// takes back an edit that spans several commands.
class eJoinedUndoSteps {
public:
    eJoinedUndoSteps() { g_undoManager.joinDepth++; }
    ~eJoinedUndoSteps() { g_undoManager.joinDepth--; }
    eJoinedUndoSteps(const eJoinedUndoSteps&) = delete;
    eJoinedUndoSteps& operator=(const eJoinedUndoSteps&) = delete;
};
