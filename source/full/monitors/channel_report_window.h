#pragma once
// The "Channel report" pane (kind "ChannelReport"): minimum, maximum and average of ten
// engine channels over the sample store, recomputed after a log was loaded and while live
// logging runs.
#include "model/logview/channel_report.h"
#include "full/mdi/container_pane.h"

#include <vector>

class wxListCtrl;

class eChannelReportWindow : public eContainerPane {
public:
    explicit eChannelReportWindow(wxWindow* parent);

    void updateValues() override;
    void onRefreshTimer() override;
    void rebuild() override;

    void recompute();
    wxListCtrl* getList() const { return list; }
    int recomputations() const { return computed; }

private:
    wxListCtrl* list = nullptr;
    std::vector<eReportChannel> channels;
    int computed = 0;
};
