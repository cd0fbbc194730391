// Every kind's element dialog, opened by its adapter on the shipped definition over an owner
// window on a 1,280 x 720 work area with window decorations, at DPI 1.0 and 1.5: the dialog's
// outer size lies on the work area, it is centred on its owner, every control lies inside its
// parent's client area and rows that scroll can all be scrolled to. At 1.5 the program's design
// scale is 1.5 and GTK's font resolution 144 DPI (the "gtk-xft-dpi" setting, set at run time),
// so texts grow as well.
#include "model/projectitems/element_kinds_fixture.h"
#include "foundation/build_settings.h"
#include "foundation/dialog_sizing.h"
#include "model/projectitems/custom_adapter.h"
#include "model/projectitems/operation_commands.h"
#include "support/ui/modal_driver.h"
#include "ui/element_dialog_fit.h"
#include "support/ui/control_events.h"
#include "ui/elements/adapter_variables_dialog.h"
#include "ui/elements/analog_input_dialog.h"
#include "ui/elements/output_editor_dialog.h"

#include <dlfcn.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/utils.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using eSettingsGetDefault = void* (*)();
using eObjectSet = void (*)(void*, const char*, ...);
using eObjectGet = void (*)(void*, const char*, ...);

// GTK's font resolution in 1/1024 DPI; -1 when GTK cannot be reached.
int fontResolution()
{
    const auto settings = reinterpret_cast<eSettingsGetDefault>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    const auto get = reinterpret_cast<eObjectGet>(dlsym(RTLD_DEFAULT, "g_object_get"));
    if (!settings || !get || !settings())
        return -1;
    int value = -1;
    get(settings(), "gtk-xft-dpi", &value, nullptr);
    return value;
}

void setFontResolution(int value)
{
    const auto settings = reinterpret_cast<eSettingsGetDefault>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    const auto set = reinterpret_cast<eObjectSet>(dlsym(RTLD_DEFAULT, "g_object_set"));
    if (settings && set && settings())
        set(settings(), "gtk-xft-dpi", value, nullptr);
}

// Decorations of a window manager, as the sizing code is told them.
constexpr int border = 10;
constexpr int caption = 37;

struct eShown {
    std::string kind;
    wxRect outer;
    wxPoint ownerCentre;
    bool scrolls = false;
    bool okShown = false;
    std::vector<std::string> unreachable;
};

// Children of the scrolled rows that lie beyond what scrolling reaches.
std::vector<std::string> beyondScrolling(wxWindow* area)
{
    std::vector<std::string> found;
    if (!area)
        return found;
    const wxSize reach = area->GetVirtualSize();
    for (wxWindow* child : area->GetChildren()) {
        if (!child->IsShown())
            continue;
        int x = 0, y = 0;
        static_cast<wxScrolledWindow*>(area)->CalcUnscrolledPosition(child->GetPosition().x, child->GetPosition().y, &x, &y);
        const wxRect r(wxPoint(x, y), child->GetSize());
        if (r.x < 0 || r.y < 0 || r.GetRight() >= reach.x || r.GetBottom() >= reach.y)
            found.push_back(wxString(child->GetClassInfo()->GetClassName()).utf8_string() + " '" +
                            child->GetLabel().utf8_string() + "' at " + std::to_string(r.x) + "," +
                            std::to_string(r.y) + " beyond " + std::to_string(reach.x) + "x" +
                            std::to_string(reach.y));
    }
    return found;
}

// A shown button of the window whose label, without its mnemonic, is `label`.
wxWindow* buttonLabelled(wxWindow* top, const wxString& label)
{
    for (wxWindow* child : top->GetChildren()) {
        if (dynamic_cast<wxButton*>(child) && child->IsShown() && wxStripMenuCodes(child->GetLabel()) == label)
            return child;
        if (wxWindow* found = buttonLabelled(child, label))
            return found;
    }
    return nullptr;
}

// What a shown dialog shows of its fit, for the checks after the run.
eShown record(wxDialog& d, const std::string& kind, wxWindow* owner)
{
    eShown s;
    s.kind = kind;
    // The outer size: the client area and the decorations the sizing was told of (without a
    // window manager the window is its client area, at the position given to the frame).
    s.outer = wxRect(d.GetPosition(), d.GetClientSize() + wxSize(border, caption));
    const wxWindow* centredOn = d.GetParent() ? d.GetParent() : owner;
    s.ownerCentre = centredOn->GetScreenRect().GetPosition() + centredOn->GetSize() / 2;
    wxWindow* area = elementDialogScrolledArea(d);
    s.scrolls = area != nullptr;
    s.unreachable = beyondScrolling(area);
    const wxWindow* ok = d.FindWindow(wxID_OK);
    s.okShown = ok && ok->IsShownOnScreen() && ok->GetParent() == &d;
    return s;
}

