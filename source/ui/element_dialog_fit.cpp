#include "ui/element_dialog_fit.h"

#include "foundation/dialog_sizing.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <vector>

namespace {

constexpr const char* scrolledAreaName = "elementDialogRows";
// Less than this for the rows and the dialog would show hardly anything but its buttons.
constexpr int leastRowsHeight = 120;

// The room for the dialog's client area: the work area less the margin and the decorations.
wxSize clientRoom(const wxWindow& dialog)
{
    const wxRect area = getWorkArea(&dialog);
    return wxSize(area.width - workAreaMargin - getFrameBorderWidth(&dialog),
                  area.height - workAreaMargin - getCaptionHeight(&dialog));
}

int scrollbarWidth(const wxWindow* window)
{
    const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, window);
    return bar > 0 ? bar : 16;
}

// Windows of the sizer at any depth; false when it holds something else than `keep` allows.
template <typename Keep> bool holdsOnly(const wxSizer* sizer, Keep keep, bool& any)
{
    for (const wxSizerItem* item : sizer->GetChildren()) {
        if (const wxWindow* window = item->GetWindow()) {
            if (!keep(window))
                return false;
            any = true;
        } else if (const wxSizer* child = item->GetSizer()) {
            if (!holdsOnly(child, keep, any))
                return false;
        }
    }
    return true;
}

bool isButtonRow(const wxSizerItem* item)
{
    if (item->IsSpacer())
        return true;
    if (const wxWindow* window = item->GetWindow())
        return dynamic_cast<const wxStaticLine*>(window) != nullptr;
    const wxSizer* sizer = item->GetSizer();
    bool any = false;
    return sizer && holdsOnly(sizer, [](const wxWindow* w) { return dynamic_cast<const wxButton*>(w) != nullptr; }, any)
           && any;
}

bool isToolRow(const wxSizerItem* item)
{
    if (const wxWindow* window = item->GetWindow())
        return dynamic_cast<const wxToolBar*>(window) != nullptr;
    const wxSizer* sizer = item->GetSizer();
    bool any = false, tools = false;
    const bool only = sizer && holdsOnly(sizer,
                                         [&](const wxWindow* w) {
                                             tools = tools || dynamic_cast<const wxToolBar*>(w);
                                             return dynamic_cast<const wxToolBar*>(w) || dynamic_cast<const wxStaticLine*>(w);
                                         },
                                         any);
    return only && tools;
}

bool inSizer(const wxSizer* sizer, const wxWindow* window)
{
    for (const wxSizerItem* item : sizer->GetChildren()) {
        if (item->GetWindow() == window)
            return true;
        if (item->GetSizer() && inSizer(item->GetSizer(), window))
            return true;
    }
    return false;
}

// The rows of a dialog too tall (or wide) for the screen. Its least size is that of the rows,
// limited to what the work area leaves beside the dialog's other rows, so that every fit of the
// dialog, its own included, keeps it on the screen; the rows scroll inside.
class eScrolledRows : public wxScrolledWindow {
public:
    explicit eScrolledRows(wxDialog* dialog)
        : wxScrolledWindow(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL,
                           scrolledAreaName),
          dialog(*dialog)
    {
        SetScrollRate(10, 10);
    }

    wxSize GetMinSize() const override
    {
        wxSizer* rows = GetSizer();
        if (!rows)
            return wxScrolledWindow::GetMinSize();
        const wxSize needed = rows->GetMinSize();
        const wxSize room = clientRoom(dialog);
        int others = 0;
        if (wxSizer* top = dialog.GetSizer())
            for (wxSizerItem* item : top->GetChildren())
                if (item->GetWindow() != this && item->IsShown())
                    others += item->CalcMin().y;
        const int height = std::max(room.y - others, leastRowsHeight);
        const int bar = scrollbarWidth(this);
        wxSize size = needed;
        if (size.y > height) {
            size.y = height;
            size.x += bar;
        }
        if (size.x > room.x) {
            size.x = std::max(room.x, 0);
            size.y = std::min(size.y + bar, height);
        }
        return size;
    }

