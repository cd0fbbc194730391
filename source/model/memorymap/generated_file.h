#pragma once
// Writing the generated firmware sources: texts built in memory, then each file written
// whole through a temporary file, so a failed write never leaves half a header behind.
#include "foundation/trace.h"

#include <wx/string.h>

#include <string>

// printf onto the end of the text.
void appendFormat(std::string& out, const char* format, ...) KESTREL_PRINTF(2, 3);
// prefix + name gets the bytes; a file that cannot be made ("Cannot open file '%s' for
// writing") or written ("Cannot write file '%s'") is reported and gives false, and an older
// file of that name stays.
bool writeGeneratedFile(const wxString& prefix, const char* name, const std::string& bytes);
