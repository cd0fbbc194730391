#pragma once
// Saving kept files: write a temporary file in the target's folder, fsync, rename over the
// target. On failure the temporary file is removed and the old file stays. A target that is a
// symbolic link is saved through to the file it names, which is replaced; the link stays.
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

// A file written in pieces under a temporary name in the target's folder and given the
// target's name only by commit, so that an older file stays whole until then.
class eAtomicFileWriter {
public:
    eAtomicFileWriter() = default;
    ~eAtomicFileWriter();  // abandons an uncommitted file
    eAtomicFileWriter(const eAtomicFileWriter&) = delete;
    eAtomicFileWriter& operator=(const eAtomicFileWriter&) = delete;

    // False when the temporary file cannot be created.
    bool open(const wxString& path);
    // Writes the named file itself, from its start: a recording that others may read while it
    // grows, and whose flushed part outlives a crash. commit then only closes it, and nothing
    // ever removes it.
    bool openInPlace(const wxString& path);
    bool isOpen() const { return fd >= 0; }
    // False on a write error (disk full, file size limit); later writes keep failing.
    bool write(const void* data, size_t count);
    // Hands the written bytes to the disk (fsync).
    bool flush();
    // fsync, close and rename over the target; the result of the whole file. After a failed
    // write the old file stays, unless keepPartial (a recording keeps what reached the disk).
    eSaveResult commit(bool keepPartial = false);
    // Closes and removes the temporary file.
    void abandon();

private:
    int fd = -1;
    bool failed = false;
    std::string target;
    std::string temporary;
};