class ElementDialogsOnScreen : public ElementKinds, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        ElementKinds::SetUp();
        // The power unit's kinds (wipers, blinkers, power outputs) with the delivered ones.
        adapterFamilyBits = deliveredElementFamilyBit | powerUnitElementFamilyBit;
        loadShipped();
        ASSERT_FALSE(HasFatalFailure());
        installElementDialogs();
        savedResolution = fontResolution();
        ASSERT_GT(savedResolution, 0) << "GTK's settings are reachable";
        eDisplayOverride display;
        display.dpiX = display.dpiY = GetParam();
        display.workAreaSet = true;
        display.workArea = wxRect(0, 0, 1280, 720);
        display.frameBorder = border;
        display.captionHeight = caption;
        setDisplayOverride(display);
        initDpiScale();
        setFontResolution(int(GetParam()) * 1024);
        eTestEnv::pumpEvents(20);
        previousTop = wxTheApp->GetTopWindow();
        owner = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(140, 40), wxSize(1000, 640));
        owner->Show();
        wxTheApp->SetTopWindow(owner);
        eTestEnv::pumpEvents(20);
    }
    void TearDown() override
    {
        wxTheApp->SetTopWindow(previousTop);
        if (owner)
            owner->Destroy();
        eTestEnv::pumpEvents(10);
        setFontResolution(savedResolution);
        clearDisplayOverride();
        initDpiScale();
        installElementDialog(nullptr);
        installOperationEditor(nullptr);
        ElementKinds::TearDown();
        adapterFamilyBits = elementFamilyBits();
    }

    int savedResolution = -1;
    wxWindow* previousTop = nullptr;
    wxFrame* owner = nullptr;
};

const char* const kindNames[elementKindCount] = {
    "analog_input", "digital_input", "can_mob",    "can_input", "keypad",    "enumeration",
    "timer",        "table",         "switch",     "number",    "function",  "wipers",
    "blinkers",     "power_output",  "can_export", "page",      "alarm",     "group",
};

} // namespace

TEST_P(ElementDialogsOnScreen, EveryKindsDialogLiesOnTheWorkAreaCentredOnItsOwner)
{
    const unsigned dpi = GetParam();
    // The font resolution took: a text is wider by the factor (within rounding of the hinting).
    wxClientDC dc(owner);
    dc.SetFont(owner->GetFont());
    const int measured = dc.GetTextExtent("Output current limit").x;
    setFontResolution(96 * 1024);
    eTestEnv::pumpEvents(10);
    wxClientDC plainDc(owner);
    plainDc.SetFont(owner->GetFont());
    const int plain = plainDc.GetTextExtent("Output current limit").x;
    setFontResolution(int(dpi) * 1024);
    eTestEnv::pumpEvents(10);
    EXPECT_NEAR(double(measured) / plain, dpi / 96.0, 0.12) << measured << " against " << plain;

    std::vector<eShown> shown;
    std::vector<std::string> notShown, absent;
    for (int k = 0; k < elementKindCount; ++k) {
        // Tables and dashboard pages open panes, not dialogs.
        if (k == tableKind || k == pageKind)
            continue;
        SCOPED_TRACE(kindNames[k]);
        ASSERT_NE(g_adapterManager.adapters[k], nullptr);
        eCustomAdapter& adapter = kind(k);
        // A kind the shipped definition does not hold (or holds full) has no element to open.
        if (!adapter.present || adapter.getCount() >= adapter.capacity) {
            absent.push_back(kindNames[k]);
            continue;
        }
        const int32_t item = adapter.appendItem("Probe", 0);
        ASSERT_GE(item, 0);
        // The group dialog is the supervisor's; others rename a group in a text box.
        const bool customBuild = isCustomSolutionBuild();
        const bool supervisor = supervisorMode;
        if (k == groupKind) {
            setCustomSolutionBuild(true);
            supervisorMode = true;
        }
        bool opened = false;
        const std::string name = kindNames[k];
        // The dialogs the element's own dialog opens: a keypad's settings and button (with its
        // picture chooser), an enumeration's item, a wipers or blinkers module's output.
        const auto nested = [&](wxWindow* button, const std::string& what, std::function<void(wxDialog&)> inside) {
            if (!button) {
                notShown.push_back(what + " (no button)");
                return;
            }
            bool seen = false;
            driveNextModal(
                [&, what, inside](wxDialog& n) {
                    seen = true;
                    shown.push_back(record(n, what, owner));
                    if (inside)
                        inside(n);
                    n.EndModal(wxID_CANCEL);
                },
                "element_dialog_" + what + "_" + std::to_string(dpi));
            clickButton(button);
            if (!seen)
                notShown.push_back(what);
        };
        driveNextModal(
            [&](wxDialog& d) {
                opened = true;
                shown.push_back(record(d, name, owner));
                if (k == keypadKind) {
                    nested(d.FindWindow(1000), "keypad_settings", nullptr);
                    nested(d.FindWindow(1002), "keypad_button", [&](wxDialog& b) {
                        nested(b.FindWindow(1002), "keypad_button_image", nullptr);
                    });
                } else if (k == enumerationKind) {
                    nested(buttonLabelled(&d, "Add"), "enumeration_item", nullptr);
                } else if (k == wipersKind || k == blinkersKind) {
                    // A module's output: the power output dialog over the module's.
                    nested(buttonLabelled(&d, "Settings"), name + "_output", nullptr);
                }
                d.EndModal(wxID_CANCEL);
            },
            std::string("element_dialog_") + kindNames[k] + "_" + std::to_string(dpi));
        // As the tree's Edit opens it.
        adapter.editItem(item);
        eTestEnv::pumpEvents(5);
        setCustomSolutionBuild(customBuild);
        supervisorMode = supervisor;
        if (!opened)
            notShown.push_back(kindNames[k]);
        testPrompt().clear();
    }
    EXPECT_TRUE(notShown.empty()) << "no dialog for " << notShown.size() << " kinds, the first "
                                  << (notShown.empty() ? "" : notShown.front());
    std::string absentNames;
    for (const std::string& a : absent)
        absentNames += a + " ";
    EXPECT_TRUE(absent.empty()) << absent.size() << " kinds absent: " << absentNames;
    const wxRect area(0, 0, 1280, 720);
    int scrolled = 0;
    for (const eShown& s : shown) {
        SCOPED_TRACE(s.kind);
        EXPECT_TRUE(area.Contains(s.outer)) << s.outer.x << "," << s.outer.y << " " << s.outer.width << "x"
                                            << s.outer.height;
        // OK stays in sight below the rows, never scrolled away with them.
        EXPECT_TRUE(s.okShown);
        EXPECT_TRUE(s.unreachable.empty()) << s.unreachable.size() << ", the first " << s.unreachable.front();
        const wxPoint centre = s.outer.GetPosition() + s.outer.GetSize() / 2;
        // Centred on the owner unless the work area's edge moved it in.
        const bool atEdge = s.outer.y <= 0 || s.outer.GetBottom() >= 719 || s.outer.x <= 0 || s.outer.GetRight() >= 1279;
        if (!atEdge) {
            EXPECT_NEAR(centre.x, s.ownerCentre.x, 2);
            EXPECT_NEAR(centre.y, s.ownerCentre.y, 2);
        }
        scrolled += s.scrolls;
    }
    // The tallest (the analog and CAN inputs, the power output) do not fit 720 pixels whole.
    EXPECT_GE(scrolled, 2);
}

