/*
 * Edits a working copy of an element's operations and turns it into the texts and tags of a list.
 * A term has no object of its own: a start flag on a record opens it, and it runs to the next
 * start flag, so regrouping terms is mostly a matter of moving flags. The edits change only the
 * records, and texts and tags keep describing the old list until rebuild runs. A row's tag leads
 * back to an operation index, which addAt and deleteAt turn into an edit plus the selection to
 * make after that rebuild.
 */
#include "model/projectitems/operation_list_model.h"

#include <algorithm>
#include <utility>

const eOperationJoiners& functionJoiners()
{
    static const eOperationJoiners j{"    and ", "    and ", "    and ", "or"};
    return j;
}

const eOperationJoiners& numberJoiners()
{
    static const eOperationJoiners j{"    * ", "    / ", "    mod ", "+"};
    return j;
}

eOperationRecord newOperationRecord()
{
    eOperationRecord r;
    r.channel1 = 2;
    r.channel2 = 2;
    r.channel3 = 2;
    r.edgeFlags = 1;
    return r;
}

eOperationListModel::eOperationListModel(const eOperationJoiners& j, eFormatter f)
    : joiners(j), format(std::move(f))
{
}

// Flags are taken over as they come; they are normalised with the first edit.
void eOperationListModel::setOperations(const eArray<eOperationRecord>& in)
{
    records.assign(in.begin(), in.end());
}

void eOperationListModel::getOperations(eArray<eOperationRecord>& out) const
{
    out.clear();
    out.reserve(int32_t(records.size()));
    for (const eOperationRecord& r : records)
        out.add(r);
}

void eOperationListModel::setOperation(int32_t i, const eOperationRecord& record)
{
    if (i < 0 || i >= count())
        return;
    records[size_t(i)] = record;
    normaliseFlags();
}

// There is no range check here, so callers must pass an index below count().
void eOperationListModel::setStart(int32_t i, bool on)
{
    uint8_t& f = records[size_t(i)].flags;
    f = on ? uint8_t(f | rowStartsAlternative) : uint8_t(f & ~rowStartsAlternative);
}

void eOperationListModel::normaliseFlags()
{
    // A record with flags 0x0E comes out as 0x03: last and bit 3 go, the real bit is set and the
    // term start stays. Clearing last on every record first matters because an insert, delete or
    // swap may have left it in the middle.
    for (eOperationRecord& r : records)
        r.flags = uint8_t((r.flags & ~(rowIsLast | 8)) | rowIsReal);
    if (!records.empty())
        records.back().flags |= rowIsLast;
}

void eOperationListModel::insertOperation(int32_t i, bool before, eOperationRecord record)
{
    if (i < 0)
        i = 0;
    if (i >= count()) {
        record.flags |= rowStartsAlternative;
        records.push_back(record);
    } else if (before) {
        // The new record inherits the start flag and operation i gives it up, so the term is
        // neither split nor merged: X before A in the term A, B gives X, A, B.
        record.flags = uint8_t((record.flags & ~rowStartsAlternative) | (records[size_t(i)].flags & rowStartsAlternative));
        setStart(i, false);
        records.insert(records.begin() + i, record);
    } else {
        record.flags &= uint8_t(~rowStartsAlternative);
        records.insert(records.begin() + i + 1, record);
    }
    normaliseFlags();
}

void eOperationListModel::deleteOperation(int32_t i)
{
    if (i < 0 || i >= count())
        return;
    // The following operation of the term starts what is left of it.
    if (count() >= 2 && startsTerm(i) && i + 1 < count())
        setStart(i + 1, true);
    // If the deleted operation was alone in its term, its successor already had the start flag and
    // nothing changed for it.
    records.erase(records.begin() + i);
    normaliseFlags();
}