    // The rows' extent follows what they hold now: rows shown or hidden since the last layout.
    void layoutRows()
    {
        if (busy || !GetSizer())
            return;
        busy = true;
        SetVirtualSize(GetSizer()->GetMinSize());
        Layout();
        busy = false;
    }

protected:
    wxSize DoGetBestSize() const override { return GetMinSize(); }
    // Every layout of the dialog sets the area's size, changed or not: the rows follow.
    void DoSetSize(int x, int y, int width, int height, int flags) override
    {
        wxScrolledWindow::DoSetSize(x, y, width, height, flags);
        layoutRows();
    }

private:
    wxDialog& dialog;
    bool busy = false;
};

eScrolledRows* scrolledRows(const wxDialog& dialog)
{
    for (wxWindow* child : dialog.GetChildren())
        if (child->GetName() == scrolledAreaName)
            if (auto* rows = dynamic_cast<eScrolledRows*>(child))
                return rows;
    return nullptr;
}

struct eKeptRow {
    wxSizerItem* item;
    int proportion;
    int flags;
    int border;
};

// Moves the dialog's rows, but for leading tool bar rows and trailing button rows (a separator
// line among them), into a scrolled area. The dialog's sizer becomes the area's, so that the
// dialog's own code keeps reaching its rows through it.
void scrollRows(wxDialog& dialog)
{
    wxSizer* rows = dialog.GetSizer();
    if (!rows || scrolledRows(dialog))
        return;
    const wxSizerItemList& items = rows->GetChildren();
    std::vector<wxSizerItem*> all(items.begin(), items.end());
    size_t first = 0, last = all.size();
    while (first < last && isToolRow(all[first]))
        ++first;
    while (last > first && isButtonRow(all[last - 1]))
        --last;
    if (first == last)
        return;
    std::vector<eKeptRow> leading, trailing;
    for (size_t i = 0; i < all.size(); ++i)
        if (i < first || i >= last)
            (i < first ? leading : trailing)
                .push_back({all[i], all[i]->GetProportion(), all[i]->GetFlag(), all[i]->GetBorder()});
    auto* area = new eScrolledRows(&dialog);
    // The windows the kept rows show stay the dialog's children.
    auto kept = [&](const wxWindow* window) {
        for (const std::vector<eKeptRow>* list : {&leading, &trailing})
            for (const eKeptRow& row : *list) {
                if (row.item->GetWindow() == window)
                    return true;
                if (row.item->GetSizer() && inSizer(row.item->GetSizer(), window))
                    return true;
            }
        return false;
    };
    const std::vector<wxWindow*> children(dialog.GetChildren().begin(), dialog.GetChildren().end());
    for (wxWindow* child : children)
        if (child != area && !child->IsTopLevel() && !kept(child))
            child->Reparent(area);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto move = [&](const eKeptRow& row) {
        wxSizerItem* item = row.item;
        const bool shown = item->IsShown();
        wxSizerItem* added = nullptr;
        if (item->IsSpacer()) {
            const wxSize size = item->GetSpacer();
            int index = 0;
            for (const wxSizerItem* child : rows->GetChildren()) {
                if (child == item)
                    break;
                ++index;
            }
            rows->Remove(index);
            added = top->Add(size.x, size.y, row.proportion, row.flags, row.border);
        } else if (wxWindow* window = item->GetWindow()) {
            rows->Detach(window);
            added = top->Add(window, row.proportion, row.flags, row.border);
        } else if (wxSizer* sizer = item->GetSizer()) {
            rows->Detach(sizer);
            added = top->Add(sizer, row.proportion, row.flags, row.border);
        }
        // A hidden row stays hidden; a shown one keeps its windows as they are.
        if (added && !shown)
            added->Show(false);
    };
    for (const eKeptRow& row : leading)
        move(row);
    top->Add(area, 1, wxEXPAND);
    for (const eKeptRow& row : trailing)
        move(row);
    dialog.SetSizer(nullptr, false);
    area->SetSizer(rows);
    dialog.SetSizer(top, false);
    // The dialog's least size was that of all its rows.
    dialog.SetMinSize(wxDefaultSize);
}

