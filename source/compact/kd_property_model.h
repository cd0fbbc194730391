#pragma once
// The device property rows without a window: rows and condition groups built from a device's
// descriptor, condition evaluation, visibility, validity colours, array usage texts, the
// descriptor's semantic slots, scaling both ways, what an edit writes into the image and the
// array menu. The main window maps the rows onto its property grid.
#include "model/compact/kd_descriptor.h"
#include "ui/propertygrid/property_descriptor.h"

#include <wx/colour.h>
#include <wx/string.h>

#include <cstdint>
#include <utility>
#include <vector>

class eKDDevice;

struct eKDPropertyRow {
    const eKDVariableEntry* entry = nullptr;
    const eKDVariableEntry* countEntry = nullptr;
    uint16_t group = 0;
    uint16_t baseOffset = 0;
    int32_t arrayRow = -1;
    uint8_t element = 255;
    uint8_t lastValidity = 1;
    uint8_t visibilitySlot = 255;
    int32_t value = 0;
    float scaled = 0;
    wxString text;
};

// One condition group, kept in the bookkeeping bytes of a descriptor condition set; its
// slots are that set's results, so group 0's slots are the descriptor's conditionResults.
struct eKDConditionGroup {
    uint16_t firstRow = 0;
    uint16_t endRow = 0;
    uint16_t firstCondition = 0;
    uint16_t endCondition = 0;
    uint8_t visible = 1;
    uint16_t baseOffset = 0;
    uint16_t countEntryIndex = 0xFFFF;
    uint16_t element = 0xFFFF;
};
static_assert(sizeof(eKDConditionGroup) <= sizeof(eKDDescriptor::eConditionSet::bookkeeping));

eKDConditionGroup kdConditionGroup(const eKDDescriptor::eConditionSet& set);
void kdStoreConditionGroup(eKDDescriptor::eConditionSet& set, const eKDConditionGroup& group);

// What the grid shows of one row.
struct eKDPropertyView {
    ePropertyKind kind = propertyUnset;
    wxString name;   // "p%i", element headers "#%i"
    wxString label;  // indent + first line of the name
    wxString unit;
    double minimum = 0, maximum = 0, step = 1;
    int decimals = 0;
    bool hexadecimal = false;
    bool bold = false;
    bool fullValue = false;
    int maxLength = 0;
    int precision = 0;
    std::vector<std::pair<wxString, int32_t>> choices;
    bool shown = true;
    wxColour background{255, 255, 255};
    wxString valueText;  // the array usage text
};

// Array menu command identifiers.
enum eKDArrayCommand : int {
    kdArrayAppend = 25223,
    kdArrayDeleteLast = 25224,
    kdArrayInsertAbove = 25225,
    kdArrayInsertBelow = 25226,
    kdArrayDuplicate = 25227,
    kdArrayDelete = 25228,
    kdArrayMoveUp = 25229,
    kdArrayMoveDown = 25230,
};

struct eKDArrayMenuItem {
    int id = 0;  // 0: separator
    wxString text;
    bool enabled = true;
};

class eKDPropertyModel {
public:
    explicit eKDPropertyModel(eKDDescriptor& descriptor) : descriptor(descriptor) {}

    // Rebuilds rows and groups for a device; true when its state is 8.
    bool build(const eKDDevice& device);
    void clear();
    void evaluateConditions(const eKDDevice& device);
    // Visibility, validity, usage texts and slots; true when the channel set changed.
    bool refresh(const eKDDevice& device);

    int countRows(uint32_t firstVariable, uint32_t endVariable, int depth = 0) const;
    std::vector<std::pair<wxString, int32_t>> enumChoices(unsigned type) const;

    // An edit of a row's bound value (value, scaled or text already set in the row): writes
    // it into the image with the side effects on the slots. False for rows that write nothing.
    // channelSetChanged tells that the Channels view must be rebuilt.
    bool applyEdit(eKDDevice& device, int row, bool* channelSetChanged = nullptr);

    // The array menu of a group row (empty when it has none), and its operations. Operations
    // that change the structure need a rebuild (true in *rebuild).
    std::vector<eKDArrayMenuItem> arrayMenu(const eKDDevice& device, int row) const;
    // Runs a menu command on its row: confirmations and the full-array warning through the
    // prompt service. True when the image changed (send it); *rebuild when the rows must be
    // built again (every change except "&Delete last", which only hides the element).
    bool runArrayCommand(eKDDevice& device, int row, int command, bool* rebuild);
    bool isArrayRow(int row) const;
    bool isElementRow(int row) const;
    int usedCount(const eKDDevice& device, int arrayRow) const;

    static double scaledFromRaw(const eKDVariableEntry& entry, int32_t raw);
    // The raw value of a scaled one: in double precision, multiplier 0 counting as 1,
    // rounded half away from zero and saturated to the plain type's range.
    static int32_t rawFromScaled(const eKDVariableEntry& entry, double scaled);
    // "0x%03X   Standard" or "0x%08X   Extended".
    static wxString canIdText(uint32_t id);

    std::vector<eKDPropertyRow> rows;
    std::vector<eKDPropertyView> views;
    eKDDescriptor& descriptor;
    bool propertiesShown = false;

private:
    void addRows(int& counter, const eKDDevice& device, uint32_t first, uint32_t end, uint16_t base, uint16_t group,
                 const wxString& indent, int depth);
    void prepareLabel(int r, const eKDVariableEntry& entry, const wxString& indent);
    int addGroup(const eKDConditionGroup& group);
    bool applySemantic(const eKDPropertyRow& row, bool building);
    uint8_t* slotsOf(uint16_t group);
};

// The Basic Latin check of a text edit: the warning for the first character outside 32..125
// (empty when there is none).
wxString kdBasicLatinWarning(const wxString& text);

// The grid's choice list of (label, value) pairs.
ePropertyChoiceList kdChoiceList(const std::vector<std::pair<wxString, int32_t>>& choices);
