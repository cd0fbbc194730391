// The operation list as the function and number dialogs show and edit it: its rows, the
// commands on them, the flags after each command, and a long random walk of commands held
// against a plain model of terms.
#include "model/projectitems/operation_list_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {
// Operations are told apart by const1; the text is "t<const1>".
eOperationRecord op(int id, bool startsTerm, uint8_t type = 1)
{
    // Only const1, type and flags are set here; the other fields keep what newOperationRecord()
    // gives them.
    eOperationRecord r = newOperationRecord();
    r.const1 = int16_t(id);
    r.type = type;
    // Flag 1 is on each record made here and flag 2 marks the first of a term: op(7, true) has
    // flags 3, op(7, false) has 1. Flag 4, the end of the list, is left to recordsOf() or to the
    // model.
    r.flags = uint8_t(1 | (startsTerm ? 2 : 0));
    return r;
}

// Gives the text of the operation alone. The indent and the joiner in a row such as "    and t1"
// come from the model.
wxString textOf(const eOperationRecord& r) { return wxString::Format("t%d", int(r.const1)); }

// Terms of ids: {{0, 1}, {2}} is two terms.
eArray<eOperationRecord> recordsOf(const std::vector<std::vector<int>>& terms)
{
    // {{0, 1}, {2}} becomes three records with flags 3, 1 and 7. An empty inner term would add no
    // record and so vanish.
    eArray<eOperationRecord> out;
    for (const auto& term : terms)
        for (size_t k = 0; k < term.size(); k++)
            out.add(op(term[k], k == 0));
    // An empty list has no last record to mark.
    if (out.getCount() > 0)
        out[out.getCount() - 1].flags |= 4;
    return out;
}

// The inverse of recordsOf(), read from the records and not from the rows, so it holds even before
// rebuild().
std::vector<std::vector<int>> termsOf(const eOperationListModel& m)
{
    std::vector<std::vector<int>> terms;
    for (int32_t i = 0; i < m.count(); i++) {
        // Record 0 opens a term whether or not its flag 2 is set, so back() below has a term to
        // work on.
        if (i == 0 || (m.getOperation(i).flags & 2))
            terms.emplace_back();
        terms.back().push_back(m.getOperation(i).const1);
    }
    return terms;
}

std::vector<std::string> rowsOf(const eOperationListModel& m)
{
    std::vector<std::string> out;
    for (const wxString& t : m.rowTexts())
        out.push_back(t.ToStdString());
    return out;
}

// The rows are rebuilt before the model is handed out, so that tests can ask for texts, tags and
// buttons at once.
eOperationListModel functionModel(const std::vector<std::vector<int>>& terms)
{
    eOperationListModel m(functionJoiners(), textOf);
    m.setOperations(recordsOf(terms));
    m.rebuild();
    return m;
}

// The row whose text is given (the test's own layouts name every row once).
int32_t rowOf(const eOperationListModel& m, const std::string& text)
{
    // The first match wins: in the nine rows of {{0, 1}, {2}}, "or" stands at 4 and 7 and gives 4.
    // ADD_FAILURE does not leave the function, so a missing text fails the test and still returns
    // -1.
    const auto rows = rowsOf(m);
    for (size_t r = 0; r < rows.size(); r++)
        if (rows[r] == text)
            return int32_t(r);
    ADD_FAILURE() << "no row " << text;
    return -1;
}

TEST(OperationList, AnEmptyListShowsItsHeadAndInsertionRowAndOffersOnlyAdd)
{
    eOperationListModel m = functionModel({});
    EXPECT_EQ(rowsOf(m), (std::vector<std::string>{"value =", "    ..."}));
    EXPECT_EQ(m.rowToSelect({0, 0}), -1);
    // Row -1 is the case of no selected row; 0 and 1 are the two rows an empty list has.
    for (int32_t row : {-1, 0, 1}) {
        const eOperationButtons b = m.buttonsFor(row);
        EXPECT_TRUE(b.add);
        EXPECT_FALSE(b.edit || b.remove || b.up || b.down || b.removeAll) << row;
    }
    // Add from "value =" (what Enter does with nothing selected) starts the first term.
    const eListSelection s = m.addAt(m.tagOf(0), op(7, false));
    m.rebuild();
    EXPECT_EQ(termsOf(m), (std::vector<std::vector<int>>{{7}}));
    // The record went in with flags 1. As the sole operation it both starts a term and ends the
    // list, so the model has to add 2 and 4.
    EXPECT_EQ(m.getOperation(0).flags & 7, 7);
    EXPECT_EQ(m.rowToSelect(s), 1);
}

