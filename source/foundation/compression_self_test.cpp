#include "foundation/compression_self_test.h"

#include "foundation/trace.h"

bool runCompressionSelfTest()
{
    tracePrintf("compression self-test: not available in this build\n");
    return false;
}
