#include "model/memorymap/generated_file.h"

#include "foundation/atomic_file.h"

#include <wx/filename.h>

#include <cstdarg>
#include <cstdio>

void appendFormat(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        const size_t at = out.size();
        out.resize(at + size_t(n) + 1);
        vsnprintf(&out[at], size_t(n) + 1, format, again);
        out.resize(at + size_t(n));
    }
    va_end(again);
}

bool writeGeneratedFile(const wxString& prefix, const char* name, const std::string& bytes)
{
    const wxString path = prefix + wxString::FromUTF8(name);
    // A folder in the file's place would only fail at the rename, after the whole write.
    const eSaveResult result =
        wxFileName::DirExists(path) ? eSaveResult::cannotCreate : saveFileAtomically(path, bytes.data(), bytes.size());
    if (result == eSaveResult::cannotCreate) {
        reportWarning("Cannot open file '%s' for writing", name);
        return false;
    }
    if (result != eSaveResult::ok) {
        reportWarning("Cannot write file '%s'", name);
        return false;
    }
    return true;
}
