#pragma once
// The process's new-handler: traces the failure with the local time, then lets the allocation
// fail (std::bad_alloc to its caller) instead of retrying it without end.
[[noreturn]] void onOutOfMemory();
