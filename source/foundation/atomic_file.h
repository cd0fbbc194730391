#pragma once
// Saving kept files: write a temporary file in the target's folder, fsync, rename over the
// target. On failure the temporary file is removed and the old file stays.
#include <wx/string.h>

#include <cstddef>
#include <string>

enum class eSaveResult {
    ok,
    cannotCreate,   // the temporary file could not be created
    writeFailed,    // a write, fsync or close failed (disk full ...)
    renameFailed,
};

eSaveResult saveFileAtomically(const wxString& path, const void* data, size_t count);

// The UTF-8 bytes of a path, as the system wants them.
std::string pathToNative(const wxString& path);
