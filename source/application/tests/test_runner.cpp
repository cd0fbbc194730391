#include "application/tests/test_runner.h"

eTestRunner theTestRunner;

// Inactive until the built-in tests exist.
void eTestRunner::dispatchFromMainThread(void*) {}
