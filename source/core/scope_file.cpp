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

bool loadScopeFile(const wxString& path, uint8_t header[scopeHeaderBytes], uint8_t block[scopeBlockBytes])
{
    std::FILE* f = std::fopen(pathToNative(path).c_str(), "rb");
    if (!f)
        return false;
    uint8_t newHeader[scopeHeaderBytes];
    std::vector<uint8_t> newBlock(scopeBlockBytes);
    bool ok;
    {
        eLogByteSource in(f);
        static const uint8_t magic[4] = {0xEF, 0x65, 0x6D, 0x73};
        ok = in.start() && in.isCompressed() && in.read(newHeader, sizeof newHeader) &&
             std::memcmp(newHeader, magic, 4) == 0 && newHeader[4] <= 2 && in.read(newBlock.data(), newBlock.size());
    }
    std::fclose(f);
    if (!ok) {
        tracePrintf("loadScope: '%s' is no scope file\n", path.utf8_str().data());
        return false;
    }
    std::memcpy(header, newHeader, sizeof newHeader);
    std::memcpy(block, newBlock.data(), newBlock.size());
    return true;
}
