#pragma once
// Importing the signals of a DBC file into the project: one record per signal with the channel
// name and unit it would get, the question about signals wider than 16 bits, the filter of the
// chooser, and the import of the ticked records as CAN message objects (plain ones for runs of
// neighbouring identifiers, compound ones per block of eight multiplexer values) and CAN inputs,
// as one undo step, sent to the device in one packet.
#include "model/candatabase/dbc_file.h"
#include "model/candatabase/unit_map.h"
#include "model/projectitems/canbus_mob_adapter.h"
#include "foundation/build_settings.h"

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class wxWindow;

struct eDbcImportRecord {
    wxString messageName;
    bool checked = false;
    int messageIndex = 0;
    // Plain, or multiplexed in a message that has a multiplexer switch.
    bool importable = false;
    wxString signalName;
    wxString dbcUnit;
    wxString channelName;
    wxString channelUnit;
    bool unitFound = false;
    const eDbcSignal* signal = nullptr;
};

struct eDbcImportStatus {
    int32_t firstInput = -1;
    int32_t newInputs = 0;
    int32_t firstMessageObject = -1;
    int32_t newMessageObjects = 0;
    bool noSpaceForMessageObject = false;
    int32_t inputsWithoutSpace = 0;
    int32_t inputsSkipped = 0;
    int32_t signalsProcessed = 0;
    bool compoundUnsupported = false;
    bool customCompound = false;
    bool mixedFrames = false;
    bool compoundStartOver8 = false;
    bool acrossThreeBytes = false;
    // Signals a CAN input cannot read as they are (outside the frame, past byte 7, a scaling
    // it cannot hold): not imported, with the lines of the file in warnings.
    std::vector<wxString> notLaidOut;
    std::vector<wxString> warnings;
    int32_t firstNewMessageObject = -1;
};

// The texts of the reports after an import, in the order they are shown; empty when none.
wxString dbcFirmwareReport(const eDbcImportStatus& status);
wxString dbcSpaceReport(const eDbcImportStatus& status);
wxString dbcLayoutReport(const eDbcImportStatus& status);

// The question about signals wider than 16 bits; empty when there are none.
wxString dbcWidthQuestion(int count, const wxString& firstName);

class eDbcImport {
public:
    // Reads the file and makes the records (with the unit map as it is); false when the file
    // cannot be read (the reader has said why).
    bool load(const wxString& path);
    // The records of the file read into dbc.
    void makeRecords();
    void makeChannelNames();
    wxString makeChannelName(const wxString& name, bool unique) const;
    bool isChannelNameFree(const wxString& candidate) const;
    void reapplyUnitMap();

    // Signals wider than 16 bits, importable or not, and the first of them in file order.
    int countWideSignals(wxString& firstName) const;
    // Asks about wide signals; false when the user cancels.
    bool checkSignalWidths(wxWindow* parent) const;

    // Each word (lower case) occurs in the lower-case signal name or DBC unit.
    static bool matchesFilter(const eDbcImportRecord& record, const std::vector<wxString>& words);
    // The channel name differs from the signal name, or the unit was not found.
    static bool hasWarning(const eDbcImportRecord& record);
    bool anyChecked() const;

    // Imports the ticked records into message objects of the bus; the index of the first
    // message object used, -1 when none.
    int32_t importSelected(uint8_t bus, const eFamilyBuild& family);

    eDbcFile dbc;
    eUnitMap units;
    std::vector<eDbcImportRecord> records;

private:
    // Index or -1; created tells whether this call made it.
    int32_t ensureMessageObject(const wxString& name, uint32_t identifier, uint32_t frameCount, bool compound,
                                const eCanbusMuxSettings& mux, uint8_t bus, const eFamilyBuild& family,
                                eDbcImportStatus& status, bool& created);
    void importSignal(const eDbcImportRecord& record, int32_t mobIndex, bool mobCreated, uint32_t frameOffset,
                      eDbcImportStatus& status);

    void collectProjectNames();

    std::unordered_set<std::wstring> takenByRecords;
    // The channel names of the project's elements and keypad buttons.
    std::unordered_set<std::wstring> projectNames;
    // Per base and first number: the number to try next.
    mutable std::unordered_map<std::wstring, uint64_t> nextNumber;
};
