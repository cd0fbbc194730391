// Device names, custom addresses, information blocks and comments from a device or a file,
// through the names and addresses the device commands build: every path stays in the
// per-user folder, every address opened is http(s), a comment never passes its 20 bytes.
//
// Input: 32 bytes of information block, 1 byte n, n bytes of custom address, the rest a
// comment (UTF-8).
#include "model/compact/kd_device.h"
#include "model/compact/kd_device_commands.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"
#include "platform/folders.h"

#include <wx/filename.h>
#include <wx/init.h>

#include <cstdlib>
#include <cstring>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// path is below folder and names no ".." segment.
bool inside(const wxString& path, const wxString& folder)
{
    if (!path.StartsWith(folder + "/"))
        return false;
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath().StartsWith(folder + "/") && !path.Mid(folder.length()).Contains("/../") &&
           !path.EndsWith("/..");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer initializer;
    static const bool environment = [] {
        setenv("KESTREL_DOCUMENTS_DIR", "/tmp/kestrel-commands-fuzz", 1);
        return true;
    }();
    (void)environment;
    setTraceMuted(true);
    if (size < 33)
        return 0;

    eKDIdentityRecord record{};
    std::memset(record.setDeviceFrame, 0xFF, 8);
    std::memcpy(&record.info, data, 32);
    eKDDevice device;
    device.setIdentity(record);
    const size_t urlLength = std::min<size_t>(data[32], size - 33);
    std::memcpy(device.customUrlBuffer.data(), data + 33, std::min(urlLength, device.customUrlBuffer.size()));
    device.customUrlLength = int(urlLength);
    device.parseCustomUrl();
    const wxString comment = stringFromUtf8(reinterpret_cast<const char*>(data + 33 + urlLength), size - 33 - urlLength);

    // Names of the device in paths: one segment below the per-user folder.
    const wxString perUser = eFolders::perUserFolder();
    const wxString safe = kdSafeDeviceName(device.typeName);
    check(!safe.empty() && safe != "." && safe != ".." && !safe.Contains("/") && !safe.Contains("\\"));
    check(kdProjectFolder(device.typeName) == perUser + "/" + safe + "/");
    check(inside(kdProjectFolder(device.typeName) + "x", perUser));
    const wxString extension = kdProjectExtension(device.typeName);
    check(!extension.Contains("/") && !extension.Contains("|") && !extension.Contains("*") && !extension.Contains(";"));
    check(inside(kdProjectFolder(device.typeName) + "p." + extension, perUser));
    const wxString developer = perUser + "/Developer";
    check(inside(kdBatchExportPath(developer + "/test.vrn-" + safe, "canx", ".canx"), developer + "/canx"));

    // Addresses: the manual's is http(s) or nothing, from the custom address and the default.
    for (bool custom : {true, false}) {
        if (!custom)
            device.setDefaultUpdateAddress();
        const wxString manual = kdManualAddress(device.updateAddress, device.typeName);
        if (!manual.empty()) {
            const wxString lower = manual.Lower();
            check(lower.StartsWith("http://") || lower.StartsWith("https://"));
            for (wxUniChar c : manual)
                check(c.GetValue() > 0x20 && c.GetValue() != 0x7F);
        }
    }

    // The comment: at most 20 bytes reach the block, the other 12 stay.
    wxString text;
    int asked = 0;
    const bool entered = kdAskComment(
        text,
        [&](wxString& value) {
            if (asked++ == 0)
                value = comment;
            return asked < 3;
        },
        [](const wxString&) {});
    if (entered) {
        check(toUtf8Buffer(text).length() <= kdCommentBytes);
        const eKDDeviceInfoBlock before = device.info;
        device.setComment(text);
        check(std::memcmp(device.info.typeName, before.typeName, sizeof before.typeName) == 0);
        check(device.info.lowestFirmwareMajor == before.lowestFirmwareMajor);
    }
    return 0;
}
