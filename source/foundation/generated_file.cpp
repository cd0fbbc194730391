#include "foundation/generated_file.h"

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

namespace {
std::string crLf(const std::string& text, bool afterCr)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n' && !afterCr)
            out += '\r';
        out += c;
        afterCr = c == '\r';
    }
    return out;
}
} // namespace

std::string crLfText(const std::string& text) { return crLf(text, false); }

eSaveResult saveGeneratedFile(const wxString& path, const std::string& text)
{
    // A folder in the file's place would only fail at the rename, after the whole write.
    if (wxFileName::DirExists(path))
        return eSaveResult::cannotCreate;
    const std::string bytes = crLfText(text);
    return saveFileAtomically(path, bytes.data(), bytes.size());
}

bool writeGeneratedFile(const wxString& path, const std::string& text)
{
    const eSaveResult result = saveGeneratedFile(path, text);
    const std::string name = wxFileName(path).GetFullName().utf8_string();
    if (result == eSaveResult::cannotCreate) {
        reportWarning("Cannot open file '%s' for writing", name.c_str());
        return false;
    }
    if (result != eSaveResult::ok) {
        reportWarning("Cannot write file '%s'", name.c_str());
        return false;
    }
    return true;
}

bool eGeneratedFileWriter::open(const wxString& path)
{
    afterCr = false;
    return !wxFileName::DirExists(path) && file.open(path);
}

bool eGeneratedFileWriter::write(const std::string& text)
{
    const std::string bytes = crLf(text, afterCr);
    if (!text.empty())
        afterCr = text.back() == '\r';
    return file.write(bytes.data(), bytes.size());
}

eSaveResult eGeneratedFileWriter::commit() { return file.isOpen() ? file.commit() : eSaveResult::cannotCreate; }
