#pragma once
// The memory map's developer reports of the full front end (Tools > Developer): the tables
// report and the symbol dump, each into a text file the developer names.
class JqtFrame;

void bindMemoryReportCommands(JqtFrame& frame);
// The save dialog, then the report; false when it was cancelled.
bool saveTablesReport(JqtFrame& frame);
bool saveSymbolDump(JqtFrame& frame);