TEST(OperationList, TwoTermsShowTheirNineRows)
{
    eOperationListModel m = functionModel({{0, 1}, {2}});
    EXPECT_EQ(rowsOf(m), (std::vector<std::string>{"value =", "    t0", "    and t1", "    and ...", "or", "    t2",
                                                   "    and ...", "or", "    ..."}));
    // The low part is a record index, the top digit the kind of row: 1 for "value =" and "or", 5
    // for an operation, 2 for an insertion row. A heading carries the index of the operation below
    // it, a term's insertion row that of the term's last operation. The closing pair carries 3,
    // the count, one past the last record.
    const std::vector<uint32_t> expected = {
        0x10000000, 0x50000000, 0x50000001, 0x20000001, 0x10000002, 0x50000002, 0x20000002, 0x10000003, 0x20000003};
    EXPECT_EQ(m.rowTags(), expected);
}

TEST(OperationList, NumberListsOpenDivideAndModuloTermsWithOne)
{
    eOperationListModel m(numberJoiners(), textOf);
    eArray<eOperationRecord> records;
    // The type picks the joiner: 67 shows as "/", 76 as "mod", 65 as "*". Where 67 or 76 opens a
    // term there is nothing on its left, hence the leading "1".
    records.add(op(0, true, 67));
    records.add(op(1, false, 67));
    records.add(op(2, false, 76));
    records.add(op(3, true, 76));
    records.add(op(4, false, 65));
    // No record here has flag 4, so the rows must come from the count and the term starts alone: 2
    // + 5 operations + 2 for each of 2 terms = 11.
    m.setOperations(records);
    m.rebuild();
    EXPECT_EQ(rowsOf(m), (std::vector<std::string>{"value =", "    1 / t0", "    / t1", "    mod t2", "    * ...", "+",
                                                   "    1 mod t3", "    * t4", "    * ...", "+", "    ..."}));
}

// The row is found by its text before the command; selected is the text of the row to select after
// it.
struct eAddCase {
    const char* name;
    const char* row;
    std::vector<std::vector<int>> after;
    const char* selected;
};

// The new operation comes in without flag 2, so the chosen row alone decides its term. Put ahead
// of a term's first, it must take over the start of the term, or 9 would end up in the term
// before.
TEST(OperationList, AddPutsTheOperationWhereTheSelectedRowSays)
{
    const std::vector<eAddCase> cases = {
        {"head of a list", "value =", {{9, 0, 1}, {2}}, "    t9"},
        {"before an operation", "    and t1", {{0, 9, 1}, {2}}, "    and t9"},
        {"before a term's first", "    t2", {{0, 1}, {9, 2}}, "    t9"},
        {"separator before a term", "or", {{0, 1}, {9, 2}}, "    t9"},
        {"closing a term", "    and ...", {{0, 1, 9}, {2}}, "    and t9"},
        {"the final row", "    ...", {{0, 1}, {2}, {9}}, "    and ..."},
    };
    for (const eAddCase& c : cases) {
        eOperationListModel m = functionModel({{0, 1}, {2}});
        // The first "or" and the first "    and ..." are the ones of the first term.
        const eListSelection s = m.addAt(m.tagOf(rowOf(m, c.row)), op(9, false));
        // The selection is turned into a row only after the rebuild, since the insertion has
        // shifted the rows.
        m.rebuild();
        EXPECT_EQ(termsOf(m), c.after) << c.name;
        const int32_t row = m.rowToSelect(s);
        // A negative row must stop the test here, before it is cast to size_t and used as an
        // index.
        ASSERT_GE(row, 0) << c.name;
        EXPECT_EQ(rowsOf(m)[size_t(row)], c.selected) << c.name;
        // The text cannot tell the rows apart, as "    and ..." also stands at 3 and 6. The new t9
        // is row 8, so the row below it is 9.
        if (std::string(c.name) == "the final row")
            EXPECT_EQ(row, 9) << "the row below the appended operation";
    }
}

