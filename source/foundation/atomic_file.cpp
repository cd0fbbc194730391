#include "foundation/atomic_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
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

// The file a path names after its symbolic links (a link is saved through, not replaced);
// a dangling link names the file it points to. Empty for a loop (more links than the system
// follows).
std::string resolveLinks(std::string path)
{
    for (int hops = 0; hops < 40; hops++) {
        struct stat st{};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string link(4096, '\0');
        const ssize_t n = readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || size_t(n) >= link.size())
            return std::string();
        link.resize(size_t(n));
        if (link[0] == '/') {
            path = link;
        } else {
            const size_t slash = path.rfind('/');
            path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + link;
        }
    }
    return std::string();
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Temporaries are named after the target's name ("name.tmpXXXXXX"), or after a hash of it when
// the name leaves no room below the system's limit of 255 bytes, so that the temporaries a crash
// left of the same file are known.
std::string temporaryPrefix(const std::string& target)
{
    const size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.size() + 10 <= 255)
        return base + ".tmp";
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : base)
        hash = (hash ^ c) * 0x100000001b3ull;
    char text[40];
    std::snprintf(text, sizeof text, ".%016llx.tmp", static_cast<unsigned long long>(hash));
    return text;
}

// Removes temporaries of the same target that nothing wrote to for an hour (a save that
// crashed); a file being written now is newer and stays.
void sweepStaleTemporaries(const std::string& target, const std::string& current)
{
    const std::string folder = folderOf(target);
    const std::string prefix = temporaryPrefix(target);
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    const time_t now = time(nullptr);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string path = folder + name;
        struct stat st{};
        if (path == current || lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || now - st.st_mtime < 3600)
            continue;
        unlink(path.c_str());
    }
    closedir(dir);
}

// A temporary file beside the target, with the permissions an existing target has (new
// files get 0666 under the umask). Returns the descriptor, -1 on failure.
int createTemporaryBeside(const std::string& target, std::string& tmpl)
{
    tmpl = folderOf(target) + temporaryPrefix(target) + "XXXXXX";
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
    const std::string target = resolveLinks(pathToNative(path));
    if (target.empty())
        return eSaveResult::cannotCreate;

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
    sweepStaleTemporaries(target, tmpl);
    return eSaveResult::ok;
}

eAtomicFileWriter::~eAtomicFileWriter()
{
    abandon();
}

bool eAtomicFileWriter::open(const wxString& path)
{
    abandon();
    target = resolveLinks(pathToNative(path));
    failed = false;
    if (target.empty())
        return false;
    // A device or pipe is written in place: renaming over it would replace the node.
    struct stat existing{};
    if (stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        temporary.clear();
        fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        return fd >= 0;
    }
    fd = createTemporaryBeside(target, temporary);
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
    sweepStaleTemporaries(target, temporary);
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
