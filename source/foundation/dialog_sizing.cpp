#include "foundation/dialog_sizing.h"

#include <algorithm>

#include "foundation/trace.h"

#include <wx/app.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

float dpiScaleX = 1.0f;
float dpiScaleY = 1.0f;

namespace {

int storedDpiX = designDpi;
int storedDpiY = designDpi;
eDisplayOverride displayOverride;

bool haveScreen()
{
    wxAppConsole* app = wxAppConsole::GetInstance();
    return app && app->IsGUI();
}

// Frame decorations are only known for top-level windows that the window manager framed.
wxSize decorationSize(const wxWindow* window)
{
    if (!window)
        return wxSize(0, 0);
    const wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(window));
    if (!top)
        return wxSize(0, 0);
    wxSize outer = top->GetSize();
    wxSize client = top->GetClientSize();
    wxSize d(outer.x - client.x, outer.y - client.y);
    if (d.x < 0)
        d.x = 0;
    if (d.y < 0)
        d.y = 0;
    return d;
}

} // namespace

eScreenDpi getScreenDpi()
{
    eScreenDpi dpi;
    if (displayOverride.dpiX && displayOverride.dpiY) {
        dpi.x = displayOverride.dpiX;
        dpi.y = displayOverride.dpiY;
        return dpi;
    }
    if (!haveScreen())
        return dpi;
    wxScreenDC dc;
    if (!dc.IsOk())
        return dpi;
    wxSize ppi = dc.GetPPI();
    if (ppi.x > 0 && ppi.y > 0) {
        dpi.x = unsigned(ppi.x);
        dpi.y = unsigned(ppi.y);
    }
    return dpi;
}

int screenDpiX() { return storedDpiX; }
int screenDpiY() { return storedDpiY; }

void setDisplayOverride(const eDisplayOverride& values) { displayOverride = values; }
void clearDisplayOverride() { displayOverride = eDisplayOverride(); }

void initDpiScale()
{
    eScreenDpi dpi = getScreenDpi();
    storedDpiX = int(dpi.x);
    storedDpiY = int(dpi.y);
    dpiScaleX = float(storedDpiX) / float(designDpi);
    dpiScaleY = float(storedDpiY) / float(designDpi);

    bool ok = false;
    wxRect area = getWorkArea(nullptr, &ok);
    if (ok)
        tracePrintf("workarea: %i x %i (%i..%i x %i..%i)\n", area.width, area.height, area.x, area.x + area.width,
                    area.y, area.y + area.height);
    else
        tracePrintf("workarea: FAILED to get SystemParametersInfo\n");
}

int scaleByDpi(int value)
{
    unsigned v = unsigned(value);
    if (v >= 65535u)
        return value;
    return int((v * unsigned(storedDpiX) + 48u) / 96u);
}

int unscaleByDpi(int value)
{
    unsigned v = unsigned(value);
    if (v >= 65535u || storedDpiX <= 0)
        return value;
    unsigned dpi = unsigned(storedDpiX);
    return int((v * 96u + dpi / 2u) / dpi);
}

int getFrameBorderWidth(const wxWindow* window)
{
    if (displayOverride.frameBorder >= 0)
        return displayOverride.frameBorder;
    return decorationSize(window).x;
}

int getCaptionHeight(const wxWindow* window)
{
    if (displayOverride.captionHeight >= 0)
        return displayOverride.captionHeight;
    return decorationSize(window).y;
}

wxRect getWorkArea(const wxWindow* window, bool* ok)
{
    wxRect area;
    if (displayOverride.workAreaSet) {
        area = displayOverride.workArea;
    } else if (haveScreen() && wxDisplay::GetCount() > 0) {
        int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
        if (index == wxNOT_FOUND)
            index = 0;
        area = wxDisplay(unsigned(index)).GetClientArea();
    }
    bool good = area.width > 0 && area.height > 0;
    if (!good)
        area = wxRect(0, 0, fallbackWorkAreaWidth, fallbackWorkAreaHeight);
    if (ok)
        *ok = good;
    return area;
}

wxSize clampToWorkArea(const wxSize& size, const wxWindow* window)
{
    wxRect area = getWorkArea(window);
    unsigned maxW = unsigned(area.width - workAreaMargin);
    unsigned maxH = unsigned(area.height - workAreaMargin);
    wxSize out = size;
    if (unsigned(out.x) > maxW)
        out.x = int(maxW);
    if (unsigned(out.y) > maxH)
        out.y = int(maxH);
    return out;
}

