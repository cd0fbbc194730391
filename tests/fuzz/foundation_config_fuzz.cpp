// config.xml as the user's disk may hold it.
#include "foundation/configuration.h"
#include "foundation/shortcut_manager.h"
#include "foundation/trace.h"
#include "platform/folders.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    // Set up once per process; later inputs overwrite the same config.xml.
    static std::string path = [] {
        char folder[] = "/tmp/kestrel-config-fuzz-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        // Set ahead of the folder calls below, so that a lookup reading the variable gets the
        // temporary folder.
        setenv("KESTREL_DOCUMENTS_DIR", folder, 1);
        setTraceMuted(true);
        eFolders::ensureFolder(eFolders::perUserFolder());
        return std::string(eFolders::join(eFolders::perUserFolder(), "config.xml").utf8_str());
    }();
    wxLogNull quiet;
    // Mode "wb" empties the file first, so no tail of a longer earlier input is left behind.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    // Closing flushes the buffered bytes, so load() finds the whole input in the file.
    std::fclose(f);
    // Declared before config, which is given its address, and therefore destroyed after it.
    eShortcutManager shortcuts;
    shortcuts.installDefaults();
    eConfiguration config(&shortcuts);
    registerMainFrameOptions(config);
    config.load();
    (void)config.toXml();
    // The stored bindings as the dialogs and panes meet them.
    for (int32_t i = 0; i < shortcuts.getCount(); ++i) {
        int32_t key = 0;
        bool ctrl = false, alt = false, shift = false;
        const wxString name = shortcuts.getBinding(i, key, ctrl, alt, shift);
        (void)shortcuts.getKeyText(i);
        (void)shortcuts.findByKey(key, ctrl, alt, shift);
        (void)shortcuts.isShortcut(name, key, ctrl, alt, shift);
    }
    return 0;
}
