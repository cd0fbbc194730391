// Parameters files loaded into a block of a small definition that holds every row kind. A
// load never touches variables outside the block or its supervisor variables, leaves every
// number within its own limits, and refused files change nothing at all.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/configtreestructure/param_block.h"
#include "model/configtreestructure/parameters_file.h"
#include "model/memorymap/memory_map.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"
#include "support/variables/variables_fixture.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Points into g_configTree, so it holds only as long as that tree is not cleared or parsed again.
eParamBlock* general = nullptr;
std::vector<uint8_t> baseline;

// Runs once per process. The definition goes through a temporary file because both parsers take a
// path.
bool load()
{
    char path[] = "/tmp/parameters_file_fuzz_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    const char* definition = eVariablesFixture::definition();
    const size_t n = std::strlen(definition);
    const bool written = write(fd, definition, n) == ssize_t(n);
    close(fd);
    const wxString file = wxString::FromUTF8(path);
    wxString error;
    // The chain stops at the first failure, and its order matters: the tree refers to the map's
    // variables, and the default image needs their layout.
    const bool ok = written && g_memoryMap.parseXMLFile(file, 84) && g_configTree.parseXMLFile(file) &&
                    g_memoryMap.layoutVariables(&error) && g_memoryMap.buildDefaultImage(false);
    // Removed before the outcome is looked at, so a failed parse leaves no file behind either.
    std::remove(path);
    general = ok ? const_cast<eParamBlock*>(g_configTree.findParamBlock("Fixture", "General")) : nullptr;
    if (!general)
        return false;
    // The 7 is a marker tested after each load. It must be set before the baseline is copied, or
    // the restore would wipe it out.
    g_memoryMap.getVar("fx", "locked")->setRaw(7);
    g_memoryMap.getVar("fx", "small")->setRaw(5);  // its minimum: every value within limits
    const uint8_t* p = g_memoryMap.working().bytes;
    baseline.assign(p, p + g_memoryMap.variablesUsed);
    return true;
}

// Dereferences the lookup unchecked, so id must exist in the "fx" scope.
const eMemoryMapVarEntry& var(const char* id) { return *g_memoryMap.getVar("fx", id); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static eSilentPrompt prompt;
    // The comma operator fixes the order: trace and prompt are silenced before load() can use
    // them. A failed load is remembered and traps on the first input.
    static bool ready = (setTraceMuted(true), installPrompt(&prompt), load());
    if (!ready)
        __builtin_trap();
    wxLogNull quiet;
    uint8_t* image = g_memoryMap.working().bytes;
    // Each input starts from the same bytes, so a failure depends on that input alone and the
    // comparisons below have a valid reference.
    std::memcpy(image, baseline.data(), baseline.size());
    const eParametersLoad r = loadParametersBytes(*general, g_memoryMap, data, size, "fuzz.kvqp");
    if ((r.outcome != eParametersLoad::loaded) && std::memcmp(image, baseline.data(), baseline.size()) != 0)
        __builtin_trap();
    // A message must be present exactly when the load was refused.
    if ((r.outcome == eParametersLoad::loaded) != r.message.empty())
        __builtin_trap();
    // Holds after a successful load as well: a file that names this variable must not change it.
    if (var("locked").getRaw() != 7)
        __builtin_trap();
    const int32_t small = var("small").getRaw();
    if (small < 5 || small > 255 || var("tenths").getRaw() > 1000)
        __builtin_trap();
    // The other blocks' variables stay as they were.
    for (const char* id : {"gate", "a1", "lo", "hi", "k1"}) {
        const eMemoryMapVarEntry& v = var(id);
        // The baseline was copied from the start of the working image, so a variable's offset
        // indexes it directly.
        if (std::memcmp(v.dataPointer(), baseline.data() + v.offset, size_t(v.getSize())) != 0)
            __builtin_trap();
    }
    return 0;
}