void fit(wxDialog& dialog, bool centre)
{
    const wxSize room = clientRoom(dialog);
    if (wxSizer* sizer = dialog.GetSizer()) {
        const wxSize needed = sizer->GetMinSize();
        if (needed.x > room.x || needed.y > room.y)
            scrollRows(dialog);
    }
    const wxSize decorations(getFrameBorderWidth(&dialog), getCaptionHeight(&dialog));
    wxSize client = dialog.GetClientSize();
    if (wxSizer* sizer = dialog.GetSizer()) {
        const wxSize needed = sizer->GetMinSize();
        // Too large for the room: what the rows need (a size kept from rows since hidden,
        // say, would only leave blank space); else at least that.
        client.x = client.x > room.x ? needed.x : std::max(client.x, needed.x);
        client.y = client.y > room.y ? needed.y : std::max(client.y, needed.y);
    }
    client.DecTo(room);
    const wxSize outer = client + decorations;
    // Nor may a least size set from rows since scrolled or hidden hold it larger.
    const wxSize least = dialog.GetMinSize();
    const wxSize most = client + (dialog.GetSize() - dialog.GetClientSize());
    if (least.x > most.x || least.y > most.y)
        dialog.SetMinSize(wxSize(std::min(least.x, most.x), std::min(least.y, most.y)));
    // As a client size: GTK gives a window first shown the client size last asked of it (a
    // fit of all the rows at construction, say), whatever outer size was set since.
    if (dialog.GetSize() != outer || dialog.GetClientSize() != client)
        dialog.SetClientSize(client);
    // Laid out for that size now: a hidden window's client size lags behind until it is shown.
    if (wxSizer* sizer = dialog.GetSizer())
        sizer->SetDimension(wxPoint(0, 0), client);
    if (eScrolledRows* rows = scrolledRows(dialog))
        rows->layoutRows();
    wxPoint at = dialog.GetPosition();
    if (centre) {
        const wxWindow* owner = dialog.GetParent();
        if (!owner && wxTheApp)
            owner = wxTheApp->GetTopWindow();
        const wxRect area = getWorkArea(&dialog);
        at = area.GetPosition() + (area.GetSize() - outer) / 2;
        if (owner && owner != &dialog && owner->IsShown()) {
            const wxRect rect = owner->GetScreenRect();
            at = rect.GetPosition() + (rect.GetSize() - outer) / 2;
        }
    }
    const wxRect area = getWorkArea(&dialog);
    at.x = std::max(area.x, std::min(at.x, area.GetRight() + 1 - outer.x));
    at.y = std::max(area.y, std::min(at.y, area.GetBottom() + 1 - outer.y));
    if (at != dialog.GetPosition())
        dialog.Move(at);
}

} // namespace

void keepElementDialogOnScreen(wxDialog& dialog)
{
    fit(dialog, true);
    // Once shown, the window manager's decorations are known: fitted again with them.
    dialog.CallAfter([&dialog] {
        if (dialog.IsShown())
            fit(dialog, false);
    });
}

void refitElementDialog(wxDialog& dialog)
{
    if (dialog.IsShown())
        fit(dialog, false);
}

wxSizer* elementDialogRows(wxDialog& dialog)
{
    if (eScrolledRows* rows = scrolledRows(dialog))
        return rows->GetSizer();
    return dialog.GetSizer();
}

wxWindow* elementDialogScrolledArea(const wxDialog& dialog) { return scrolledRows(dialog); }
