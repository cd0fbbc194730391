#pragma once
// The developer tool bar's "Export variables": the memory map's and the log map's generated
// files of the loaded configuration version, after a question when that is not the version
// this program is built for.
#include <cstdint>

class JqtFrame;
class wxWindow;

void generateFirmwareSources(JqtFrame& frame);
// False when the question was not answered OK (nothing written).
bool generateFirmwareSources(uint16_t loadedVersion, wxWindow* parent);