void scaleClientSizeByDpi(wxWindow* window)
{
    const wxSize client = window->GetClientSize();
    const wxSize decorations = window->GetSize() - client;
    window->SetSize(int(client.x * dpiScaleX) + decorations.x, int(client.y * dpiScaleY) + decorations.y);
}

void growToSizerMinimum(wxWindow* window)
{
    wxSizer* sizer = window ? window->GetSizer() : nullptr;
    if (!sizer)
        return;
    const wxSize client = window->GetClientSize();
    const wxSize minimum = sizer->GetMinSize();
    if (client.x >= minimum.x && client.y >= minimum.y)
        return;
    const wxSize decorations = window->GetSize() - client;
    window->SetSize(std::max(client.x, minimum.x) + decorations.x, std::max(client.y, minimum.y) + decorations.y);
}

void setSizeWithinWorkArea(wxWindow* dialog, int width, int height)
{
    if (!dialog)
        return;
    wxSize size = clampToWorkArea(wxSize(width, height), dialog);
    dialog->SetSize(size);
    dialog->Centre(wxBOTH);
}

void fitDialogToSizer(wxWindow* dialog, bool centre, int width)
{
    if (!dialog)
        return;
    wxSizer* sizer = dialog->GetSizer();
    dialog->Freeze();
    wxSize current = dialog->GetSize();
    int w = current.x;
    int height = getCaptionHeight(dialog);
    if (sizer) {
        // Recompute the minima and lay the items out with them, so that current heights
        // reflect minima changed since the last layout (scaleSizerTreeByDpi).
        sizer->Layout();
        for (wxSizerItem* item : sizer->GetChildren()) {
            if (item->IsShown())
                height += item->GetSize().y;
        }
    }
    if (width != -1)
        w = width + getFrameBorderWidth(dialog);
    // Never smaller than what the sizer needs: its controls would be cut off.
    if (sizer) {
        const wxSize minimum = sizer->GetMinSize();
        w = std::max(w, minimum.x + getFrameBorderWidth(dialog));
        height = std::max(height, minimum.y + getCaptionHeight(dialog));
    }
    wxSize fitted = clampToWorkArea(wxSize(w, height), dialog);
    if (centre) {
        dialog->SetSize(fitted);
        dialog->Layout();
        dialog->Centre(wxBOTH);
    } else {
        wxSize old = dialog->GetSize();
        wxPoint pos = dialog->GetPosition();
        dialog->Move(pos.x - (fitted.x - old.x) / 2, pos.y - (fitted.y - old.y) / 2);
        dialog->SetSize(fitted);
        dialog->Layout();
    }
    dialog->Thaw();
}

void setSizerMinHeightToTallest(wxSizer* sizer)
{
    if (!sizer)
        return;
    int tallest = 0;
    for (wxSizerItem* item : sizer->GetChildren()) {
        int h = item->GetSize().y;
        if (h > tallest)
            tallest = h;
    }
    sizer->SetMinSize(wxSize(-1, tallest));
}

wxSize generatedDialogSize(const wxSize& designSize, bool fixedBand, int frameBorder, int captionHeight)
{
    int w = int(float(designSize.x - 16) * dpiScaleY) + frameBorder;
    int h;
    if (fixedBand)
        h = int(float(designSize.y - 66) * dpiScaleY) + 28 + captionHeight + 300;
    else
        h = int(float(designSize.y - 38) * dpiScaleY) + captionHeight + 300;
    return wxSize(w, h);
}

void layoutGeneratedDialog(wxWindow* dialog, bool fixedBand)
{
    if (!dialog)
        return;
    wxSize size = generatedDialogSize(dialog->GetSize(), fixedBand, getFrameBorderWidth(dialog),
                                      getCaptionHeight(dialog));
    dialog->SetSize(size);
    // GTK lays a hidden window out only when it is shown: do it now, as the resize would.
    dialog->Layout();
    if (wxSizer* sizer = dialog->GetSizer())
        scaleSizerTreeByDpi(sizer);
    fitDialogToSizer(dialog, true, -1);
}

void scaleSizerTreeByDpi(wxSizer* sizer)
{
    if (!sizer)
        return;
    for (wxSizerItem* item : sizer->GetChildren()) {
        if (wxWindow* window = item->GetWindow()) {
            wxSize min = window->GetMinSize();
            wxSize scaled(min.x == -1 ? -1 : int(float(min.x) * dpiScaleX),
                          min.y == -1 ? -1 : int(float(min.y) * dpiScaleY));
            window->SetMinSize(scaled);
            window->SetMaxSize(scaled);
        } else if (wxSizer* child = item->GetSizer()) {
            scaleSizerTreeByDpi(child);
        }
    }
}
