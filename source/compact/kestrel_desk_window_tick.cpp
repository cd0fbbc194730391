// The window's periodic tick: transmit schedule, notices, the adapter-lost question, received
// frames, the status label, and the lists brought up to date at the display rate.
#include "compact/kestrel_desk_timer.h"
#include "compact/kestrel_desk_window.h"

#include "core/communication.h"
#include "foundation/ui_utilities.h"
#include "platform/clock.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <iterator>

void eKestrelDeskTimer::Notify() { window.onTick(); }

void eKestrelDeskWindow::onTick()
{
    runTransmitCycle();
    copyTransmitSelection();

    // A box opened below keeps the timer running: those ticks only transmit.
    if (tickBusy)
        return;
    tickBusy = true;

    if (!noticeText.empty()) {
        const wxString text = noticeText;
        noticeText.clear();
        if (grid->GetSelection())
            grid->ClearSelection(false);
        showMessageBox(text, wxOK | wxCENTRE | wxICON_EXCLAMATION);
    }

    if (comm.isAdapterLost() && comm.arePromptsEnabled()) {
        comm.handleAdapterLost();
        comm.setFilter(0, 0xFFFFFFFFu);
    }

    eKDDevice* current =
        selectedRow >= 0 && selectedRow < int(devices.size()) ? devices[size_t(selectedRow)].get() : nullptr;
    ageFrameStatistics();
    drainReceivedFrames(current);

    const wxString status = "Status: " + comm.getStatusText();
    if (statusText->GetLabel() != status)
        statusText->SetLabel(status);

    tickBusy = false;
    updateActiveFlags();

    // A little early is still on time: the timer is not exact.
    const uint64_t now = clockNowNs();
    const uint64_t periodNs = uint64_t(displayPeriodMs - eKestrelDeskTimer::periodMs / 2) * 1000000u;
    if (!changesShown || now - changesShownNs >= periodNs)
        showChanges();
}

void eKestrelDeskWindow::drainReceivedFrames(eKDDevice* current)
{
    uint8_t data[8] = {};
    uint32_t identifier = 0;
    eCanFrameInfo info{};
    int got = 0;
    if (!comm.read(data, 1, true, 0, &got, &identifier, &info, nullptr) || got != 1)
        return;
    // No list is touched while the frames are taken (showChanges puts them on screen), so none
    // is frozen: thawing repaints a whole list and its header every tick.
    int frames = 0;
    do {
        ++receivedFrames;
        const uint64_t timeUs = toWindowTime(info.timeStamp);
        const int length = std::min<int>(info.length, 8);
        recordFrame(identifier, data, length, timeUs, info.remote != 0);
        updateChannelValues(current, identifier, data, length, info.remote != 0);
        // Bounded: a bus faster than the window must not keep it from its event loop.
        if (++frames >= maxFramesPerTick)
            break;
        std::fill(std::begin(data), std::end(data), uint8_t(0));
        got = 0;
    } while (comm.read(data, 1, true, 0, &got, &identifier, &info, nullptr) && got == 1);
}

void eKestrelDeskWindow::showChanges()
{
    changesShown = true;
    changesShownNs = clockNowNs();
    writeChangedChannelValues();
    refreshChangedStatistics();
}
