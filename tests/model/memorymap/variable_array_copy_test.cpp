// The working copy of a run of array elements on the shipped definition: load, change, store
// gives the run back exactly and leaves the bytes around it; names come back with it; runs
// beyond the bounds or another run than the one taken are refused.
#include "model/memorymap/config_image.h"
#include "model/memorymap/variable_array_copy.h"
#include "model/projectitems/can_kinds_fixture.h"

#include <cstring>
#include <vector>

namespace {

// Checks that eVariableArrayCopy can take a run of variables out of the working image and put it
// back unchanged. SetUp loads definition 84 and adds four named inputs, so the tests have adjacent
// named elements to work on. Each test then loads a copy, alters the image behind its back through
// image(), stores, and compares raw bytes and names. The expected bytes are gathered with
// bytesOf() before anything is altered, since the image is shared by the copy and the test.
class VariableArrayCopy : public CanKinds {
protected:
    void SetUp() override
    {
        CanKinds::SetUp();
        load(84);
        // A failed ASSERT inside load() leaves only load(), so without this check SetUp would go
        // on to add inputs to a definition that did not load.
        ASSERT_FALSE(HasFatalFailure());
        for (const char* name : {"c_one", "c_two", "c_three", "c_four"})
            add(inputs(), name, {{"multiplier", 3}});
    }
    static uint8_t* image() { return g_memoryMap.working().variables(); }
    static std::vector<uint8_t> bytesOf(int32_t offset, int32_t length)
    {
        return std::vector<uint8_t>(image() + offset, image() + offset + length);
    }
};

TEST_F(VariableArrayCopy, StoreGivesTheRunBackAndLeavesTheRest)
{
    // Starting at the second input keeps c_one in front of the run and c_four behind it, as
    // neighbours whose names must survive the store.
    const int32_t first = inputs().firstVariableIndex + 1;
    const eMemoryMapVarEntry& entry = g_memoryMap.variables[first];
    const int32_t size = entry.getSize();
    // Reading 2 * size bytes from the first element's offset relies on the two elements lying next
    // to each other in the image.
    const std::vector<uint8_t> before = bytesOf(entry.offset, 2 * size);

    eVariableArrayCopy copy;
    ASSERT_TRUE(copy.load(first, 2));
    EXPECT_EQ(copy.byteCount, 2 * size);
    EXPECT_EQ(copy.nameCount, 2);
    EXPECT_EQ(copy.names[0], "c_two");
    EXPECT_EQ(copy.names[1], "c_three");

    // The run and a byte on each side change; the names too.
    std::memset(image() + entry.offset, 0xA5, size_t(2 * size));
    // XOR with 0xFF changes the byte whatever it held. The edge is recorded after the change, so a
    // store that restored one byte too many would bring the old value back and fail below.
    image()[entry.offset - 1] ^= 0xFF;
    const uint8_t beforeEdge = image()[entry.offset - 1];
    image()[entry.offset + 2 * size] ^= 0xFF;
    const uint8_t afterEdge = image()[entry.offset + 2 * size];
    // The rename goes through the symbol of the run's first element; the next check proves it
    // reached c_two, so the later name check cannot pass by accident.
    g_memoryMap.setSymbolName(entry.symbol, wxString("c_renamed"));
    ASSERT_EQ(inputs().getName(1), "c_renamed");

    ASSERT_TRUE(copy.store(first, 2));
    EXPECT_EQ(bytesOf(entry.offset, 2 * size), before);
    EXPECT_EQ(image()[entry.offset - 1], beforeEdge);
    EXPECT_EQ(image()[entry.offset + 2 * size], afterEdge);
    EXPECT_EQ(inputs().getName(1), "c_two");
    EXPECT_EQ(inputs().getName(0), "c_one");
    EXPECT_EQ(inputs().getName(3), "c_four");
}

TEST_F(VariableArrayCopy, ElementsWithoutNamesCopyOnlyTheirBytes)
{
    // Looks for the first variable that occupies bytes but has the symbol 0xFFFF, which is
    // expected to count as no name; -1 means none was found.
    int32_t unnamed = -1;
    for (int32_t v = 0; v < g_memoryMap.variables.getCount() && unnamed < 0; v++)
        if (g_memoryMap.variables[v].symbol == 0xFFFF && g_memoryMap.variables[v].getSize() > 0)
            unnamed = v;
    ASSERT_GE(unnamed, 0);
    const eMemoryMapVarEntry& entry = g_memoryMap.variables[unnamed];
    const std::vector<uint8_t> before = bytesOf(entry.offset, entry.getSize());
    // Symbol 0 serves as a witness: with nameCount 0 the store must leave the symbol table alone.
    const std::string firstName = g_memoryMap.getSymbolBytes(0);

    eVariableArrayCopy copy;
    ASSERT_TRUE(copy.load(unnamed, 1));
    EXPECT_EQ(copy.nameCount, 0);
    EXPECT_EQ(copy.byteCount, entry.getSize());
    image()[entry.offset] ^= 0x5A;
    ASSERT_TRUE(copy.store(unnamed, 1));
    EXPECT_EQ(bytesOf(entry.offset, entry.getSize()), before);
    EXPECT_EQ(g_memoryMap.getSymbolBytes(0), firstName);
}

TEST_F(VariableArrayCopy, RunsBeyondTheBoundsAndOtherRunsAreRefused)
{
    const int32_t first = inputs().firstVariableIndex;
    const int32_t size = g_memoryMap.variables[first].getSize();
    // The size is a divisor in the table below, so zero has to stop the test here.
    ASSERT_GT(size, 0);
    const int32_t variables = g_memoryMap.variables.getCount();
    struct Case {
        const char* what;
        int32_t first, count;
    };
    // Dividing and adding one gives the smallest count whose bytes exceed 2048: a size of 100
    // would give 21 elements, 2100 bytes.
    const Case refused[] = {
        {"65 elements", first, 65},
        {"more than 2048 bytes", first, 2048 / size + 1},
        {"no elements", first, 0},
        {"before the first variable", -1, 1},
        {"past the last variable", variables - 1, 2},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        eVariableArrayCopy copy;
        EXPECT_FALSE(copy.load(c.first, c.count));
        EXPECT_TRUE(copy.isEmpty());
        // After a refused load the copy is empty, so even a store with the very same arguments
        // must be refused.
        EXPECT_FALSE(copy.store(c.first, c.count));
    }
    eVariableArrayCopy copy;
    ASSERT_TRUE(copy.load(first, 2));
    const std::vector<uint8_t> held(image() + g_memoryMap.variables[first + 1].offset,
                                    image() + g_memoryMap.variables[first + 1].offset + size);
    // Marks the second element, so a refused store that still wrote to it would show up in the
    // comparison with changed.
    image()[g_memoryMap.variables[first + 1].offset] ^= 0x11;
    const uint8_t changed = image()[g_memoryMap.variables[first + 1].offset];
    EXPECT_FALSE(copy.store(first + 1, 2)) << "another run";
    EXPECT_FALSE(copy.store(first, 1)) << "a shorter run";
    EXPECT_EQ(image()[g_memoryMap.variables[first + 1].offset], changed);
    // The two refusals must not use up the copy: the run it was loaded from can still be stored
    // afterwards.
    EXPECT_TRUE(copy.store(first, 2));
    EXPECT_EQ(image()[g_memoryMap.variables[first + 1].offset], held[0]);
}

} // namespace
