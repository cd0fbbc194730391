#pragma once
// Names the calling thread for debuggers and tools (/proc/<pid>/task/<tid>/comm). Linux keeps
// 15 bytes of a name; longer names are cut.
void setThreadName(const char* name);
