/*
 * Lists minimum, maximum and average for a fixed set of channels, computed over the log store. The
 * constructor creates one row per channel, and recompute later rewrites the three value cells by
 * index, so the order of channels must stay that of the rows. The timer triggers a recomputation
 * when the shared stale flag is set or a log is running.
 */
#include "full/monitors/channel_report_window.h"

#include "model/logmap/log_map.h"
#include "core/live_log.h"
#include "core/log/log_store.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>

eChannelReportWindow::eChannelReportWindow(wxWindow* parent) : eContainerPane(parent, "ChannelReport")
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    icon = theIconRegistry.getIcon("log");
    title = "Channel report";
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    createCaption(sizer);
    list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(275, 200),
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES, wxDefaultValidator, "listCtrl");
    list->SetMinSize(wxSize(1, 1));
    sizer->Add(list, 1, wxEXPAND);
    const struct {
        const char* heading;
        int align;
        int width;
    } columns[] = {{"Channel", wxLIST_FORMAT_LEFT, 120},
                   {"Min", wxLIST_FORMAT_RIGHT, 70},
                   {"Max", wxLIST_FORMAT_RIGHT, 70},
                   {"Avg", wxLIST_FORMAT_RIGHT, 70}};
    for (int c = 0; c < 4; ++c)
        list->InsertColumn(c, columns[c].heading, columns[c].align, int(columns[c].width * dpiScaleX));
    // The rows are created once, here; recompute adds none and relies on row i belonging to
    // channels[i].
    channels = defaultReportChannels();
    for (size_t i = 0; i < channels.size(); ++i) {
        const long row = list->InsertItem(long(i), "LABEL");
        list->SetItem(row, 0, channels[i].name);
    }
    SetSizer(sizer);
    setFocusTarget(list);
    // F1 is taken without a help topic; every other key goes on.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
        if (e.GetKeyCode() != WXK_F1)
            e.Skip();
    });
    auto focus = [this](wxMouseEvent& e) {
        SetFocus();
        e.Skip();
    };
    list->Bind(wxEVT_LEFT_DOWN, focus);
    list->Bind(wxEVT_MIDDLE_DOWN, focus);
    list->Bind(wxEVT_RIGHT_DOWN, focus);
    Layout();
    recompute();
}

void eChannelReportWindow::updateValues() { recompute(); }

void eChannelReportWindow::rebuild() { recompute(); }

void eChannelReportWindow::onRefreshTimer()
{
    // The flag is taken down before the work, so one request leads to one recomputation. When it
    // is down, the figures are still renewed on each tick as long as logging runs.
    if (channelReportsStale) {
        channelReportsStale = false;
        recompute();
    } else if (theLiveLog().logRunning) {
        recompute();
    }
}

void eChannelReportWindow::recompute()
{
    ++computed;
    computeChannelReport(theLogStore, channels);
    // Holds back repainting until all the cells are written, so the list does not flicker through
    // up to three updates per row.
    list->Freeze();
    for (size_t i = 0; i < channels.size(); ++i) {
        const eReportTexts texts = channelReportTexts(channels[i], g_logMap.channel(channels[i].code));
        list->SetItem(long(i), 1, texts.minimum);
        list->SetItem(long(i), 2, texts.maximum);
        list->SetItem(long(i), 3, texts.average);
    }
    list->Thaw();
    Refresh();
}