// Both this row and the final "    ..." append a term, but here the selection goes to the new
// operation itself, not to the row below it. The row is given by number because rowOf() would find
// the first "or".
TEST(OperationList, TheSeparatorAfterTheLastTermAppendsANewTerm)
{
    eOperationListModel m = functionModel({{0, 1}, {2}});
    const eListSelection s = m.addAt(m.tagOf(7), op(9, false));  // the second "or"
    m.rebuild();
    EXPECT_EQ(termsOf(m), (std::vector<std::vector<int>>{{0, 1}, {2}, {9}}));
    EXPECT_EQ(rowsOf(m)[size_t(m.rowToSelect(s))], "    t9");
}

// The index counts operations through all terms, and newIndex is what the move returns: where the
// moved operation now stands.
struct eMoveCase {
    const char* name;
    std::vector<std::vector<int>> before;
    int index;
    bool up;
    std::vector<std::vector<int>> after;
    int newIndex;
};

// A move at the edge of a term changes the term starts and not the order. Moving index 1 of {{0,
// 1}, {2}} down leaves the records as 0, 1, 2, but 1 now starts the term in place of 2, so the
// index stays 1.
TEST(OperationList, MovesSwapJoinAndSplitTerms)
{
    const std::vector<eMoveCase> cases = {
        {"down inside a term", {{0, 1, 2}}, 0, false, {{1, 0, 2}}, 1},
        {"down, a lone operation merges the next term", {{0}, {1, 2}}, 0, false, {{0, 1, 2}}, 0},
        {"down, a term's last opens the next term", {{0, 1}, {2}}, 1, false, {{0}, {1, 2}}, 1},
        {"down, the last operation splits off", {{0, 1}}, 1, false, {{0}, {1}}, 1},
        {"down, a lone last operation stays", {{0}, {1}}, 1, false, {{0}, {1}}, 1},
        {"up inside a term", {{0, 1, 2}}, 2, true, {{0, 2, 1}}, 1},
        {"up, a term's first joins the previous term", {{0}, {1, 2}}, 1, true, {{0, 1}, {2}}, 1},
        {"up, a lone term's operation joins the previous term", {{0}, {1}, {2}}, 1, true, {{0, 1}, {2}}, 1},
        {"up, the second takes the first's place", {{0, 1}, {2}}, 1, true, {{1, 0}, {2}}, 0},
        {"up in a later term", {{0}, {1, 2, 3}}, 3, true, {{0}, {1, 3, 2}}, 2},
    };
    for (const eMoveCase& c : cases) {
        eOperationListModel m = functionModel(c.before);
        const int32_t to = c.up ? m.moveOperationUp(c.index) : m.moveOperationDown(c.index);
        EXPECT_EQ(termsOf(m), c.after) << c.name;
        EXPECT_EQ(to, c.newIndex) << c.name;
    }
}

TEST(OperationList, MoveDownIsOffOnlyForALastOperationThatStartsItsTerm)
{
    eOperationListModel m = functionModel({{0, 1}, {2}});
    // Rows: 1 t0, 2 t1, 5 t2.
    EXPECT_FALSE(m.buttonsFor(1).up);
    EXPECT_TRUE(m.buttonsFor(1).down);
    EXPECT_TRUE(m.buttonsFor(2).up);
    EXPECT_TRUE(m.buttonsFor(2).down);
    // t2 is alone in its term, yet it can go up: it joins the term before.
    EXPECT_TRUE(m.buttonsFor(5).up);
    EXPECT_FALSE(m.buttonsFor(5).down);
    // These are the headings and insertion rows. They hold no operation to act on, but they do
    // give a place to add one.
    for (int32_t row : {0, 3, 4, 6, 7, 8}) {
        const eOperationButtons b = m.buttonsFor(row);
        EXPECT_FALSE(b.edit || b.remove || b.up || b.down) << row;
        EXPECT_TRUE(b.add && b.removeAll) << row;
    }
    eOperationListModel split = functionModel({{0, 1}});
    EXPECT_TRUE(split.buttonsFor(2).down) << "the last operation does not start its term";
}

