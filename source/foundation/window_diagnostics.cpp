#include "foundation/window_diagnostics.h"

#include "foundation/atomic_file.h"
#include "foundation/dialog_folder.h"
#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/window.h>

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>
#include <vector>

namespace {

wxString className(const wxWindow& window)
{
    const char* mangled = typeid(window).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    wxString name = wxString::FromUTF8(status == 0 && plain ? plain : mangled);
    std::free(plain);
    if (name.StartsWith("class "))
        name.Remove(0, 6);
    return name;
}

} // namespace

wxString windowClassPath(const wxWindow* window)
{
    std::vector<wxString> names;
    for (const wxWindow* w = window; w; w = w->GetParent())
        names.push_back(className(*w));
    wxString path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty())
            path += '.';
        path += *it;
    }
    return path;
}

wxString describeFocusedWindow()
{
    return windowClassPath(wxWindow::FindFocus());
}

wxString defaultPngFileName(const wxDateTime& when)
{
    return wxString::Format("%d%02d%02d_%02d%02d", when.GetYear(), int(when.GetMonth()) + 1, int(when.GetDay()),
                            int(when.GetHour()), int(when.GetMinute()));
}

void exportWindowToPng(wxWindow* parent, wxWindow* window)
{
    if (!window)
        return;
    // Taken before the dialog opens, so that the dialog is not in the picture.
    const wxSize size = window->GetSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    wxBitmap bitmap(size, 24);
    {
        wxWindowDC source(window);
        wxMemoryDC dc(bitmap);
        dc.Blit(0, 0, size.x, size.y, &source, 0, 0);
        dc.SelectObject(wxNullBitmap);
    }

    const wxString path =
        thePrompt().fileDialog("Export window to PNG", eDialogFolder::current(), defaultPngFileName(wxDateTime::Now()),
                               "PNG files *.png|*.png", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent);
    if (path.empty())
        return;
    eDialogFolder::follow(path);

    bool saved = false;
    {
        wxLogNull quiet;  // the failure is reported below, once
        wxMemoryOutputStream png;
        if (bitmap.ConvertToImage().SaveFile(png, wxBITMAP_TYPE_PNG)) {
            std::vector<char> bytes(png.GetSize());
            png.CopyTo(bytes.data(), bytes.size());
            saved = saveFileAtomically(path, bytes.data(), bytes.size()) == eSaveResult::ok;
        }
    }
    if (!saved)
        thePrompt().messageBox(wxString::Format("Cannot save the PNG file.\n\nFile: '%s'", path), productTitle,
                               wxOK | wxICON_ERROR, parent);
}
