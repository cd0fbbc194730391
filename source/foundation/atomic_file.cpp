#include "foundation/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

std::string pathToNative(const wxString& path)
{
    const wxScopedCharBuffer utf8 = path.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

namespace {

bool writeAll(int fd, const void* data, size_t count)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    size_t left = count;
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        left -= size_t(w);
    }
    return true;
}

// A temporary file beside the target, with the permissions an existing target has (new
// files get 0666 under the umask). Returns the descriptor, -1 on failure.
int createTemporaryBeside(const std::string& target, std::string& tmpl)
{
    tmpl = target + ".tmpXXXXXX";
    int fd = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st{};
    if (stat(target.c_str(), &st) == 0) {
        fchmod(fd, st.st_mode & 07777);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    return fd;
}

} // namespace

eSaveResult saveFileAtomically(const wxString& path, const void* data, size_t count)
{
    const std::string target = pathToNative(path);

    // A device or pipe is written in place: renaming over it would replace the node.
    struct stat existing{};
    if (stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return eSaveResult::cannotCreate;
        bool ok = writeAll(fd, data, count);
        if (::close(fd) != 0)
            ok = false;
        return ok ? eSaveResult::ok : eSaveResult::writeFailed;
    }

    std::string tmpl;
    int fd = createTemporaryBeside(target, tmpl);
    if (fd < 0)
        return eSaveResult::cannotCreate;

    bool ok = writeAll(fd, data, count);
    if (ok && fsync(fd) != 0 && errno != EINVAL)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    if (!ok) {
        unlink(tmpl.c_str());
        return eSaveResult::writeFailed;
    }
    if (rename(tmpl.c_str(), target.c_str()) != 0) {
        unlink(tmpl.c_str());
        return eSaveResult::renameFailed;
    }
    return eSaveResult::ok;
}

eAtomicFileWriter::~eAtomicFileWriter()
{
    abandon();
}

bool eAtomicFileWriter::open(const wxString& path)
{
    abandon();
    target = pathToNative(path);
    fd = createTemporaryBeside(target, temporary);
    failed = false;
    return fd >= 0;
}

bool eAtomicFileWriter::openInPlace(const wxString& path)
{
    abandon();
    target = pathToNative(path);
    temporary.clear();
    fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    failed = false;
    return fd >= 0;
}

bool eAtomicFileWriter::write(const void* data, size_t count)
{
    if (fd < 0 || failed)
        return false;
    if (!writeAll(fd, data, count))
        failed = true;
    return !failed;
}

bool eAtomicFileWriter::flush()
{
    if (fd < 0 || failed)
        return false;
    return fsync(fd) == 0 || errno == EINVAL;
}

eSaveResult eAtomicFileWriter::commit(bool keepPartial)
{
    if (fd < 0)
        return eSaveResult::cannotCreate;
    bool ok = !failed;
    if (fsync(fd) != 0 && errno != EINVAL)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    fd = -1;
    if (temporary.empty())  // written in place: nothing to rename or remove
        return ok ? eSaveResult::ok : eSaveResult::writeFailed;
    if (!ok && !keepPartial) {
        unlink(temporary.c_str());
        return eSaveResult::writeFailed;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return eSaveResult::renameFailed;
    }
    return ok ? eSaveResult::ok : eSaveResult::writeFailed;
}

void eAtomicFileWriter::abandon()
{
    if (fd < 0)
        return;
    ::close(fd);
    fd = -1;
    if (!temporary.empty())
        unlink(temporary.c_str());
}
