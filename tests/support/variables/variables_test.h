#pragma once
// Tests on the variables fixture's definition: loaded before each test, the empty definition
// back after it.
#include "model/memorymap/image_test_support.h"
#include "support/scripted_prompt.h"
#include "support/variables/variables_fixture.h"

#include <gtest/gtest.h>

class eVariablesFixtureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        ASSERT_TRUE(eVariablesFixture::load());
    }
    void TearDown() override
    {
        g_configTree.clear();
        eTestDefinition reset;
    }
};
