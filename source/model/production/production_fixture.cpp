#include "model/production/production_fixture.h"

#include "can/usb_interface.h"
#include "core/communication.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "platform/clock.h"
#include "platform/window_finder.h"

#include <wx/defs.h>

namespace {

constexpr uint32_t presenceId = 1600;
constexpr uint32_t inputsId = 1602;
constexpr uint32_t outputsId = 1603;
constexpr int frameGapMs = 500;
constexpr uint64_t stationWaitMs = 5000;

// The communication object's connector is shared with its thread: each exchange takes the
// adapter lock (the speed change reopens the channel). A connector handed in is the owner's.
class eAdapterTurn {
public:
    eAdapterTurn(eCommunication& communication, bool shared) : communication(communication), shared(shared)
    {
        if (shared)
            communication.lock();
    }
    ~eAdapterTurn()
    {
        if (shared)
            communication.unlock();
    }
    eAdapterTurn(const eAdapterTurn&) = delete;
    eAdapterTurn& operator=(const eAdapterTurn&) = delete;

private:
    eCommunication& communication;
    bool shared;
};

}  // namespace

eProductionFixture::eProductionFixture(UsbInterface* adapter, eIWindowFinder* finder, eCommunication* communication)
    : adapter(adapter), finder(finder), communication(communication ? *communication : theCommunication)
{
}

UsbInterface& eProductionFixture::can() { return adapter ? *adapter : communication.peakConnector(); }

eIWindowFinder& eProductionFixture::windowFinder() { return finder ? *finder : theWindowFinder(); }

void eProductionFixture::prepare(const wxString& text)
{
    if (!enabled)
        return;
    title = text;
    for (uint8_t& b : outputs)
        b = 0;
    eAdapterTurn turn(communication, !adapter);
    can().setSpeed(canSpeed1M);
    can().setFilter(0, 0xFFFFFFFFu);
}

void eProductionFixture::sendOutputs()
{
    eAdapterTurn turn(communication, !adapter);
    can().flush();
    can().writeBuffer(outputsId, outputs, 4, false);
}

void eProductionFixture::setOutput(unsigned n)
{
    if (!enabled || n < 1 || n > 4)
        return;
    outputs[n - 1] = 1;
    sendOutputs();
}

void eProductionFixture::clearOutput(unsigned n)
{
    if (!enabled || n < 1 || n > 4)
        return;
    outputs[n - 1] = 0;
    sendOutputs();
}

int eProductionFixture::readFrames(int maxFrames, bool* present)
{
    uint8_t data[50 * 8] = {};
    uint32_t ids[50] = {};
    int got = 0;
    if (maxFrames > 50)
        maxFrames = 50;
    eAdapterTurn turn(communication, !adapter);
    can().flush();
    can().read(data, maxFrames, true, frameGapMs, &got, ids, nullptr, nullptr);
    if (got < 0)
        got = 0;
    if (got > maxFrames)
        got = maxFrames;
    int inputs = -1;
    for (int i = 0; i < got; ++i) {
        const uint32_t id = ids[i] & canIdentifierMask;
        if (id == presenceId && present)
            *present = true;
        if (id == inputsId && inputs < 0)
            inputs = data[8 * i];
    }
    return inputs;
}

bool eProductionFixture::readInput(unsigned n)
{
    if (!enabled || n < 1 || n > 8)
        return false;
    const int inputs = readFrames(10, nullptr);
    return inputs >= 0 && (inputs >> (n - 1)) & 1;
}

bool eProductionFixture::isControllerPresent()
{
    if (!enabled)
        return false;
    bool present = false;
    readFrames(50, &present);
    return present;
}

bool eProductionFixture::isLaserCoverClosed()
{
    if (!enabled)
        return false;
    const int inputs = readFrames(50, nullptr);
    return inputs >= 0 && (inputs & 0x10);
}

