#pragma once
// The developer tool bar's "Generate firmware sources": the memory map's and the log map's
// generated files of the loaded configuration version, after a question.
class JqtFrame;

void generateFirmwareSources(JqtFrame& frame);
