#pragma once
// The operation list of a function, number or power output as its element dialog edits it:
// a working copy of the element's records, shown as a sum of products (one row per
// operation, a "..." row closing each term, a separator row before the next), and the list's
// commands as edits of the array. The rows carry tags that say what a row stands for; the
// list box of the dialog shows the texts, this model knows what they mean. No window here.
#include "model/projectitems/operation_tables.h"
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

using eOperationRecord = eOperationRow;

// Row tags: bits 0-27 an operation index, bits 28-31 the kind.
enum eOperationRowKind : uint32_t {
    operationHeadRow = 1,       // "value =" or a term separator, before operation i
    operationInsertionRow = 2,  // "..." closing the term whose last operation is i
    operationItemRow = 5,       // the row of operation i
};
constexpr uint32_t rowTagIndexMask = 0x0FFFFFFF;
constexpr uint32_t rowTagInsertBefore = 1u << 28;  // head and operation rows
constexpr uint32_t rowTagOperation = 1u << 30;     // operation rows only
inline uint32_t makeRowTag(eOperationRowKind kind, uint32_t index)
{
    return (uint32_t(kind) << 28) | (index & rowTagIndexMask);
}
inline uint32_t rowTagIndex(uint32_t tag) { return tag & rowTagIndexMask; }
inline bool isOperationRowTag(uint32_t tag) { return (tag & rowTagOperation) != 0; }

// The texts that join the operations of a term and the terms.
struct eOperationJoiners {
    wxString inTerm;
    wxString divide;
    wxString modulo;
    wxString separator;
};
const eOperationJoiners& functionJoiners();  // "    and " three times, "or"
const eOperationJoiners& numberJoiners();    // "    * ", "    / ", "    mod ", "+"

// Number operation codes the list shows in their own way.
constexpr uint8_t numberDivideCode = 67;
constexpr uint8_t numberModuloCode = 76;

struct eOperationButtons {
    bool add = true;
    bool edit = false;
    bool remove = false;
    bool up = false;
    bool down = false;
    bool removeAll = false;
};

// What a rebuild selects: the row offset rows below the first row of operation index.
struct eListSelection {
    int32_t index = 0;
    int32_t offset = 0;
};

class eOperationListModel {
public:
    using eFormatter = std::function<wxString(const eOperationRecord&)>;
    eOperationListModel(const eOperationJoiners& joiners, eFormatter format);

    void setOperations(const eArray<eOperationRecord>& records);
    void getOperations(eArray<eOperationRecord>& out) const;
    int32_t count() const { return int32_t(records.size()); }
    const eOperationRecord& getOperation(int32_t i) const { return records[size_t(i)]; }
    void setOperation(int32_t i, const eOperationRecord& record);

    // i >= count appends a new term; before: takes over operation i's place and term start;
    // otherwise goes after operation i in its term.
    void insertOperation(int32_t i, bool before, eOperationRecord record);
    void deleteOperation(int32_t i);
    // The operation's new index.
    int32_t moveOperationUp(int32_t i);
    int32_t moveOperationDown(int32_t i);
    void deleteAll();
    // Bit 0 on every record, bit 2 on the last only, bit 3 cleared; bit 1 and bits 4-7 kept.
    void normaliseFlags();

    // The commands of the list from a row's tag (row 0 when none is selected). Add returns
    // the selection the rebuild makes; Delete the one after deleting (false when the row is
    // not an operation row).
    eListSelection addAt(uint32_t tag, eOperationRecord record);
    bool deleteAt(uint32_t tag, eListSelection& selection);

    // Texts and tags of every row; grows with the list.
    void rebuild();
    const std::vector<wxString>& rowTexts() const { return texts; }
    const std::vector<uint32_t>& rowTags() const { return tags; }
    uint32_t tagOf(int32_t row) const;
    // The row a rebuild with the selection selects; -1 for an empty array.
    int32_t rowToSelect(eListSelection selection) const;
    eOperationButtons buttonsFor(int32_t row) const;

    // Rows a list of these records needs: 2 + operations + 2 x terms.
    static int64_t rowsNeeded(const eArray<eOperationRecord>& records);

private:
    bool startsTerm(int32_t i) const { return (records[size_t(i)].flags & rowStartsAlternative) != 0; }
    void setStart(int32_t i, bool on);
    void appendRow(const wxString& text, uint32_t tag);
    wxString operationText(const eOperationRecord& record, bool firstOfTerm) const;

    eOperationJoiners joiners;
    eFormatter format;
    std::vector<eOperationRecord> records;
    std::vector<wxString> texts;
    std::vector<uint32_t> tags;
};

// A new record as Add makes it: empty operands, edge 1, everything else 0.
eOperationRecord newOperationRecord();
