#include "app/out_of_memory.h"

#include "foundation/trace.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <new>
#include <cctype>

TEST(OutOfMemory, TracesTheTimeAndFailsTheAllocation)
{
    std::string path = eTestEnv::freshFolder("oom") + "/trace.txt";
    openTraceFile(path.c_str());
    EXPECT_THROW(onOutOfMemory(), std::bad_alloc);
    openTraceFile(nullptr);
    std::string trace = eTestEnv::readTextFile(path);
    const std::string head = "Failed to allocate memory! (";
    size_t at = trace.find(head);
    ASSERT_NE(at, std::string::npos) << trace;
    std::string rest = trace.substr(at + head.size());
    const std::string shape = "dddd-dd-dd dd:dd:dd)\n";  // d: a digit
    ASSERT_GE(rest.size(), shape.size()) << trace;
    for (size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 'd')
            EXPECT_TRUE(std::isdigit((unsigned char)rest[i])) << trace;
        else
            EXPECT_EQ(rest[i], shape[i]) << trace;
    }
}

TEST(OutOfMemory, AsNewHandlerAFailingAllocationReachesItsCaller)
{
    // The handler is called once per failure and never makes the allocation retry for ever.
    std::new_handler old = std::set_new_handler(onOutOfMemory);
    int calls = 0;
    try {
        std::new_handler h = std::get_new_handler();
        ASSERT_EQ(h, &onOutOfMemory);
        // What operator new does on failure: call the handler, retry while it returns.
        for (;;) {
            ++calls;
            h();
        }
    } catch (const std::bad_alloc&) {
    }
    std::set_new_handler(old);
    EXPECT_EQ(calls, 1);
}