int32_t eOperationListModel::moveOperationUp(int32_t i)
{
    if (i <= 0 || i >= count())
        return i;
    int32_t to = i;
    // A term's first operation moves up by flags alone and keeps its index: with terms A and B, C,
    // moving B up gives A, B and C.
    if (startsTerm(i)) {
        // It joins the previous term at its end; the rest of its term starts with the next one.
        if (i + 1 < count() && !startsTerm(i + 1))
            setStart(i + 1, true);
        setStart(i, false);
    } else {
        // Swapping carries the flags along with the records. The start flag therefore goes to the
        // lower record first, so that it ends up on the upper one again.
        if (startsTerm(i - 1)) {
            setStart(i - 1, false);
            setStart(i, true);
        }
        std::swap(records[size_t(i - 1)], records[size_t(i)]);
        to = i - 1;
    }
    normaliseFlags();
    return to;
}

int32_t eOperationListModel::moveOperationDown(int32_t i)
{
    if (i < 0 || i >= count())
        return i;
    const bool last = i + 1 >= count();
    int32_t to = i;
    // This mirrors moving up: crossing a term border changes flags and keeps the index, while a
    // move inside the term swaps records. With terms A, B and C, moving B down gives A and B, C. A
    // last operation that already forms its own term stays where it is.
    if (!startsTerm(i)) {
        if (last) {
            setStart(i, true);  // a term of its own
        } else if (startsTerm(i + 1)) {
            setStart(i + 1, false);  // it opens the next term
            setStart(i, true);
        } else {
            std::swap(records[size_t(i)], records[size_t(i + 1)]);
            to = i + 1;
        }
    } else if (!last) {
        if (startsTerm(i + 1)) {
            setStart(i + 1, false);  // alone in its term: the next term joins behind it
        } else {
            setStart(i, false);
            setStart(i + 1, true);
            std::swap(records[size_t(i)], records[size_t(i + 1)]);
            to = i + 1;
        }
    }
    normaliseFlags();
    return to;
}

void eOperationListModel::deleteAll() { records.clear(); }

eListSelection eOperationListModel::addAt(uint32_t tag, eOperationRecord record)
{
    // In an empty list each row's index is 0, which equals count(), so adding from any of them
    // appends the first term.
    const int32_t i = int32_t(rowTagIndex(tag));
    const uint32_t kind = tag >> 28;
    if (i >= count()) {
        insertOperation(count(), false, record);
        // Added from a "..." row, the selection lands one row below the new operation, on the
        // "..." closing its term; from a head row it lands on the operation itself.
        return {i, kind == operationInsertionRow ? 1 : 0};
    }
    if (tag & rowTagInsertBefore) {
        insertOperation(i, true, record);
        return {i, 0};
    }
    insertOperation(i, false, record);
    // The new operation is i + 1, shown directly below operation i, hence offset 1 from i.
    return {i, 1};
}

bool eOperationListModel::deleteAt(uint32_t tag, eListSelection& selection)
{
    if (!isOperationRowTag(tag))
        return false;
    const int32_t i = int32_t(rowTagIndex(tag));
    if (i >= count())
        return false;
    deleteOperation(i);
    selection = {i > 0 ? i - 1 : 0, 0};
    return true;
}

wxString eOperationListModel::operationText(const eOperationRecord& r, bool firstOfTerm) const
{
    // An empty std::function would throw when called, so a model without a formatter shows only
    // the joiners.
    const wxString t = format ? format(r) : wxString();
    // A leading division or modulo has no left operand in its term, so a 1 is shown in its place.
    if (firstOfTerm) {
        if (r.type == numberDivideCode)
            return "    1 / " + t;
        if (r.type == numberModuloCode)
            return "    1 mod " + t;
        return "    " + t;
    }
    if (r.type == numberDivideCode)
        return joiners.divide + t;
    if (r.type == numberModuloCode)
        return joiners.modulo + t;
    return joiners.inTerm + t;
}

void eOperationListModel::appendRow(const wxString& text, uint32_t tag)
{
    texts.push_back(text);
    tags.push_back(tag);
}

