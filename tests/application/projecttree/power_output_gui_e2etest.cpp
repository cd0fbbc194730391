// The power output dialog end to end in the full front end with the power family's kinds on
// the bench: New Power Output from the project tree, its pin and currents entered, OK; undo
// and redo through the frame; the project saved through the frame holds the output's record.
#include "application/projecttree/project_tree_window.h"
#include "application/projectitems/adapter_manager.h"
#include "application/projectitems/element_settings.h"
#include "application/projectitems/output_adapter.h"
#include "foundation/build_settings.h"
#include "support/ui/control_events.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"
#include "ui/elements/output_editor_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class PowerOutputEndToEnd : public eFullFrontEnd {
protected:
    void SetUp() override
    {
        eFullFrontEnd::SetUp();
        adapterFamilyBits = deliveredElementFamilyBit | powerUnitElementFamilyBit;
    }
    void TearDown() override
    {
        eFullFrontEnd::TearDown();
        adapterFamilyBits = elementFamilyBits();
        g_adapterManager.createAdapters();
    }
    std::string folder() const { return eTestEnv::buildDir() + "/test-output/outputs"; }
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(30);
    }
};

TEST_F(PowerOutputEndToEnd, ANewOutputFromTheTreeIsUndoneRedoneAndSaved)
{
    start();
    frame->loadDesktops();
    eTestEnv::pumpEvents(50);
    ASSERT_NE(g_projectTreeWindow, nullptr);
    auto* outputs = dynamic_cast<eOutputAdapter*>(g_adapterManager.adapters[outputKind]);
    ASSERT_TRUE(outputs && outputs->present);
    const uint32_t before = outputs->getCount();
    driveNextModal(
        [](wxDialog& d) {
            auto* dialog = dynamic_cast<eOutputEditorDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(d.GetTitle(), "New Power Output");
            dialog->nameText->SetValue("o_fan");
            choose(dialog->pinChoice[0], 5);
            dialog->inrushCurrentSpin->SetValue(20);
            dialog->inrushTimeSpin->SetValue(0.5);
            dialog->maxCurrentSpin->SetValue(12.5);
            dialog->minCurrentSpin->SetValue(0.5);
            dialog->defaultRadio->SetValue(true);
            wxCommandEvent picked(wxEVT_RADIOBUTTON, dialog->defaultRadio->GetId());
            picked.SetEventObject(dialog->defaultRadio);
            dialog->defaultRadio->GetEventHandler()->ProcessEvent(picked);
            clickButton(dialog->okButton);
            if (d.IsModal())
                d.EndModal(5101);
        },
        "output_editor_full");
    wxCommandEvent add(wxEVT_TOOL, firstKindToolId + outputKind);
    add.SetEventObject(g_projectTreeWindow);
    g_projectTreeWindow->GetEventHandler()->ProcessEvent(add);
    eTestEnv::pumpEvents(50);
    ASSERT_EQ(outputs->getCount(), before + 1);
    const int32_t i = int32_t(before);
    const eOutputSettings s = getOutputSettings(i);
    EXPECT_EQ(getOutputName(i), "o_fan");
    EXPECT_EQ(s.output1, 5);
    EXPECT_EQ(s.maxCurrent, 125);
    EXPECT_EQ(s.minCurrent, 5);
    EXPECT_EQ(s.inrushCurrent, 200);
    EXPECT_EQ(s.inrushTime, 50);
    EXPECT_EQ(s.channel, 1);

    command(wxID_UNDO);
    EXPECT_EQ(outputs->getCount(), before);
    command(wxID_REDO);
    ASSERT_EQ(outputs->getCount(), before + 1);
    EXPECT_EQ(getOutputSettings(i).output1, 5);

    fs::create_directories(folder());
    const std::string saved = folder() + "/outputs.kvq";
    fs::remove(saved);
    testPrompt().clear();
    testPrompt().pushText(wxString::FromUTF8(saved));
    command(wxID_SAVEAS);
    ASSERT_TRUE(fs::exists(saved));
    const std::string script = eTestEnv::freshFolder("output-reader") + "/outputs.py";
    eTestEnv::writeFile(script, R"(
import sys, zipfile, xml.etree.ElementTree as ET
lines = []
with zipfile.ZipFile(sys.argv[1]) as archive:
    for member in archive.namelist():
        root = ET.fromstring(archive.read(member))
        for item in root.iter("item"):
            values = {v.get("id"): v.get("value") for v in item if v.tag == "variable"}
            if values.get("name") != "o_fan":
                continue
            lines.append(" ".join("%s=%s" % (k, values.get(k)) for k in
                                  ("output1", "maxCurrent", "minCurrent", "inrushCurrent", "inrushTime", "channel")))
print("\n".join(lines))
)");
    std::string output;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + script + "' '" + saved + "'", &output), 0) << output;
    EXPECT_EQ(output, "output1=5 maxCurrent=125 minCurrent=5 inrushCurrent=200 inrushTime=50 channel=one\n");
}

} // namespace
