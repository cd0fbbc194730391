#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "ui/quantity_unit_helper.h"
#include "ui/ui_services.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <array>

namespace {

// One byte of an element, or a constant without storage.
struct eByteField : eIElementVariable {
    eByteField(int fieldOffset, bool constant = false) : offset(fieldOffset), isConst(constant) {}
    bool isConstant() const override { return isConst; }
    int32_t getRaw(const uint8_t* element) const override { return isConst ? 0 : element[offset]; }
    void setRaw(int32_t value, uint8_t* element) const override
    {
        if (!isConst)
            element[offset] = uint8_t(value);
    }
    int offset;
    bool isConst;
};

struct eElements : eIElementAdapter {
    uint8_t* getElementData(int index) override { return bytes.data() + 2 * index; }
    std::array<uint8_t, 8> bytes{};
};

struct eCountingListener : eIUnitChangedListener {
    void onUnitChanged() override { calls++; }
    int calls = 0;
};

std::vector<eUiQuantity> sampleQuantities()
{
    return {
        {"None", {{"", ""}}, 0},
        {"Temperature", {{"°C", "degC"}, {"°F", "degF"}, {"K", "K"}}, 0},
        {"Pressure", {{"bar", "bar"}, {"shown only", "shown", true}, {"kPa", "kPa"}, {"psi", "psi"}}, 2},
    };
}

} // namespace

class QuantityUnitHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uiSetQuantities(sampleQuantities());
        frame = new wxFrame(nullptr, wxID_ANY, "Units", wxDefaultPosition, wxSize(360, 140));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        quantityRow = new wxBoxSizer(wxHORIZONTAL);
        unitRow = new wxBoxSizer(wxHORIZONTAL);
        quantityChoice = new wxChoice(frame, wxID_ANY);
        unitChoice = new wxChoice(frame, wxID_ANY);
        quantityRow->Add(new wxStaticText(frame, wxID_ANY, "Quantity"), 1, wxALL, 5);
        quantityRow->Add(quantityChoice, 2, wxALL, 5);
        unitRow->Add(new wxStaticText(frame, wxID_ANY, "Unit"), 1, wxALL, 5);
        unitRow->Add(unitChoice, 2, wxALL, 5);
        sizer->Add(quantityRow, 0, wxEXPAND);
        sizer->Add(unitRow, 0, wxEXPAND);
        frame->SetSizer(sizer);
        helper.setListener(&listener);
    }
    void TearDown() override
    {
        delete frame;
        uiSetQuantities({});
    }
    void attach(uint8_t quantity, uint8_t unit, bool unitConstant = false)
    {
        elements.bytes[2] = quantity;  // element 1: quantity at byte 0, unit at byte 1
        elements.bytes[3] = unit;
        unitField.isConst = unitConstant;
        helper.attach(&elements, 1, &quantityField, &unitField, quantityChoice, unitChoice, quantityRow, unitRow);
    }
    void choose(wxChoice* control, const wxString& label) { choose(control, control->FindString(label)); }
    void choose(wxChoice* control, int index)
    {
        control->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, control->GetId());
        event.SetEventObject(control);
        event.SetInt(index);
        control->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame = nullptr;
    wxBoxSizer* quantityRow = nullptr;
    wxBoxSizer* unitRow = nullptr;
    wxChoice* quantityChoice = nullptr;
    wxChoice* unitChoice = nullptr;
    eByteField quantityField{0};
    eByteField unitField{1};
    eElements elements;
    eCountingListener listener;
    eQuantityUnitHelper helper;
};

TEST_F(QuantityUnitHelperTest, AttachShowsTheStoredPairWithoutDisplayOnlyUnits)
{
    attach(2, 3);
    ASSERT_EQ(quantityChoice->GetCount(), 3u);
    EXPECT_EQ(quantityChoice->GetString(0), "None");  // no quantity first, then by label
    EXPECT_EQ(quantityChoice->GetString(1), "Pressure");
    EXPECT_EQ(quantityChoice->GetStringSelection(), "Pressure");
    ASSERT_EQ(unitChoice->GetCount(), 3u);
    EXPECT_EQ(unitChoice->GetString(1), "kPa");
    EXPECT_EQ(unitChoice->GetStringSelection(), "psi");
    EXPECT_EQ(helper.getUnitName(), "psi");
    frame->Show();
    eTestEnv::pumpEvents(80);
    eTestEnv::saveScreenshot(frame, "quantity_unit_picker");
}

TEST_F(QuantityUnitHelperTest, QuantityChangeSelectsTheDefaultUnitAndTellsTheListenerOnce)
{
    attach(1, 2);
    choose(quantityChoice, "Pressure");
    EXPECT_EQ(unitChoice->GetStringSelection(), "kPa");  // default unit 2, after a display-only one
    EXPECT_EQ(listener.calls, 1);
    choose(unitChoice, "psi");
    EXPECT_EQ(listener.calls, 2);

    helper.storeSelection(&elements, 1);
    EXPECT_EQ(elements.bytes[2], 2);
    EXPECT_EQ(elements.bytes[3], 3);  // psi is unit 3
}

TEST_F(QuantityUnitHelperTest, ValidateNamesWhatIsMissing)
{
    attach(7, 0);  // quantity not in the list
    EXPECT_EQ(quantityChoice->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(helper.validate());
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Please specify quantity.");
    EXPECT_EQ(testPrompt().last().caption, "Zentravol Kestrel Desk");
    EXPECT_EQ(helper.getUnitName(), "?");

    choose(quantityChoice, "Temperature");
    unitChoice->SetSelection(wxNOT_FOUND);
    EXPECT_FALSE(helper.validate());
    EXPECT_EQ(testPrompt().last().message, "Please specify unit.");
    unitChoice->SetSelection(0);
    EXPECT_TRUE(helper.validate());
    EXPECT_EQ(helper.getUnitName(), "degC");
}

TEST_F(QuantityUnitHelperTest, SelectByNamesFallsBackToTheFirstItem)
{
    attach(1, 0);
    helper.selectByNames("Pressure", "psi");
    EXPECT_EQ(quantityChoice->GetStringSelection(), "Pressure");
    EXPECT_EQ(unitChoice->GetStringSelection(), "psi");
    helper.selectByNames("Speed", "km/h");
    EXPECT_EQ(quantityChoice->GetSelection(), 0);
    EXPECT_EQ(unitChoice->GetSelection(), 0);
    EXPECT_EQ(listener.calls, 0);
}

TEST_F(QuantityUnitHelperTest, AConstantVariableLeavesThePickerInactive)
{
    frame->Show();
    attach(1, 1, true);
    EXPECT_FALSE(quantityChoice->IsShown());
    EXPECT_FALSE(unitChoice->IsShown());
    EXPECT_EQ(quantityChoice->GetCount(), 0u);
    helper.show(true);
    EXPECT_FALSE(quantityChoice->IsShown());
    helper.selectByNames("Pressure", "bar");
    EXPECT_EQ(quantityChoice->GetSelection(), wxNOT_FOUND);
    elements.bytes[2] = 9;
    helper.storeSelection(&elements, 1);
    EXPECT_EQ(elements.bytes[2], 9);
    EXPECT_TRUE(helper.validate());  // nothing the user could fill in
    EXPECT_EQ(testPrompt().count(), 0u);
    // No handler was bound.
    choose(quantityChoice, 0);
    EXPECT_EQ(listener.calls, 0);
}