// When a term loses its first operation, the next one must take over the term start; when it loses
// its only one, the term goes. The selection falls on the operation before the deleted one, or on
// the new first if there was none.
TEST(OperationList, DeletingKeepsTermsWhole)
{
    struct eCase {
        const char* name;
        std::vector<std::vector<int>> before;
        int index;
        std::vector<std::vector<int>> after;
        const char* selected;
    };
    const std::vector<eCase> cases = {
        {"a term's first of two", {{0}, {1, 2}}, 1, {{0}, {2}}, "    t0"},
        {"a term's only operation", {{0, 1}, {2}, {3}}, 2, {{0, 1}, {3}}, "    and t1"},
        {"the very first", {{0, 1}}, 0, {{1}}, "    t1"},
        {"the only one", {{0}}, 0, {}, ""},
    };
    for (const eCase& c : cases) {
        eOperationListModel m = functionModel(c.before);
        // The row is found through its tag, since the case names an operation index: index 1 of
        // {{0}, {1, 2}} is row 4.
        int32_t row = -1;
        for (size_t r = 0; r < m.rowTags().size(); r++)
            if (isOperationRowTag(m.rowTags()[r]) && int32_t(rowTagIndex(m.rowTags()[r])) == c.index)
                row = int32_t(r);
        eListSelection s;
        ASSERT_TRUE(m.deleteAt(m.tagOf(row), s)) << c.name;
        m.rebuild();
        EXPECT_EQ(termsOf(m), c.after) << c.name;
        const int32_t selected = m.rowToSelect(s);
        // A negative row means that nothing is left to select, and must not reach the cast.
        EXPECT_EQ(selected < 0 ? std::string() : rowsOf(m)[size_t(selected)], c.selected) << c.name;
    }
    eOperationListModel m = functionModel({{0, 1}, {2}});
    eListSelection s;
    for (int32_t row : {0, 3, 4, 8})
        EXPECT_FALSE(m.deleteAt(m.tagOf(row), s)) << "Delete on row " << row << " does nothing";
    EXPECT_EQ(m.count(), 3);
    // Row 5 is t2 only as long as the refused deletes above have changed nothing.
    ASSERT_TRUE(m.deleteAt(m.tagOf(5), s));
    m.rebuild();
    EXPECT_EQ(rowsOf(m), (std::vector<std::string>{"value =", "    t0", "    and t1", "    and ...", "or", "    ..."}))
        << "removing the only operation of a term removes its separator";
}

TEST(OperationList, NormalisingSetsTheListBitsAndKeepsTheUsersOwn)
{
    eOperationListModel m(functionJoiners(), textOf);
    eArray<eOperationRecord> records;
    // First record: 0xF6 gains 1 and loses 4, as it is not the last, giving 0xF3. Middle: 0x0C
    // loses 4 and 8 and gains 1. Last: 0x50 gains 1 and 4. The high four bits are the user's and
    // stay.
    for (uint8_t flags : {uint8_t(0xF6), uint8_t(0x0C), uint8_t(0x50)}) {
        eOperationRecord r;
        r.flags = flags;
        records.add(r);
    }
    m.setOperations(records);
    m.normaliseFlags();
    EXPECT_EQ(m.getOperation(0).flags, 0xF3);
    EXPECT_EQ(m.getOperation(1).flags, 0x01);
    EXPECT_EQ(m.getOperation(2).flags, 0x55);
}

