#include "foundation/dialog_sizing.h"

#include <algorithm>
#include <vector>

#include "foundation/trace.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/scrolwin.h>
#include <wx/display.h>
#include <wx/settings.h>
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

constexpr const char* scrolledContentName = "dialogScrolledContent";

// True when every window of the sizer (at any depth) is a button: the dialog's button row.
bool onlyButtons(const wxSizer* sizer)
{
    bool any = false;
    for (const wxSizerItem* item : sizer->GetChildren()) {
        if (const wxWindow* window = item->GetWindow()) {
            if (!dynamic_cast<const wxButton*>(window))
                return false;
            any = true;
        } else if (const wxSizer* child = item->GetSizer()) {
            if (!onlyButtons(child))
                return false;
            any = true;
        }
    }
    return any;
}

bool inSizer(const wxSizer* sizer, const wxWindow* window)
{
    if (!sizer)
        return false;
    for (const wxSizerItem* item : sizer->GetChildren()) {
        if (item->GetWindow() == window)
            return true;
        if (item->GetSizer() && inSizer(item->GetSizer(), window))
            return true;
    }
    return false;
}

// The scrolled area of a dialog too large for the screen: its best size is what it is given,
// its contents scroll.
class eScrolledContent : public wxScrolledWindow {
public:
    explicit eScrolledContent(wxWindow* parent)
        : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL,
                           scrolledContentName)
    {
    }

protected:
    wxSize DoGetBestSize() const override { return GetMinSize(); }
};

// The room for the dialog's client area in the work area.
wxSize clientRoom(const wxWindow* dialog)
{
    const wxRect area = getWorkArea(dialog);
    return wxSize(area.width - workAreaMargin - getFrameBorderWidth(dialog),
                  area.height - workAreaMargin - getCaptionHeight(dialog));
}

// The scrolled area as large as its contents, within what the room leaves beside the other
// rows (the buttons); the contents change as rows are shown and hidden.
void fitScrolledContent(wxDialog* dialog)
{
    auto* scrolled = static_cast<wxScrolledWindow*>(scrolledDialogContent(dialog));
    wxSizer* top = dialog->GetSizer();
    if (!scrolled || !top || !scrolled->GetSizer())
        return;
    int others = 0;
    for (wxSizerItem* item : top->GetChildren())
        if (item->GetWindow() != scrolled && item->IsShown())
            others += item->GetMinSizeWithBorder().y;
    const wxSize room = clientRoom(dialog);
    const wxSize needed = scrolled->GetSizer()->GetMinSize();
    const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, dialog);
    const int scrollbar = bar > 0 ? bar : 16;
    scrolled->SetMinSize(wxSize(std::min(needed.x + scrollbar, room.x), std::min(needed.y, std::max(room.y - others, 80))));
    scrolled->FitInside();
}

// The dialog's contents, but for a last row of buttons, into a scrolled window as tall as the
// room leaves.
void scrollContents(wxDialog* dialog)
{
    wxSizer* old = dialog->GetSizer();
    if (!old || scrolledDialogContent(dialog))
        return;
    const wxSize room = clientRoom(dialog);
    wxSizer* buttons = nullptr;
    int buttonFlags = 0, buttonBorder = 0;
    if (!old->GetChildren().empty()) {
        wxSizerItem* last = old->GetChildren().back();
        if (last->GetSizer() && last->IsShown() && onlyButtons(last->GetSizer())) {
            buttons = last->GetSizer();
            buttonFlags = last->GetFlag();
            buttonBorder = last->GetBorder();
            old->Detach(buttons);
        }
    }
    auto* scrolled = new eScrolledContent(dialog);
    const std::vector<wxWindow*> children(dialog->GetChildren().begin(), dialog->GetChildren().end());
    for (wxWindow* child : children)
        if (child != scrolled && !child->IsTopLevel() && !inSizer(buttons, child))
            child->Reparent(scrolled);
    dialog->SetSizer(nullptr, false);
    scrolled->SetSizer(old);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(scrolled, 1, wxEXPAND);
    if (buttons)
        top->Add(buttons, 0, buttonFlags, buttonBorder);
    const wxSize content = old->GetMinSize();
    scrolled->SetScrollRate(10, 10);
    // The dialog's own least size was the whole contents'.
    dialog->SetMinSize(wxDefaultSize);
    dialog->SetMaxSize(wxDefaultSize);
    dialog->SetSizer(top, false);
    fitScrolledContent(dialog);
    tracePrintf("dialog \"%s\": contents %d x %d scroll in %d x %d\n", (const char*)dialog->GetTitle().utf8_str(),
                content.x, content.y, room.x, room.y);
}