// Rows shown while the dialog is open keep it on the work area: the analog input's table
// (its type set to the table sensor) and the power output's PWM rows.
TEST_P(ElementDialogsOnScreen, RowsShownWhileOpenKeepTheDialogOnTheWorkArea)
{
    const unsigned dpi = GetParam();
    const wxRect area(0, 0, 1280, 720);
    struct eCase {
        int kind;
        const char* name;
        std::function<void(wxDialog&)> grow;
    };
    const eCase cases[] = {
        {analogInputKind, "analog_input_table",
         [](wxDialog& d) { choose(dynamic_cast<eAnalogInputDialog&>(d).m_type, 4); }},
        {outputKind, "power_output_pwm",
         [](wxDialog& d) {
             wxCheckBox* pwm = dynamic_cast<eOutputEditorDialog&>(d).pwmCheck;
             pwm->SetValue(true);
             wxCommandEvent event(wxEVT_CHECKBOX, pwm->GetId());
             event.SetEventObject(pwm);
             event.SetInt(1);
             pwm->GetEventHandler()->ProcessEvent(event);
         }},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        eCustomAdapter& adapter = kind(c.kind);
        ASSERT_TRUE(adapter.present);
        const int32_t item = adapter.appendItem("Probe", 0);
        ASSERT_GE(item, 0);
        bool opened = false;
        int grewBy = 0;
        eShown after;
        driveNextModal(
            [&](wxDialog& d) {
                opened = true;
                const int before = elementDialogRows(d)->GetMinSize().y;
                c.grow(d);
                eTestEnv::pumpEvents(40);
                grewBy = elementDialogRows(d)->GetMinSize().y - before;
                after = record(d, c.name, owner);
                EXPECT_LAYOUT_OK(&d);
                eTestEnv::saveScreenshot(&d, std::string("element_dialog_") + c.name + "_" + std::to_string(dpi));
                d.EndModal(wxID_CANCEL);
            },
            "");
        adapter.editItem(item);
        eTestEnv::pumpEvents(5);
        testPrompt().clear();
        ASSERT_TRUE(opened);
        EXPECT_GT(grewBy, 40) << "rows were shown";
        EXPECT_TRUE(area.Contains(after.outer)) << after.outer.x << "," << after.outer.y << " " << after.outer.width
                                                << "x" << after.outer.height;
        EXPECT_TRUE(after.okShown);
        EXPECT_TRUE(after.unreachable.empty()) << after.unreachable.size() << ", the first " << after.unreachable.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, ElementDialogsOnScreen, ::testing::Values(96u, 144u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return info.param == 96u ? std::string("One") : std::string("OneAndAHalf");
                         });
