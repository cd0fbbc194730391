// A picture file and a font file of the system bank from the input (the first byte picks the
// format): the builder loads, converts and copies them, then writes both sources. Nothing
// outside its areas is touched, whatever the files hold.
#include "foundation/trace.h"
#include "ui/emulator/system_bank_builder.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <unistd.h>

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static const bool ready = (setTraceMuted(true), wxInitAllImageHandlers(), wxLog::EnableLogging(false), true);
    (void)ready;
    static const wxString root = wxFileName::GetTempDir() + wxString::Format("/system_bank_fuzz_%d", int(getpid()));
    static const bool folders = wxFileName::Mkdir(root + "/Resources/Bitmaps/Dashboard/system", wxS_DIR_DEFAULT,
                                                  wxPATH_MKDIR_FULL) &&
                                wxFileName::Mkdir(root + "/Resources/Bitmaps/fonts", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    (void)folders;
    if (size < 1)
        return 0;
    static const uint8_t formats[] = {0, 1, 2, 3, 4, 7, 16, 17};
    const uint8_t format = formats[data[0] % 8];
    const int channel = (data[0] >> 3) & 1;
    for (const char* path : {"/Resources/Bitmaps/Dashboard/system/p.png", "/Resources/Bitmaps/fonts/f.raw"}) {
        wxFFile file(root + path, "wb");
        file.Write(data + 1, size - 1);
    }
    auto builder = std::make_unique<eSystemTextureBankBuilder>();
    builder->addSystemTexture(root + "/Resources", "system", "p.png", format, channel);
    builder->addSystemFont(root + "/Resources", "system", "f.raw", 136, 251, 17);
    builder->compress();
    builder->writeSystemBankHeader(root + "/");
    builder->writeSystemBankSource(root + "/");
    return 0;
}
