#pragma once
// The Transmit list of the compact main window, without the window: up to 100 entries, each
// stored as one text setting "transmitFrame1".."transmitFrame100" (slot + 1), kept sorted by
// identifier, remote flag, length and data; sent by hand or periodically from the 50 ms tick.
// Only frames the adapter took are counted and recorded in the statistics.
#include "model/compact/kd_frame_entry.h"

#include <wx/string.h>

#include <functional>
#include <vector>

class eCommunication;
class eKDFrameStatistics;
class wxConfigBase;

// The stored text of an entry: «500  8  11 22 33 44 55 66 77 88  manual=0,cycle=10Hz,paused=0».
wxString formatTransmitEntry(const eKDFrameEntry& entry);
// Fills the entry from its stored text, read from right to left; false when it is not valid.
// Fields the text does not hold keep their values.
bool parseTransmitEntry(eKDFrameEntry& entry, const wxString& text);
// The order of the list: identifier, remote, length, then the first length data bytes.
bool transmitEntryLess(const eKDFrameEntry& a, const eKDFrameEntry& b);

// What the list's toolbar offers for the current selection.
struct eKDTransmitTools {
    bool edit = false;
    bool remove = false;
    bool start = false;
    bool pause = false;
    bool operator==(const eKDTransmitTools&) const = default;
};

class eKDTransmitList {
public:
    static constexpr int maxEntries = 100;
    static constexpr uint32_t countLimit = 999999;

    // Sends through the communication object and records sent frames in the statistics.
    eKDTransmitList(eCommunication& communication, eKDFrameStatistics& statistics);

    std::vector<eKDFrameEntry>& entries() { return list; }
    const std::vector<eKDFrameEntry>& entries() const { return list; }
    // While offline nothing is sent.
    void setOffline(bool value) { offline = value; }

    // Reads the stored entries; texts that do not parse are traced and skipped (the key stays).
    void load();
    // Writes the entry's text under its key.
    void save(const eKDFrameEntry& entry);
    // The lowest slot no entry uses; maxEntries when all are used.
    int firstFreeSlot() const;
    // Inserted after the entries equal to it; returns its position.
    size_t insertSorted(const eKDFrameEntry& entry);

    // The entry "Add" starts from (defaults, or a copy of copyIndex when that is an entry) with
    // the lowest free slot; false (after the message) when all 100 slots are taken.
    bool prepareNew(int copyIndex, eKDFrameEntry& entry);
    // An entry the dialog confirmed: inserted sorted and stored; returns its position.
    size_t addConfirmed(const eKDFrameEntry& entry);
    // The dialog's copy of entry index replaces it (same slot); returns its new position.
    size_t replaceConfirmed(size_t index, const eKDFrameEntry& entry);
    // Deletes the selected entries and their keys; true when any was deleted.
    bool deleteSelected();
    void deleteEntry(size_t index);

    // Sends the entry once (nothing while offline); counts and records it when the adapter took it.
    bool sendEntry(eKDFrameEntry& entry);
    // A cyclic entry is paused or resumed (and stored), a manual one sent once.
    void toggle(size_t index);
    bool toggleSelected();
    bool startSelected();
    bool pauseSelected();
    // Selects every entry; true when any was not selected.
    bool selectAll();
    // The periodic step of one tick; true when anything was sent.
    bool runCycle();
    eKDTransmitTools tools() const;
    int selectedCount() const;

private:
    static wxString keyOf(int slot);

    eCommunication& communication;
    eKDFrameStatistics& statistics;
    std::vector<eKDFrameEntry> list;
    bool offline = false;
};
