// The start loop through the Koralink connector and the real libKORALINK.so to the simulated
// adapter (tests/peers/koralink_adapter.py) plugged into an empty bus: nobody acknowledges,
// so autodetection finds no rate and the bit-rate dialog comes back with its failure line.
#include "can/koralink/koralink_connector.h"
#include "compact/kestrel_desk_start.h"
#include "core/communication.h"
#include "support/koralink_adapter_peer.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Picks "&Auto" in the bit-rate dialog and notes whether its failure line is shown.
std::function<int(wxDialog&)> pickAuto(std::vector<bool>& failureShown, int button)
{
    return [&failureShown, button](wxDialog& dialog) {
        bool found = false;
        for (wxWindow* child : dialog.GetChildren()) {
            if (auto* radio = dynamic_cast<wxRadioButton*>(child); radio && radio->GetLabel() == "&Auto") {
                radio->SetValue(true);
                found = true;
            }
            if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel() == "Autodetection failed.")
                failureShown.push_back(text->IsShown());
        }
        EXPECT_TRUE(found) << "not the bit-rate dialog: " << dialog.GetTitle();
        return button;
    };
}

} // namespace

TEST(CompactStartThroughKoralink, anEmptyBusFailsTheAutodetectionAndShowsTheDialogAgain)
{
    eKoralinkAdapterPeer::Options options;
    options.firmware = "15.1.0";  // the shipped firmware: no update offer
    options.emptyBus = true;
    eKoralinkAdapterPeer adapter(options);
    ASSERT_TRUE(adapter.running());
    setenv("KORALINK_PORT", adapter.link().c_str(), 1);
    KoralinkConnector connector;
    ASSERT_TRUE(connector.isBound());
    eCommunication comm;
    comm.addConnectorInFront(&connector);

    std::vector<bool> failureShown;
    testPrompt().clear();
    testPrompt().pushModal(pickAuto(failureShown, wxID_OK));
    testPrompt().pushModal(pickAuto(failureShown, wxID_CANCEL));
    eTraceCapture trace;
    startKestrelDesk(nullptr, comm);
    comm.clearConnectorsInFront();
    unsetenv("KORALINK_PORT");

    std::vector<wxString> names;
    for (const auto& r : testPrompt().records())
        names.push_back(r.kind == "modal" ? r.caption : r.kind);
    EXPECT_EQ(names, (std::vector<wxString>{"speedDialog", "progress", "speedDialog"}));
    EXPECT_EQ(failureShown, (std::vector<bool>{false, true}));
    const std::string text = trace.text();
    EXPECT_EQ(text.find("received silent frame"), std::string::npos) << "no traffic at any rate";
    EXPECT_EQ(text.find("Detected:"), std::string::npos) << text.substr(0, 6000);
    for (const char* rate : {"Testing 1 Mbps", "Testing 500 kbps", "Testing 250 kbps", "Testing 125 kbps"})
        EXPECT_NE(text.find(rate), std::string::npos) << rate;
    EXPECT_EQ(adapter.count("frames"), 0) << "no frame left the adapter";
}
