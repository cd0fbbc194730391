// The element kinds bound to the shipped definition of configuration version 84.
#include "model/projectitems/element_settings.h"
#include "element_kinds_fixture.h"

namespace {

// The ranges tested here tie the kinds to the log map: a kind keeps its first channel, and element
// i is expected at that channel plus i.
TEST_F(ElementKinds, EveryShippedKindWithChannelsFindsThem)
{
    loadShipped();
    EXPECT_EQ(promptMessages(), std::vector<wxString>());

    for (const eCustomAdapter* a : g_adapterManager.adapters) {
        SCOPED_TRACE(a->displayName.utf8_string());
        if (!a->present)
            continue;
        EXPECT_GE(a->firstVariableIndex, 0);
        EXPECT_NE(a->nameMember, nullptr);
        EXPECT_NE(a->groupMember, nullptr);
        EXPECT_EQ(a->getCount(), 0u);
        if (!a->channelPath.empty()) {
            // Kinds with an empty channel path skip this check. For the others the first channel
            // has to fall in 4..1023, and 1024 is the bound the tests use for a channel that was
            // found.
            EXPECT_GT(a->firstChannel, 3);
            EXPECT_LT(a->firstChannel, 1024);
        }
    }
    const struct {
        const char* path;
        const char* suffix;
        int count;
    } families[] = {
        {"functions.digitalInputs", "", 16},     {"functions.canbusMobs", ".timeout", 32},
        {"functions.canbusKeyboards", ".active", 4}, {"functions.canbusKeyboardsButtons", "", 48},
        {"functions.timers", ".value", 16},      {"functions.timers", ".elapsed", 16},
        {"functions.timers", ".running", 16},    {"functions.tables", "", 16},
        {"functions.momentarySwitches", "", 16}, {"functions.dashboardAlarms", ".active", 16},
    };
    for (const auto& f : families) {
        SCOPED_TRACE(std::string(f.path) + f.suffix);
        const uint16_t first = g_logMap.findChannelBySource(wxString(f.path) + "0", f.suffix);
        ASSERT_LT(first, 1024);
        const uint16_t last =
            g_logMap.findChannelBySource(wxString(f.path) + std::to_string(f.count - 1), f.suffix);
        // Each family is one unbroken run of exactly its count. With 16 timers, index 15 lies at
        // first + 15, and index 16 must give noChannel, so a longer or shorter family in the
        // definition fails here.
        EXPECT_EQ(last, first + f.count - 1);
        EXPECT_EQ(g_logMap.findChannelBySource(wxString(f.path) + std::to_string(f.count), f.suffix), noChannel);
    }
    EXPECT_EQ(g_buttonsPerKeypad, 12u);
    // Four keypads of 12 buttons give the 48 slots, matching the 4 and 48 of the two keyboard
    // families above.
    EXPECT_EQ(g_adapterManager.buttonSlotCount(), 48u);

    // Elements not in use are named by their channels; the power outputs have channels only.
    EXPECT_EQ(getFunctionName(0), "Function 1");
    // The index counts from 0 and the shown name from 1, so index 31 reads as 32.
    EXPECT_EQ(getNumberName(31), "Number 32");
    EXPECT_EQ(getOutputName(3), "Output 4");

    // Names of the shipped kinds live in the names block.
    eCustomAdapter& tables = kind(tableKind);
    tables.appendItem("boost", 0);
    EXPECT_EQ(tables.getName(0), "boost");
    // The two ways to a free name differ: the channel name gets "-2" with a hyphen, the duplicate
    // of an item a bare "2".
    EXPECT_EQ(g_adapterManager.makeUniqueChannelName("boost"), "boost-2");
    EXPECT_EQ(kind(tableKind).makeDuplicateName(0), "boost2");
}

} // namespace
