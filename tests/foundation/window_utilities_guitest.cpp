#include "foundation/window_utilities.h"

#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/propgrid/property.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

namespace {

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "utilities", wxDefaultPosition, wxSize(400, 300));
    }
    void TearDown() override
    {
        frame->Destroy();
        eTestEnv::pumpEvents(10);
    }
    wxListCtrl* listOf(int items)
    {
        auto* list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 200), wxLC_REPORT);
        list->InsertColumn(0, "name");
        for (int i = 0; i < items; ++i)
            list->InsertItem(i, wxString::Format("item %d", i));
        return list;
    }
    wxFrame* frame = nullptr;
};

int selectedCount(wxListCtrl* list)
{
    int n = 0;
    for (int i = 0; i < list->GetItemCount(); ++i)
        n += (list->GetItemState(i, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) ? 1 : 0;
    return n;
}

} // namespace

TEST_F(WindowFixture, FirstSelectedListItem)
{
    EXPECT_EQ(getFirstSelectedListItem(listOf(0)), -1);
    wxListCtrl* list = listOf(8);
    EXPECT_EQ(getFirstSelectedListItem(list), -1);
    list->SetItemState(5, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(getFirstSelectedListItem(list), 3);
}

TEST_F(WindowFixture, SelectListItemLeavesExactlyOne)
{
    wxListCtrl* list = listOf(8);
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(6, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    selectListItem(list, 4, false);
    EXPECT_EQ(selectedCount(list), 1);
    EXPECT_EQ(getFirstSelectedListItem(list), 4);
    EXPECT_TRUE(list->GetItemState(4, wxLIST_STATE_FOCUSED) & wxLIST_STATE_FOCUSED);
    selectListItem(list, 7, true);
    EXPECT_EQ(getFirstSelectedListItem(list), 7);
    EXPECT_EQ(selectedCount(list), 1);
}

TEST_F(WindowFixture, EnableSizerWindowsReachesNestedSizers)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* inner = new wxBoxSizer(wxHORIZONTAL);
    auto* a = new wxButton(frame, wxID_ANY, "a");
    auto* b = new wxButton(frame, wxID_ANY, "b");
    top->Add(a);
    top->AddSpacer(5);
    inner->Add(b);
    top->Add(inner);
    frame->SetSizer(top);
    enableSizerWindows(top, false);
    EXPECT_FALSE(a->IsEnabled());
    EXPECT_FALSE(b->IsEnabled());
    enableSizerWindows(top, true);
    EXPECT_TRUE(b->IsEnabled());
}

TEST_F(WindowFixture, SpinControlSetupAndFocusTakeOver)
{
    auto* spin = new wxSpinCtrlDouble(frame, wxID_ANY);
    int events = 0;
    spin->Bind(wxEVT_SPINCTRLDOUBLE, [&](wxSpinDoubleEvent&) { ++events; });
    setupSpinCtrlDouble(spin, 0, 5, 1, 3.8, 0.1);
    EXPECT_DOUBLE_EQ(spin->GetMin(), 0);
    EXPECT_DOUBLE_EQ(spin->GetMax(), 5);
    EXPECT_EQ(spin->GetDigits(), 1u);
    EXPECT_DOUBLE_EQ(spin->GetValue(), 3.8);
    EXPECT_DOUBLE_EQ(spin->GetIncrement(), 0.1);
    EXPECT_EQ(events, 0);

    sendFocusEvent(spin);  // text unchanged: no event
    EXPECT_EQ(events, 0);
    EXPECT_DOUBLE_EQ(spin->GetValue(), 3.8);
}

TEST(WindowUtilities, ChoicesToStrings)
{
    wxPGChoices empty;
    EXPECT_TRUE(choicesToStrings(empty).empty());
    wxPGChoices choices;
    choices.Add("one", 1);
    choices.Add("two", 7);
    wxArrayString labels = choicesToStrings(choices);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0], "one");
    EXPECT_EQ(labels[1], "two");
}

TEST(WindowUtilities, BoldFontAndDialogFont)
{
    wxFont base(wxFontInfo(wxSize(0, 14)).Family(wxFONTFAMILY_SWISS).Italic().Underlined());
    wxFont bold = makeBoldFont(base);
    EXPECT_EQ(bold.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_FALSE(bold.GetUnderlined());
    EXPECT_EQ(bold.GetStyle(), wxFONTSTYLE_ITALIC);

    auto* dialog = new wxDialog(nullptr, wxID_ANY, "font");
    auto* button = new wxButton(dialog, wxID_ANY, "x");
    wxFont big = button->GetFont();
    big.SetPointSize(17);
    big.SetWeight(wxFONTWEIGHT_BOLD);
    button->SetFont(big);
    applyDialogFont(dialog, button);
    EXPECT_EQ(button->GetFont().GetPointSize(), 17);
    EXPECT_EQ(button->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    dialog->Destroy();
}

TEST(WindowUtilities, MenuItemWithBitmapAndApplicationIcon)
{
    wxMenu menu;
    wxBitmap bitmap(16, 16);
    appendMenuItemWithBitmap(&menu, 4711, "Export to CSV...", bitmap);
    wxMenuItem* item = menu.FindItem(4711);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabel(), "Export to CSV...");
    EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "icon");
    setWindowIcon(frame, applicationIconId);
    wxIconBundle icons = frame->GetIcons();
    EXPECT_EQ(icons.GetIconCount(), 2u);
    EXPECT_TRUE(icons.GetIcon(wxSize(32, 32), wxIconBundle::FALLBACK_NONE).IsOk());
    frame->Destroy();
    eTestEnv::pumpEvents(10);
}
