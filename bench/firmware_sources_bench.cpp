// Writing the six firmware source files of the generated definition at 1x (100 structures of
// 500 fields, 3,000 variables, 300 tables), both device families on, beside g++ checking
// the syntax of the same files against the program's side. Counter "ratio": our writing
// over the compiler's reading (goal at most 0.25).
#include "model/configtreestructure/config_tree_structure.h"
#include "model/memorymap/memory_map.h"
#include "foundation/trace.h"
#include "reference_command.h"
#include "support/definition_generator.h"
#include "support/firmware_source_stubs.h"
#include "support/silent_prompt.h"

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Messages go to stderr: a refused definition or a failed write says why.
class eStderrPrompt : public eSilentPrompt {
public:
    int messageBox(const wxString& message, const wxString& caption, long, wxWindow*) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), message.utf8_str().data());
        return wxOK;
    }
};

struct eWx {
    eWx() { installPrompt(&prompt); }
    wxInitializer init;
    wxLogNull quiet;
    eStderrPrompt prompt;
};

bool writeFile(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}

// The base size with 500 fields a structure: 100 structures of the full 2,000 declare more
// fields than a definition may (61,440 together).
eDefinitionGenerator::eBaseSize base()
{
    eDefinitionGenerator::eBaseSize size;
    size.fieldsPerStructure = 500;
    return size;
}

// The generated definition loaded and laid out, both families on; the step that refused it.
const char* loadDefinition(const std::string& folder)
{
    const std::string path = folder + "/definition.xml";
    if (!writeFile(path, eDefinitionGenerator::generate(1, base())))
        return "the definition could not be written";
    const wxString file = wxString::FromUTF8(path);
    wxString error;
    if (!g_memoryMap.parseXMLFile(file, 84))
        return "the memory map refused the definition";
    if (!g_configTree.parseXMLFile(file))
        return "the configuration refused the definition";
    if (!g_memoryMap.layoutVariables(&error))
        return "the variables did not lay out";
    if (!g_memoryMap.buildDefaultImage(false))
        return "no default image";
    g_memoryMap.computeLayoutCrc();
    g_memoryMap.engineControlFamily = 1;
    g_memoryMap.dashboardFamily = 1;
    return nullptr;
}

void BM_FirmwareSources(benchmark::State& state)
{
    static eWx wx;
    const std::string folder = wxFileName::GetTempDir().utf8_string() + "/kestrel_firmware_sources_bench";
    wxFileName::Rmdir(wxString::FromUTF8(folder), wxPATH_RMDIR_RECURSIVE);
    if (!wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        state.SkipWithError("no folder for the files");
        return;
    }
    if (const char* refused = loadDefinition(folder)) {
        state.SkipWithError(refused);
        return;
    }
    for (const auto& stub : pcStubs) {
        const std::string path = folder + "/" + stub[0];
        wxFileName::Mkdir(wxFileName(wxString::FromUTF8(path)).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        writeFile(path, stub[1]);
    }
    // The layout's own checks are the tests' work; here the compiler only reads the files.
    // Without dashboard controls the header declares no colour type: the firmware's own.
    writeFile(folder + "/variables.cpp", "#include <stdint.h>\n#include <stddef.h>\nstruct color_t { uint8_t r, g, b, a; };\n"
                                         "#include \"variablesStructs.h\"\n"
                                         "struct eTables { float getValue(int table) const; };\nextern eTables theTables;\n"
                                         "#include \"tablesAccessors.h\"\n");
    const wxString prefix = wxString::FromUTF8(folder + "/");
    double ours = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        writeSixFirmwareSources(prefix);
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ours /= double(state.iterations());
    size_t bytes = 0;
    for (const char* name : generatedNames)
        bytes += size_t(wxFileName::GetSize(prefix + name).GetValue());
    // The four units together include all six files. Without an "eUIBase" structure no type
    // list is written, which the globals size their tables by: the program's side gives an
    // empty one, as it gives the colour type.
    writeFile(folder + "/no_controls.h", "#pragma once\nnamespace eUIType { enum { META_COUNT = 0 }; }\n");
    const std::string compile = "cd '" + folder + "' && " + firmwareSourcesCompiler;
    const double compiler = referenceCommandSeconds(compile + "variables.cpp export_header.cpp && " + compile +
                                                    "-include no_controls.h dashboardExports_pc.cpp dashboardGlobals.cpp");
    state.counters["s_ours"] = ours;
    state.counters["s_gxx_syntax"] = compiler;
    state.counters["bytes"] = double(bytes);
    g_memoryMap.engineControlFamily = 0;
    g_memoryMap.dashboardFamily = 0;
    g_configTree.clear();
    g_memoryMap.resetDefinitions(0);
    if (compiler <= 0) {
        // The files stay for a look at what the compiler refused.
        state.SkipWithError("g++ refused the generated files");
        return;
    }
    state.counters["ratio"] = ours / compiler;
    wxFileName::Rmdir(wxString::FromUTF8(folder), wxPATH_RMDIR_RECURSIVE);
}
BENCHMARK(BM_FirmwareSources)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
