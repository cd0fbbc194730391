// The emulator panes on the shipped definition's "Emulator" blocks, made by the pane factory:
// free output pins read -1 and stay disabled with their own labels; analog pins take the input
// on them (a check box for switch types, a spin row over the calibration values otherwise) and
// are enabled only while "analogEmulatorEnabled" is on; a moved input relabels at the next
// refresh; laid out at DPI 1.0 and 1.5 and saved as a screenshot.
#include "full/mdi/main_tree_view.h"
#include "model/memorymap/memory_map.h"
#include "full/monitors/output_emulator_window.h"
#include "model/projectitems/analog_input_adapter.h"
#include "model/projectitems/element_kinds_fixture.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

namespace {

// Fixture on the shipped definition with one top-level frame as parent of each pane a test opens.
// Panes still open at the end of a test go with the frame.
class EmulatorPanes : public ElementKinds {
protected:
    void SetUp() override
    {
        ElementKinds::SetUp();
        // Registered only while the registry is empty, so the next test in the same process reuses
        // the icons.
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        loadShipped();
        frame = new wxFrame(nullptr, wxID_ANY, "emulator", wxDefaultPosition, wxSize(460, 700));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void TearDown() override
    {
        // The frame goes before the base fixture's state. Destroy on a top-level window only
        // queues the deletion, and ProcessIdle carries it out, so no pane outlives the model it
        // shows.
        frame->Destroy();
        wxTheApp->ProcessIdle();
        ElementKinds::TearDown();
    }
    // Goes through the same factory as the tree view and then checks the pane's class. A pane of
    // another class is deleted here and the caller gets nullptr, which each test asserts against.
    template <class Pane> Pane* open(const char* path)
    {
        eContainerPane* made = eMainTreeView::createPane(frame, "Variables", path);
        auto* pane = dynamic_cast<Pane*>(made);
        if (!pane) {
            delete made;
            return nullptr;
        }
        frame->GetSizer()->Add(pane, 1, wxEXPAND);
        frame->Show();
        frame->Layout();
        eTestEnv::pumpEvents(50);
        return pane;
    }
    static eAnalogInputAdapter& inputs() { return dynamic_cast<eAnalogInputAdapter&>(kind(analogInputKind)); }
    // Writes the flag straight into the memory image. The ASSERT leaves only this helper, so a
    // missing variable fails the test without stopping it.
    static void setFlag(const char* id, int value)
    {
        eMemoryMapVarEntry* flag = g_memoryMap.getVar("emulator", id);
        ASSERT_NE(flag, nullptr) << id;
        flag->setRaw(value);
    }

    wxFrame* frame = nullptr;
};

TEST_F(EmulatorPanes, freeOutputPinsReadMinusOneAndStayDisabled)
{
    // Emulation is on, so the disabled row below can only come from the pin having no output.
    setFlag("outputEmulatorEnabled", 1);
    auto* pane = open<eOutputEmulatorWindow>("Emulator/outputEmulator");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(theOutputEmulatorWindow, pane);
    wxPGProperty* row = pane->getGrid()->GetPropertyByName("emulatedOutputs4");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetValue().GetLong(), -1);
    EXPECT_FALSE(row->IsEnabled());
    EXPECT_EQ(row->GetLabel().Find("  -  "), wxNOT_FOUND);
    // The image keeps the pin's value.
    EXPECT_EQ(g_memoryMap.getVar("emulator", "emulatedOutputs4")->getRaw(), 0);
    pane->Destroy();
    // Checked without pumping events: the global must be cleared within Destroy itself.
    EXPECT_EQ(theOutputEmulatorWindow, nullptr);
}

TEST_F(EmulatorPanes, analogPinsTakeTheInputOnThem)
{
    ASSERT_EQ(inputs().appendItem("a_oil", 0), 0);
    auto* pane0 = open<eAnalogEmulatorWindow>("Emulator/analogEmulator");
    ASSERT_NE(pane0, nullptr);
    ASSERT_TRUE(inputs().deleteItems(0, 1, nullptr));
    EXPECT_TRUE(pane0->getNeedsUpdate()) << "a deleted input reaches the open pane";
    // The first pane leaves the sizer, so the one opened later has the frame to itself.
    frame->GetSizer()->Detach(pane0);
    pane0->Destroy();
    ASSERT_EQ(inputs().appendItem("a_oil", 0), 0);
    ASSERT_EQ(inputs().appendItem("a_key", 0), 1);
    ASSERT_EQ(inputs().appendItem("a_back", 0), 2);
    struct Input {
        uint8_t pin, type;
        int16_t value1, value2;
    };
    // Items 0 to 2 in the order appended: a_oil on pin 3 as a spin row, a_key on pin 4 as a check
    // box, a_back on pin 5 as a spin row with its calibration reversed.
    const Input set[] = {{3, 2, 0, 5000}, {4, 1, 0, 1}, {5, 3, 5000, 0}};
    for (int i = 0; i < 3; ++i) {
        inputs().setInputPin(i, set[i].pin);
        inputs().setType(i, set[i].type);
        inputs().setValue1(i, set[i].value1);
        inputs().setValue2(i, set[i].value2);
    }
    // Off before the pane opens: pin 3 has an input, yet its row must start disabled.
    setFlag("analogEmulatorEnabled", 0);
    auto* pane = open<eAnalogEmulatorWindow>("Emulator/analogEmulator");
    ASSERT_NE(pane, nullptr);
    wxPropertyGrid* grid = pane->getGrid();
    wxPGProperty* oil = grid->GetPropertyByName("emulatedAnalogs3");
    ASSERT_NE(oil, nullptr);
    EXPECT_EQ(oil->GetLabel(), "emulatedAnalogs3  -  a_oil");
    EXPECT_EQ(oil->GetAttribute("Min").GetLong(), 0);
    EXPECT_EQ(oil->GetAttribute("Max").GetLong(), 5000);
    // A tenth of the range: 5000 / 10 = 500.
    EXPECT_EQ(oil->GetAttribute("Step").GetLong(), 500);
    EXPECT_FALSE(oil->IsEnabled());
    wxPGProperty* key = grid->GetPropertyByName("emulatedAnalogs4");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetValueType(), "bool");
    // Calibration given high to low: the same range, a sound step.
    wxPGProperty* back = grid->GetPropertyByName("emulatedAnalogs5");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetAttribute("Min").GetLong(), 0);
    EXPECT_EQ(back->GetAttribute("Max").GetLong(), 5000);
    EXPECT_EQ(back->GetAttribute("Step").GetLong(), 500);
    wxPGProperty* free = grid->GetPropertyByName("emulatedAnalogs0");
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->GetLabel(), "emulatedAnalogs0");
    EXPECT_FALSE(free->IsEnabled());

    // Emulation on and the oil input moved to pin 0: relabelled at the next refresh.
    setFlag("analogEmulatorEnabled", 1);
    // The first argument is the item, the second the pin: a_oil leaves pin 3 for pin 0.
    inputs().setInputPin(0, 0);
    EXPECT_TRUE(pane->getNeedsUpdate());
    // Called directly instead of waiting for the timer. The rows are then looked up again by name,
    // so the checks do not depend on pointers taken before the refresh.
    pane->onRefreshTimer();
    EXPECT_EQ(grid->GetPropertyByName("emulatedAnalogs0")->GetLabel(), "emulatedAnalogs0  -  a_oil");
    EXPECT_TRUE(grid->GetPropertyByName("emulatedAnalogs0")->IsEnabled());
    EXPECT_EQ(grid->GetPropertyByName("emulatedAnalogs3")->GetLabel(), "emulatedAnalogs3");
    // Emulation is still on; the row is disabled because pin 3 has lost its input.
    EXPECT_FALSE(grid->GetPropertyByName("emulatedAnalogs3")->IsEnabled());

    for (const unsigned dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        useScreenDpi(dpi);
        // The rebuild comes after the scale change, so the pane is laid out from sizes of the new
        // scale.
        pane->rebuild();
        frame->Layout();
        eTestEnv::pumpEvents(50);
        EXPECT_LAYOUT_OK(frame);
        if (dpi == 96)
            eTestEnv::saveScreenshot(frame, "analog_emulator");
    }
    // The scale is global: the override is dropped first and the scale then worked out again, or
    // later tests would run at 1.5.
    clearDisplayOverride();
    initDpiScale();
}

TEST(EmulatedSpin, RangeAndStep)
{
    struct Case {
        int32_t v1, v2;
        int min, max, step;
    };
    // The step is a tenth of the range but at least 1: 0 to 5 gives 5 / 10 = 0, raised to 1, and
    // so does the empty range 7 to 7. In the last case -10 appears as 65536 - 10 = 65526 and
    // becomes the maximum, while the step still comes from the signed distance: 20 / 10 = 2.
    const Case cases[] = {{0, 5000, 0, 5000, 500}, {0, 5, 0, 5, 1}, {5000, 0, 0, 5000, 500},
                          {7, 7, 7, 7, 1},         {-10, 10, 10, 65526, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v1);
        const eEmulatedSpin s = emulatedSpin(c.v1, c.v2);
        EXPECT_EQ(s.min, c.min);
        EXPECT_EQ(s.max, c.max);
        EXPECT_EQ(s.step, c.step);
    }
}

} // namespace
