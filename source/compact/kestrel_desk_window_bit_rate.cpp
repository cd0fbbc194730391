// The window's bit rate: connecting and autodetecting in build, the change through the
// "Set bit rate" button, the bit-rate label and the title.
#include "compact/kestrel_desk_window.h"

#include "model/compact/can_bit_rate_texts.h"
#include "compact/kd_change_speed_dialog.h"
#include "compact/kestrel_desk_timer.h"
#include "core/communication.h"
#include "foundation/dialog_sizing.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"
#include "platform/clock.h"

#include <wx/button.h>
#include <wx/progdlg.h>  // the progress style flags
#include <wx/stattext.h>

#include <algorithm>
#include <string>

namespace {

// Brings the adapter and the window to one bit rate, kept in speedCode as a code from 0 to 3 that
// indexes this table (code 2 is 250 kbit/s) and canBitRateTexts alike. build finds the code by
// listening first and by asking for devices second, or takes the code it is given, and ends with
// either the tick running or the window offline. setSpeed changes the rate later from a dialog:
// devices that are to keep the new rate are told before the adapter itself switches.
const int bitRateKbps[4] = {1000, 500, 250, 125};

void traceTestingLine(int code)
{
    tracePrintf("%s\n", std::string(58, '-').c_str());
    tracePrintf("Testing %s\n", static_cast<const char*>(canBitRateTexts[code].utf8_str()));
}

} // namespace

// Polls the adapter until it reports "OK", with a 1 ms sleep between polls, and gives up silently
// after 1000 of them, so callers go on in either case. Only a text that differs from the previous
// one is traced, which keeps a long wait from flooding the trace.
void eKestrelDeskWindow::getCANbusStatusText()
{
    wxString previous;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const wxString text = comm.getStatusText();
        if (text != previous) {
            tracePrintf("getCANbusStatusText: %s\n", static_cast<const char*>(text.utf8_str()));
            previous = text;
        }
        if (text == "OK")
            return;
        clockSleepMs(1);
    }
}

void eKestrelDeskWindow::updateBitRateLabel()
{
    // The mask keeps the index inside the four texts: a code of 5 would show the text of code 1.
    const wxString text = "Bit rate: " + (offline ? wxString("Offline") : canBitRateTexts[speedCode & 3]);
    if (bitRateText->GetLabel() == text)
        return;
    bitRateText->SetLabel(text);
    bitRateText->InvalidateBestSize();
    // The label never gets narrower than 90 scaled pixels, and grows when the new text needs more;
    // Layout then moves its neighbours.
    bitRateText->SetMinSize(wxSize(std::max(int(90 * dpiScaleX), bitRateText->GetBestSize().x), -1));
    Layout();
}

void eKestrelDeskWindow::updateTitle()
{
    SetTitle(productTitle + ": " + (offline ? wxString("Offline") : canBitRateTexts[speedCode & 3]));
}