uint64_t eProductionFixture::findTopWindow(const wxString& text)
{
    if (!enabled)
        return 0;
    eIWindowFinder& f = windowFinder();
    const auto windows = f.topWindows();
    const eFoundWindow* match = lastWindowContaining(windows, std::string(text.utf8_str()));
    return match ? match->handle : 0;
}

bool eProductionFixture::findApplicationWindow()
{
    application = 0;
    if (!enabled)
        return false;
    application = findTopWindow(title);
    return application != 0;
}

uint64_t eProductionFixture::findChildWindow(const wxString& text)
{
    control = 0;
    controlEnabled = false;
    if (!enabled || !application)
        return 0;
    eIWindowFinder& f = windowFinder();
    const auto windows = f.childWindows(application);
    if (const eFoundWindow* match = lastWindowContaining(windows, std::string(text.utf8_str()))) {
        control = match->handle;
        controlEnabled = match->enabled;
    }
    return control;
}

bool eProductionFixture::isStartButtonEnabled()
{
    return findChildWindow("Start (F5 lub Ext)") && controlEnabled;
}

bool eProductionFixture::askRetry(const wxString& message)
{
    wxArrayString labels;
    labels.Add(L"Ponów");
    labels.Add(L"Przerwij");
    return thePrompt().labelledMessage("productionRetry", message, productTitle, wxOK | wxCANCEL | wxICON_WARNING,
                                       labels, wxOK, parent) != wxCANCEL;
}

bool eProductionFixture::checkTesterReady()
{
    prepare("NT Control - [Test Panel");
    clearOutput(1);
    while (!isControllerPresent())
        if (!askRetry(L"Kontroler testera nie jest podłączony."))
            return false;
    while (!findApplicationWindow())
        if (!askRetry(L"Oprogramowanie sterujące testera nie jest uruchomione/nie jest w 'Test Mode'."))
            return false;
    return true;
}

void eProductionFixture::runContinuityTest(eContinuityResult& result, wxString& report)
{
    if (!checkTesterReady()) {
        result.code = continuityTesterNotReady;
        report += L"Nie można przeprowadzić testu ciągłości. Upewnij się, że tester wiązek jest podłączony, a jego "
                  L"oprogramowanie uruchomione.\n";
        clearOutput(1);
        return;
    }
    uint64_t start = clockNowMs();
    setOutput(1);
    for (;;) {
        if (clockNowMs() - start > stationWaitMs) {
            result.code = continuityNotStarted;
            report += L"Tester nie zwrócił informacji o rozpoczęciu testu. Sprawdź, czy tester wiązek jest połączony "
                      L"z oprogramowaniem i czy wybrano właściwy projekt.\n";
            clearOutput(1);
            return;
        }
        if (isTestStarted())
            break;
    }
    start = clockNowMs();
    bool passed = false;
    for (;;) {
        if (clockNowMs() - start > stationWaitMs)
            break;
        if (isTestPassed()) {
            passed = true;
            break;
        }
    }
    if (passed) {
        result.code = continuityPassed;
    } else {
        result.code = continuityFailed;
        report += L"Test ciągłości zakończony niepowodzeniem. Sprawdź szczegóły w oprogramowaniu testera wiązek.\n";
    }
    clearOutput(1);
}

bool eProductionFixture::checkLaserReady()
{
    prepare("DK Lasertechnik");
    clearOutput(4);
    while (!isControllerPresent())
        if (!askRetry(L"Kontroler lasera nie jest podłączony."))
            return false;
    while (!findApplicationWindow())
        if (!askRetry(L"Aplikacja lasera nie jest uruchomiona."))
            return false;
    while (!isLaserCoverClosed())
        if (!askRetry(L"Pokrywa lasera nie jest zamknięta."))
            return false;
    while (!isStartButtonEnabled()) {
        if (!askRetry(L"Laser nie jest zazbrojony."))
            return false;
        // Where the button's state cannot be read, "Ponów" is the operator's word that it is armed.
        if (!windowFinder().knowsEnabledState())
            break;
    }
    return true;
}
