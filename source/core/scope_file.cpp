#include "core/scope_file.h"

#include "core/log_file.h"
#include "foundation/atomic_file.h"
#include "foundation/trace.h"

#include <cstdio>
#include <cstring>
#include <vector>

bool saveScopeFile(const wxString& path, const uint8_t header[scopeHeaderBytes], const uint8_t block[scopeBlockBytes],
                   wxString& error)
{
    error.clear();
    eAtomicFileWriter writer;
    bool ok = writer.open(path);
    if (ok) {
        eGzipWriter gz(writer);
        ok = gz.write(header, scopeHeaderBytes) && gz.write(block, scopeBlockBytes) && gz.finish();
    }
    if (ok)
        ok = writer.commit() == eSaveResult::ok;
    else
        writer.abandon();
    if (!ok) {
        error = wxString::Format("Failed to write to file '%s'.", path);
        tracePrintf("ERROR: saveScope: %s\n", error.utf8_str().data());
    }
    return ok;
}

namespace {

bool readScope(eLogByteSource& in, uint8_t header[scopeHeaderBytes], uint8_t block[scopeBlockBytes])
{
    uint8_t newHeader[scopeHeaderBytes];
    std::vector<uint8_t> newBlock(scopeBlockBytes);
    static const uint8_t magic[4] = {0xEF, 0x65, 0x6D, 0x73};
    if (!(in.start() && in.isCompressed() && in.read(newHeader, sizeof newHeader) &&
          std::memcmp(newHeader, magic, 4) == 0 && newHeader[4] <= 2 && in.read(newBlock.data(), newBlock.size())))
        return false;
    std::memcpy(header, newHeader, sizeof newHeader);
    std::memcpy(block, newBlock.data(), newBlock.size());
    return true;
}

} // namespace

bool loadScopeFile(const wxString& path, uint8_t header[scopeHeaderBytes], uint8_t block[scopeBlockBytes])
{
    std::FILE* f = std::fopen(pathToNative(path).c_str(), "rb");
    bool ok = false;
    if (f) {
        eLogByteSource in(f);
        ok = readScope(in, header, block);
        std::fclose(f);
    }
    if (!ok)
        tracePrintf("loadScope: '%s' is no scope file\n", path.utf8_str().data());
    return ok;
}

bool readScopeBytes(const uint8_t* data, size_t size, uint8_t header[scopeHeaderBytes], uint8_t block[scopeBlockBytes])
{
    eLogByteSource in(data, size);
    return readScope(in, header, block);
}