// offlineWork works both ways: true on entry skips the bus altogether, and it is set here when the
// adapter turns out not to be open. Going offline also returns true, because the window can be
// shown like that.
bool eKestrelDeskWindow::build(bool autodetect, bool& offlineWork, int code)
{
    clearDevices();
    const uint64_t started = stopwatchNow();
    bool result = false;

    if (!offlineWork && autodetect) {
        // A listen-only node sends no acknowledgements or error frames, so trying wrong rates does
        // not disturb a running bus.
        comm.setListenOnlyAll(true);
        std::unique_ptr<eIProgress> progress = thePrompt().progress(
            productTitle, "Autodetecting CAN bit rate...", 12, wxPD_APP_MODAL | wxPD_AUTO_HIDE, nullptr);
        bool traffic = false;
        for (int rate = 0; rate < 4 && !offlineWork; ++rate) {
            traceTestingLine(rate);
            comm.setSpeedAll(rate);
            speedCode = rate;
            comm.handlePendingReconnect();
            if (!comm.isAdapterOpen()) {
                offlineWork = true;
                break;
            }
            getCANbusStatusText();
            // Any identifier will do: a single frame received whole shows that the rate is right.
            comm.setFilter(0, 0xFFFFFFFFu);
            // A cleared frame: a short frame must not show bytes of an earlier one.
            uint8_t data[8] = {};
            uint32_t identifier = 0;
            int got = 0;
            comm.read(data, 1, true, 110, &got, &identifier, nullptr, nullptr);
            if (progress)
                progress->update(rate + 1);
            if (got == 1) {
                tracePrintf("received silent frame:      %02X %02X %02X %02X  %02X %02X %02X %02X   (ID: 0x%03X)\n",
                            data[0], data[1], data[2], data[3], data[4], data[5], data[6], data[7], identifier);
                updateTitle();
                traffic = true;
                break;
            }
        }
        if (!offlineWork) {
            // The enumeration has to send, so listen-only ends here, and the filter lets through
            // the reply identifiers instead of all traffic.
            comm.setListenOnlyAll(false);
            comm.setFilter(kdReplyId, kdReplyId2);
            if (traffic) {
                // The loop stopped at the rate where the frame was heard, so speedCode still holds
                // it. The result is true even if no device then answers.
                comm.setSpeedAll(speedCode);
                getCANbusStatusText();
                enumAllDevicesAndKeypads();
                result = true;
            } else {
                // A silent bus says nothing about its rate, so each rate is now tried by asking
                // for devices. If none is accepted, the last one (code 3, 125 kbit/s) stays set
                // and the result is false.
                for (int rate = 0; rate < 4; ++rate) {
                    traceTestingLine(rate);
                    comm.setSpeedAll(rate);
                    speedCode = rate;
                    getCANbusStatusText();
                    const bool answered = enumAllDevicesAndKeypads();
                    // The listening pass reported 1 to 4; this one goes on with 5, 7, 9 and 11,
                    // below the maximum of 12 at which the dialog would hide itself.
                    if (progress)
                        progress->update(2 * rate + 5);
                    if (answered) {
                        result = true;
                        break;
                    }
                }
                updateTitle();
            }
        }
        progress.reset();
    } else if (!offlineWork) {
        comm.setSpeedAll(code);
        speedCode = code;
        comm.handlePendingReconnect();
        if (!comm.isAdapterOpen()) {
            offlineWork = true;
        } else {
            getCANbusStatusText();
            enumAllDevicesAndKeypads();
            updateTitle();
            // With a given rate only devices count: a bus with nothing but keypads returns false.
            result = !devices.empty();
        }
    }

    offline = offlineWork;
    if (!offlineWork) {
        // The enumeration left the filter on the reply identifiers, but the tick needs every frame
        // for its statistics and channels.
        comm.setFilter(0, 0xFFFFFFFFu);
        timer->Start(eKestrelDeskTimer::periodMs, wxTIMER_CONTINUOUS);
    } else {
        updateTitle();
        setBitRateButton->Disable();
        if (wxButton* refresh = button(kdIdRefresh))
            refresh->Disable();
        statusText->SetLabel("Status: Offline");
        showChanges();  // what came before stays on screen
        timer->Stop();
        result = true;
    }
    updateBitRateLabel();
    tracePrintf("KestrelDeskWindow.build took %.3f s\n", stopwatchSeconds(started));
    return result;
}

void eKestrelDeskWindow::setSpeed()
{
    int fixedRate = 0;
    // The flags come from the descriptor, so devices that are offline or have none are left out.
    for (const auto& device : devices)
        if (device->online && !device->descriptor.empty() && (device->descriptorFlags() & KD_DESC_FIXED_BITRATE))
            ++fixedRate;
    if (fixedRate > 0) {
        const wxString text =
            fixedRate == 1
                ? wxString("One of devices connected to the CAN bus supports only fixed bitrate.\nPlease disconnect "
                           "this device to continue safely.")
                : wxString::Format("%i devices connected to the CAN bus support only fixed bitrate.\nPlease "
                                   "disconnect these devices to continue safely.",
                                   fixedRate);
        wxArrayString labels;
        labels.Add("Change anyway");
        labels.Add("Cancel");
        if (thePrompt().labelledMessage("fixedBitRateDevices", text, productTitle,
                                        wxOK | wxCANCEL | wxICON_EXCLAMATION, labels, wxCANCEL, this) != wxOK)
            return;
    }

    const bool present = !devices.empty() || !keypadList.keypads.empty();
    eKDChangeSpeedDialog dialog(this, present, keypadList.hasThreeColourKeypad(), speedCode, fixedRate > 0);
    if (thePrompt().showModal(dialog, eKDChangeSpeedDialog::promptName) != wxID_OK)
        return;
    const int code = dialog.getSpeed() & 3;
    const int kbps = bitRateKbps[code];

    if (dialog.isPermanent()) {
        // This must go out before setSpeedAll, while the adapter still runs at the rate the
        // devices listen at. It takes the rate in kbit/s, not the code: 500 for code 1.
        if (!kdSendPermanentBitRate(comm, kbps))
            // The devices keep their old rate: say so instead of changing silently.
            showMessageBox("Failed to send the new bit rate to the devices.", wxOK | wxCENTRE | wxICON_EXCLAMATION);
        keypadList.setBitRateAll(code);
    }

    speedCode = code;
    clockSleepMs(5);
    comm.setSpeedAll(code);
    tracePrintf("setSpeed: %i kbps\n", kbps);
    clockSleepMs(100);

    // Keypads start again (a CANopen start to all nodes) and light all their keys, so that
    // the user sees them answer at the new rate.
    keypadList.allLedsOn();
    comm.setFilter(0, 0xFFFFFFFFu);
    updateTitle();
    updateBitRateLabel();
}
