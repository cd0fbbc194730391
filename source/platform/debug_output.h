#pragma once
// The "debugger output" of the program: one write per line to stderr when
// KESTREL_TRACE_STDERR=1, otherwise nothing.
void debugOutput(const char* text);
void debugOutputWide(const wchar_t* text);
bool debugOutputEnabled();