// A plain model of terms against which random commands are checked.
struct eReference {
    // No term is left empty: remove() drops a term with its last id, and down() drops the one it
    // has merged.
    std::vector<std::vector<int>> terms;
    // Turns a flat operation index into term and position: with {{0, 1}, {2}}, index 2 gives {1,
    // 0}. An index past the end gives {terms.size(), 0}, which must not be used to subscript
    // terms.
    std::pair<size_t, size_t> find(int index) const
    {
        int n = 0;
        for (size_t t = 0; t < terms.size(); t++)
            for (size_t p = 0; p < terms[t].size(); p++, n++)
                if (n == index)
                    return {t, p};
        return {terms.size(), 0};
    }
    int count() const
    {
        int n = 0;
        for (const auto& t : terms)
            n += int(t.size());
        return n;
    }
    void insert(int i, bool before, int id)
    {
        // At or past the end the id opens a term of its own, and before has no effect.
        if (i >= count()) {
            terms.push_back({id});
            return;
        }
        const auto [t, p] = find(i);
        // Before a term's first operation still means inside that term, not at the end of the one
        // before.
        terms[t].insert(terms[t].begin() + long(before ? p : p + 1), id);
    }
    void remove(int i)
    {
        const auto [t, p] = find(i);
        terms[t].erase(terms[t].begin() + long(p));
        if (terms[t].empty())
            terms.erase(terms.begin() + long(t));
    }
    void up(int i)
    {
        // The index must be above 0: for the very first operation t is 0 and terms[t - 1] would
        // lie outside the vector.
        const auto [t, p] = find(i);
        if (p == 0) {
            // The id is copied first because remove() may erase the whole term. Term t - 1 lies
            // ahead of it and keeps its place.
            const int id = terms[t][0];
            remove(i);
            terms[t - 1].push_back(id);
        } else {
            std::swap(terms[t][p - 1], terms[t][p]);
        }
    }
    // Inside a term it swaps; a last operation with others before it leaves for the next term, or
    // for a new one at the end; a lone operation takes in the next term. A lone last operation
    // stays.
    void down(int i)
    {
        const auto [t, p] = find(i);
        std::vector<int>& term = terms[t];
        if (p + 1 < term.size()) {
            std::swap(term[p], term[p + 1]);
        } else if (p > 0) {
            // Adding a term may move the vector's storage and leave the reference term dangling,
            // so the id is taken out beforehand and term is not used again.
            const int id = term[p];
            term.pop_back();
            if (t + 1 < terms.size())
                terms[t + 1].insert(terms[t + 1].begin(), id);
            else
                terms.push_back({id});
        } else if (t + 1 < terms.size()) {
            term.insert(term.end(), terms[t + 1].begin(), terms[t + 1].end());
            terms.erase(terms.begin() + long(t + 1));
        }
    }
};

// userBits is indexed by operation id, which is in const1, since moves and deletes change the
// position of a record but not its id.
void expectListInvariants(const eOperationListModel& m, const std::vector<uint8_t>& userBits, size_t step)
{
    int64_t terms = 0;
    for (int32_t i = 0; i < m.count(); i++) {
        const uint8_t f = m.getOperation(i).flags;
        ASSERT_EQ(f & 1, 1) << "step " << step;
        ASSERT_EQ((f & 4) != 0, i == m.count() - 1) << "step " << step << " record " << i;
        ASSERT_EQ(f & 0xF0, userBits[size_t(m.getOperation(i).const1)]) << "step " << step;
        if (i == 0 || (f & 2))
            terms++;
    }
    // Each operation has one row, each term a heading and an insertion row, and the list ends with
    // a heading and "    ...". An empty list has just two rows.
    ASSERT_EQ(int64_t(m.rowTexts().size()), 2 + m.count() + 2 * terms) << "step " << step;
    ASSERT_EQ(m.rowTags().size(), m.rowTexts().size());
}