void eOperationListModel::rebuild()
{
    texts.clear();
    tags.clear();
    const int32_t n = count();
    int64_t terms = 0;
    for (int32_t i = 0; i < n; i++)
        if (i == 0 || startsTerm(i))
            terms++;
    // Three operations in two terms need 2 + 3 + 2 x 2 = 9 rows: the head, three operations, a
    // "..." and a separator for each term, and the closing "...".
    const size_t rows = size_t(2 + int64_t(n) + 2 * terms);
    texts.reserve(rows);
    tags.reserve(rows);
    appendRow("value =", makeRowTag(operationHeadRow, 0) | rowTagInsertBefore);
    int32_t position = 0;
    for (int32_t i = 0; i < n; i++) {
        if (i > 0 && startsTerm(i)) {
            // Tagged with the last operation of the finished term, so adding here extends that
            // term, while the separator below is tagged to insert before the next one.
            appendRow(joiners.inTerm + "...", makeRowTag(operationInsertionRow, uint32_t(i - 1)));
            appendRow(joiners.separator, makeRowTag(operationHeadRow, uint32_t(i)) | rowTagInsertBefore);
            position = 0;
        }
        appendRow(operationText(records[size_t(i)], position == 0),
                  makeRowTag(operationItemRow, uint32_t(i)) | rowTagInsertBefore | rowTagOperation);
        position++;
    }
    // An empty list skips this and keeps just its two fixed rows. Otherwise the final separator
    // has index n, which addAt takes as a new term.
    if (position > 0) {
        appendRow(joiners.inTerm + "...", makeRowTag(operationInsertionRow, uint32_t(n - 1)));
        appendRow(joiners.separator, makeRowTag(operationHeadRow, uint32_t(n)) | rowTagInsertBefore);
    }
    appendRow("    ...", makeRowTag(operationInsertionRow, uint32_t(n)));
}

uint32_t eOperationListModel::tagOf(int32_t row) const
{
    if (row < 0 || size_t(row) >= tags.size())
        return tags.empty() ? makeRowTag(operationHeadRow, 0) | rowTagInsertBefore : tags[0];
    return tags[size_t(row)];
}

int32_t eOperationListModel::rowToSelect(eListSelection s) const
{
    if (records.empty())
        return -1;
    // The offset counts from the operation's row: with one term, index 0 and offset 1 give row 2.
    // A missing index or a target outside the list falls back to row 1.
    for (size_t r = 0; r < tags.size(); r++) {
        if (isOperationRowTag(tags[r]) && int32_t(rowTagIndex(tags[r])) == s.index) {
            const int64_t wanted = int64_t(r) + s.offset;
            return wanted >= 0 && wanted < int64_t(tags.size()) ? int32_t(wanted) : 1;
        }
    }
    return tags.size() > 1 ? 1 : -1;
}

eOperationButtons eOperationListModel::buttonsFor(int32_t row) const
{
    const uint32_t tag = tagOf(row);
    const int32_t i = int32_t(rowTagIndex(tag));
    const int32_t n = count();
    eOperationButtons b;
    // Tags may be older than the records, so the index is checked against the current count before
    // startsTerm reads the record.
    const bool operation = isOperationRowTag(tag) && i < n;
    b.edit = operation;
    b.remove = operation;
    b.up = operation && i > 0;
    // The last operation can still move down while it shares a term, because moveOperationDown
    // then splits it off.
    b.down = operation && (i < n - 1 || (i == n - 1 && !startsTerm(i)));
    b.removeAll = n > 0;
    return b;
}

// Must stay in step with the count in rebuild, including that the first record opens a term even
// without the flag.
int64_t eOperationListModel::rowsNeeded(const eArray<eOperationRecord>& in)
{
    int64_t terms = 0;
    for (int32_t i = 0; i < in.getCount(); i++)
        if (i == 0 || (in[i].flags & rowStartsAlternative))
            terms++;
    return 2 + int64_t(in.getCount()) + 2 * terms;
}
