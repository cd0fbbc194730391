// The full front end's operand parser behind a property grid: channel rows read typed names
// from the log map and their button opens the channel chooser.
#include "core/operand_parser.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/channel_dialog_support.h"
#include "ui/channel_operand_parser.h"
#include "ui/dialogs/choose_channel_dialog.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

namespace {

// Edits a channel row of a property grid and checks the 16-bit code behind it. The fixture loads
// the channels, installs the parser and builds the grid in a frame. The test binds a local
// variable to the row, so typed text and the chooser's result can both be read there.
class ChannelOperandParser : public eLogMapTest {
protected:
    void SetUp() override
    {
        eLogMapTest::SetUp();
        ASSERT_TRUE(loadEcuChannels());
        installChannelOperandParser();
        frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(500, 300));
        grid = new ePropertyGrid(frame, nullptr, wxPG_STATIC_LAYOUT);
    }
    void TearDown() override
    {
        // The frame takes its child grid with it, so no grid is left when the parser is taken
        // away.
        delete frame;
        installOperandParser(nullptr);
        eLogMapTest::TearDown();
    }
    wxFrame* frame = nullptr;
    ePropertyGrid* grid = nullptr;
};

} // namespace

TEST_F(ChannelOperandParser, gridChannelRowsTypeAndChooseByName)
{
    uint16_t code = 4;
    ePropertyDescriptor d;
    d.initChannel("Source", &code, nullptr);
    grid->addProperty(&d, wxColour());
    frame->Show();
    eTestEnv::pumpEvents(50);
    EXPECT_EQ(grid->GetPropertyValueAsString(d.property), "ecu.rpm");
    EXPECT_FALSE(d.property->HasFlag(wxPG_PROP_READONLY));

    // The answer is queued first because chooseChannelFor opens the dialog and waits for its
    // result.
    testPrompt().pushModal([](wxDialog& dialog) {
        auto& chooser = static_cast<eChooseChannelDialog&>(dialog);
        chooser.textCtrl->SetValue("map");
        return int(wxID_OK);
    });
    grid->chooseChannelFor(d.property);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(grid->GetPropertyValueAsString(d.property), "ecu.map");

    grid->ChangePropertyValue(d.property, wxVariant("ecu.idle"));
    EXPECT_EQ(code, 3);
    grid->ChangePropertyValue(d.property, wxVariant("-12"));
    // A typed number is kept in 15 bits under a set top bit: -12 gives 0x7FF4, stored as 0xFFF4.
    EXPECT_EQ(code, 0x8000 | (-12 & 0x7FFF));
    testPrompt().clear();
    grid->ChangePropertyValue(d.property, wxVariant("x"));
    // An unknown name leaves the former code in place.
    EXPECT_EQ(code, 0x8000 | (-12 & 0x7FFF));
    EXPECT_EQ(testPrompt().last().message, "Channel 'x' not found.");
}