TEST(OperationList, RandomCommandsAgreeWithAModelOfTerms)
{
    for (unsigned seed : {1u, 7u, 42u, 2024u}) {
        // Fixed seeds make each walk repeatable, so the seed and step in a failure message are
        // enough to find it again.
        std::mt19937 random(seed);
        eOperationListModel m(numberJoiners(), textOf);
        eReference reference;
        std::vector<uint8_t> userBits;
        // The id of the next operation and also its index in userBits, so both must grow together.
        int next = 0;
        // One walk starts from the longest list a shipped project holds: 256 one-operation terms.
        if (seed == 2024u) {
            for (; next < 256; next++) {
                reference.terms.push_back({next});
                userBits.push_back(0);
            }
            m.setOperations(recordsOf(reference.terms));
            m.rebuild();
            // 2 + 256 operations + 2 for each of 256 terms.
            ASSERT_EQ(m.rowTexts().size(), 770u);
        }
        for (size_t step = 0; step < 600; step++) {
            const int n = m.count();
            // An empty list can only be added to. Values 3 and 4 both move down, and a delete is
            // carried out in about one of three draws, so the list tends to grow.
            const int command = n == 0 ? 0 : int(random() % 5);
            const int i = n == 0 ? 0 : int(random() % unsigned(n));
            switch (command) {
            case 0: {
                const bool append = n == 0 || random() % 4 == 0;
                const bool before = random() % 2 == 0;
                eOperationRecord r = op(next, false);
                userBits.push_back(uint8_t((random() % 16) << 4));
                r.flags = uint8_t(r.flags | userBits.back() | 8);
                m.insertOperation(append ? n : i, before, r);
                reference.insert(append ? n : i, before, next);
                next++;
                break;
            }
            case 1:
                if (random() % 3 == 0) {
                    m.deleteOperation(i);
                    reference.remove(i);
                }
                break;
            case 2:
                // The reference has no term before the first operation, so index 0 is left out.
                // Moving down needs no such guard.
                if (i > 0) {
                    m.moveOperationUp(i);
                    reference.up(i);
                }
                break;
            default:
                m.moveOperationDown(i);
                reference.down(i);
                break;
            }
            m.rebuild();
            ASSERT_EQ(termsOf(m), reference.terms) << "seed " << seed << " step " << step;
            expectListInvariants(m, userBits, step);
            // A fatal assertion in expectListInvariants() leaves only that function, so the walk
            // has to be stopped here.
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(OperationList, TheRowTagsGrowPastSevenHundredAndFiftyRows)
{
    std::vector<std::vector<int>> terms;
    for (int k = 0; k < 256; k++)
        terms.push_back({k});
    eArray<eOperationRecord> records = recordsOf(terms);
    EXPECT_EQ(eOperationListModel::rowsNeeded(records), 770);
    eOperationListModel m(functionJoiners(), textOf);
    m.setOperations(records);
    m.rebuild();
    ASSERT_EQ(m.rowTexts().size(), 770u);
    // Term k takes rows 3k to 3k + 2: heading, operation, insertion row. Operation 255 is thus row
    // 766, and the final row 769 carries the count, 256, which no longer fits in one byte.
    EXPECT_EQ(m.rowTags()[769], 0x20000100u);
    EXPECT_EQ(m.rowTags()[767], 0x200000FFu);
    EXPECT_EQ(m.rowTags()[766], 0x500000FFu);
    EXPECT_EQ(m.rowTexts()[766], "    t255");
    // Adding from the final row still lands at the end.
    const eListSelection s = m.addAt(m.tagOf(769), op(999, false));
    m.rebuild();
    EXPECT_EQ(m.rowTexts().size(), 773u);
    EXPECT_EQ(m.getOperation(256).const1, 999);
    // The appended operation is row 769 and the selection the row below it, 770.
    EXPECT_EQ(m.rowTexts()[size_t(m.rowToSelect(s))], "    and ...");
}

TEST(OperationList, CopiesInAndOutKeepEveryField)
{
    eOperationRecord r;
    r.channel1 = 0x1234;
    r.channel2 = 0x8005;
    r.channel3 = 2;
    r.const1 = -7;
    r.time1 = 250;
    r.time2 = 65535;
    r.type = 16;
    r.flags = 0x77;
    r.edgeFlags = 1;
    r.multiplier1 = 4;
    r.multiplier2 = 3;
    r.multiplier3 = 2;
    eArray<eOperationRecord> in;
    in.add(r);
    eOperationListModel m(functionJoiners(), textOf);
    m.setOperations(in);
    eArray<eOperationRecord> out;
    m.getOperations(out);
    ASSERT_EQ(out.getCount(), 1);
    // The whole record is compared, so a field that is not named above counts too.
    EXPECT_EQ(std::memcmp(&out[0], &r, sizeof r), 0) << "setOperations leaves the flags as they came";
}
} // namespace
