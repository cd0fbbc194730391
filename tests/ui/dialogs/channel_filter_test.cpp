// The chooser's arithmetic without a window: which names a filter keeps and which one it
// selects, and where the arrow and page keys move the selection.
#include "ui/dialogs/choose_channel_dialog.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <vector>

namespace {

std::vector<wxString> names(std::initializer_list<const char*> list)
{
    std::vector<wxString> out;
    for (const char* n : list)
        out.push_back(n);
    return out;
}

} // namespace

TEST(ChannelFilter, wordsMustAllOccurAndTheSelectionPrefersTheNamedThenThePrefix)
{
    // The names are already in lower case. In the cases below, shown holds indices into this list,
    // while selected is a position within shown.
    const std::vector<wxString> lower = names({"a.ecu.rpm", "ecu.speed", "ecu.rpm1", "ecu.rpm2", "rpm.ecu", "oil"});
    struct eCase {
        const char* filter;
        const char* preferred;
        std::vector<int> shown;
        int selected;
    };
    // Words may occur in any order and case. "ECU RPM" keeps 0, 2, 3 and 4 and selects position 1,
    // "ecu.rpm1", the first to begin with "ecu"; with the words swapped it is position 3,
    // "rpm.ecu". A preferred name wins only while it is shown, so "oil" is passed over. With no
    // prefix match the first entry is taken, and with nothing shown the result is -1.
    const std::vector<eCase> cases = {
        {"", "", {0, 1, 2, 3, 4, 5}, 0},
        {"", "ECU.RPM2", {0, 1, 2, 3, 4, 5}, 3},
        {"ECU RPM", "", {0, 2, 3, 4}, 1},
        {"  rpm   ecu ", "", {0, 2, 3, 4}, 3},
        {"rpm", "oil", {0, 2, 3, 4}, 3},
        {"ecu", "a.ecu.rpm", {0, 1, 2, 3, 4}, 0},
        {"pm1", "", {2}, 0},
        {"none", "", {}, -1},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + "|" + c.preferred);
        const eChannelFilterResult r = filterChannelNames(lower, c.filter, c.preferred);
        EXPECT_EQ(r.shown, c.shown);
        EXPECT_EQ(r.selected, c.selected);
    }
    // Of two equal names the later one is preferred.
    const eChannelFilterResult twice = filterChannelNames(names({"x", "dup", "dup"}), "", "dup");
    EXPECT_EQ(twice.selected, 2);
}

TEST(ChannelFilter, keysStopAtTheEndsAndPageByAtLeastOneItem)
{
    struct eCase {
        int key;
        int current;
        int count;
        int perPage;
        int target;
    };
    // A target of -1 means that the key does not move the selection. A page moves by perPage - 1
    // items but at least one: with 5 per page, 0 goes to 4, 7 stops at 9, and no selection (-1)
    // goes to 3.
    const std::vector<eCase> cases = {
        {WXK_DOWN, -1, 10, 5, 0},  {WXK_DOWN, 3, 10, 5, 4},      {WXK_DOWN, 9, 10, 5, -1},
        {WXK_UP, 0, 10, 5, -1},    {WXK_UP, -1, 10, 5, -1},      {WXK_UP, 4, 10, 5, 3},
        {WXK_PAGEDOWN, 0, 10, 5, 4}, {WXK_PAGEDOWN, 7, 10, 5, 9}, {WXK_PAGEDOWN, 9, 10, 5, -1},
        {WXK_PAGEDOWN, -1, 10, 5, 3}, {WXK_PAGEUP, 9, 10, 5, 5},  {WXK_PAGEUP, 2, 10, 5, 0},
        {WXK_PAGEUP, 0, 10, 5, -1}, {WXK_PAGEDOWN, 0, 10, 1, 1},  {WXK_PAGEDOWN, 0, 10, 0, 1},
        {WXK_PAGEUP, 5, 10, 1, 4},  {'a', 3, 10, 5, -1},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " from " << c.current << " per page " << c.perPage);
        EXPECT_EQ(channelListKeyTarget(c.key, c.current, c.count, c.perPage), c.target);
    }
    // Only whole items count, so 99 / 20 gives 4. The result never drops below 1, not even for an
    // item height of 0.
    EXPECT_EQ(channelListItemsPerPage(100, 20), 5);
    EXPECT_EQ(channelListItemsPerPage(99, 20), 4);
    EXPECT_EQ(channelListItemsPerPage(100, 0), 1);
    EXPECT_EQ(channelListItemsPerPage(10, 20), 1);
}
