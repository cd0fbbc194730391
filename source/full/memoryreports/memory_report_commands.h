#pragma once
// The memory map's developer windows and reports of the full front end: Edit > Export
// variables (the memory dump window) and, on Tools > Developer, the tables report and the
// symbol dump, each into a text file the developer names.
class JqtFrame;

void bindMemoryReportCommands(JqtFrame& frame);
// The save dialog, then the report; false when it was cancelled.
bool saveTablesReport(JqtFrame& frame);
bool saveSymbolDump(JqtFrame& frame);