// Shows every dialog that opted in inside the work area, centred on its parent.
class eScreenLayoutAdapter : public wxDialogLayoutAdapter {
public:
    bool CanDoLayoutAdaptation(wxDialog*) override { return true; }
    bool DoLayoutAdaptation(wxDialog* dialog) override
    {
        const wxSize room = clientRoom(dialog);
        if (wxSizer* sizer = dialog->GetSizer()) {
            // The least size of a dialog whose rows come and go is that of all its rows.
            const wxSize needed = sizer->GetMinSize();
            const wxSize least = dialog->GetMinSize() - (dialog->GetSize() - dialog->GetClientSize());
            if (needed.x > room.x || needed.y > room.y || least.x > room.x || least.y > room.y)
                scrollContents(dialog);
            fitScrolledContent(dialog);
        }
        const wxSize decorations = dialog->GetSize() - dialog->GetClientSize();
        wxSize outer = dialog->GetSize();
        if (wxSizer* sizer = dialog->GetSizer())
            outer.IncTo(sizer->GetMinSize() + decorations);
        const wxSize fitted(std::min(outer.x, room.x + decorations.x), std::min(outer.y, room.y + decorations.y));
        // A least size set from contents that have since been hidden or scrolled must not
        // hold the window larger than the screen.
        const wxSize least = dialog->GetMinSize();
        if (least.x > fitted.x || least.y > fitted.y)
            dialog->SetMinSize(wxSize(std::min(least.x, fitted.x), std::min(least.y, fitted.y)));
        if (fitted != dialog->GetSize())
            dialog->SetSize(fitted);
        // Laid out for the fitted size itself: GTK does not grow a window first shown smaller
        // than where its children lie, and a hidden window's client size lags behind.
        if (wxSizer* sizer = dialog->GetSizer())
            sizer->SetDimension(wxPoint(0, 0), fitted - decorations);
        // Centred on the owner: the parent, or for a dialog made without one the main window.
        const wxWindow* owner = dialog->GetParent();
        if (!owner && wxTheApp)
            owner = wxTheApp->GetTopWindow();
        const wxRect area = getWorkArea(dialog);
        wxPoint at = area.GetPosition() + (area.GetSize() - fitted) / 2;
        if (owner && owner != dialog && owner->IsShown()) {
            const wxRect rect = owner->GetScreenRect();
            at = rect.GetPosition() + (rect.GetSize() - fitted) / 2;
        }
        at.x = std::max(area.x, std::min(at.x, area.GetRight() + 1 - fitted.x));
        at.y = std::max(area.y, std::min(at.y, area.GetBottom() + 1 - fitted.y));
        dialog->Move(at);
        // Nor may a later fit make it larger than the screen. GTK gives a window first shown
        // the size its contents were last laid out for: once shown, it gets the fitted one.
        dialog->SetMaxSize(room + decorations);
        dialog->CallAfter([dialog, fitted, at, decorations] {
            if (dialog->GetSize() == fitted)
                return;
            if (wxSizer* sizer = dialog->GetSizer())
                sizer->SetDimension(wxPoint(0, 0), fitted - decorations);
            dialog->SetSize(at.x, at.y, fitted.x, fitted.y);
        });
        // Not marked done: every showing keeps to the screen again.
        return true;
    }
};

} // namespace

void keepDialogOnScreen(wxWindow* window)
{
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (!dialog)
        return;
    static const bool installed = [] {
        delete wxDialog::SetLayoutAdapter(new eScreenLayoutAdapter);
        return true;
    }();
    (void)installed;
    dialog->SetLayoutAdaptationMode(wxDIALOG_ADAPTATION_MODE_ENABLED);
}

wxWindow* scrolledDialogContent(const wxWindow* dialog)
{
    for (wxWindow* child : dialog->GetChildren())
        if (child->GetName() == scrolledContentName)
            return child;
    return nullptr;
}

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
    keepDialogOnScreen(window);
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
    keepDialogOnScreen(dialog);
    wxSize size = clampToWorkArea(wxSize(width, height), dialog);
    dialog->SetSize(size);
    dialog->Centre(wxBOTH);
}

void fitDialogToSizer(wxWindow* dialog, bool centre, int width)
{
    if (!dialog)
        return;
    wxSizer* sizer = dialog->GetSizer();
    keepDialogOnScreen(dialog);
    dialog->Freeze();
    if (auto* shown = dynamic_cast<wxDialog*>(dialog))
        fitScrolledContent(shown);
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
    keepDialogOnScreen(dialog);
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
