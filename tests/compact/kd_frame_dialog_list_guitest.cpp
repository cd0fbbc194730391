#include "compact/kd_frame_to_transmit_dialog.h"
#include "compact/kd_histogram_list_ctrl.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

class FrameDialogTest : public ::testing::Test {
protected:
    void open(const eKDFrameEntry& entry)
    {
        dialog = std::make_unique<eKDFrameToTransmitDialog>(nullptr, entry);
        dialog->Show();
        dialog->Raise();
        eTestEnv::pumpEvents(150);
    }
    void TearDown() override
    {
        if (dialog)
            dialog->Hide();
        dialog.reset();
        eTestEnv::pumpEvents(20);
    }

    template <class T>
    T* control(int id)
    {
        T* c = dynamic_cast<T*>(dialog->FindWindow(id));
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    wxTextCtrl* idField() { return control<wxTextCtrl>(1000); }
    wxSpinCtrl* lengthSpin() { return control<wxSpinCtrl>(1001); }
    wxTextCtrl* data(int i) { return control<wxTextCtrl>(1002 + i); }
    wxCheckBox* extended() { return control<wxCheckBox>(1014); }
    wxCheckBox* remote() { return control<wxCheckBox>(1015); }

    // Gives the field the focus, empties it and types the text through the X server.
    void typeInto(wxTextCtrl* field, const char* text)
    {
        field->SetFocus();
        eTestEnv::pumpEvents(30);
        field->SelectAll();
        wxUIActionSimulator sim;
        sim.Char(WXK_BACK);
        sim.Text(text);
        eTestEnv::pumpEvents(80);
    }
    void toggle(wxCheckBox* box, bool value)
    {
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(value);
        box->GetEventHandler()->ProcessEvent(event);
    }
    void setLength(int n)
    {
        lengthSpin()->SetValue(n);
        wxSpinEvent event(wxEVT_SPINCTRL, 1001);
        event.SetEventObject(lengthSpin());
        event.SetPosition(n);
        lengthSpin()->GetEventHandler()->ProcessEvent(event);
    }
    void click(int id)
    {
        auto* button = dynamic_cast<wxButton*>(dialog->FindWindow(id));
        ASSERT_NE(button, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    void chooseRadio(int id)
    {
        auto* radio = control<wxRadioButton>(id);
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->GetEventHandler()->ProcessEvent(event);
    }

    std::unique_ptr<eKDFrameToTransmitDialog> dialog;
};

eKDFrameEntry defaultEntry()
{
    eKDFrameEntry e;
    e.id = 0x500;
    e.length = 8;
    return e;
}

} // namespace

TEST_F(FrameDialogTest, OpensWithTheEntrysValues)
{
    eKDFrameEntry e = defaultEntry();
    e.id = 0x20000123;
    e.length = 3;
    e.data[0] = 0xAB;
    e.cyclic = 0;
    e.comment = "note";
    open(e);
    EXPECT_EQ(dialog->GetTitle(), "Edit transmit CAN frame");
    EXPECT_EQ(idField()->GetValue(), "00000123");
    EXPECT_TRUE(extended()->GetValue());
    EXPECT_EQ(data(0)->GetValue(), "AB");
    EXPECT_EQ(data(7)->GetValue(), "00");
    EXPECT_EQ(lengthSpin()->GetValue(), 3);
    EXPECT_TRUE(control<wxRadioButton>(1013)->GetValue());
    EXPECT_FALSE(control<wxSpinCtrl>(1011)->IsEnabled());  // manual greys frequency and pause
    EXPECT_FALSE(control<wxCheckBox>(1012)->IsEnabled());
    EXPECT_EQ(control<wxTextCtrl>(1016)->GetValue(), "note");
    eTestEnv::saveScreenshot(dialog.get(), "frame_to_transmit_dialog");
    chooseRadio(1010);
    EXPECT_TRUE(control<wxSpinCtrl>(1011)->IsEnabled());

    e.id = 0x12;
    TearDown();
    open(e);
    EXPECT_EQ(idField()->GetValue(), "012");
    EXPECT_FALSE(extended()->GetValue());
}

TEST_F(FrameDialogTest, TypedIdentifierTicksExtended)
{
    struct Case {
        const char* typed;
        bool extended;
    } cases[] = {{"7FF", false}, {"800", true}, {"7FF1", true}, {"1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        open(defaultEntry());
        typeInto(idField(), c.typed);
        EXPECT_EQ(idField()->GetValue(), c.typed);
        EXPECT_EQ(extended()->GetValue(), c.extended);
        TearDown();
    }
}

TEST_F(FrameDialogTest, ExtendedBoxRewritesTheIdentifier)
{
    open(defaultEntry());
    typeInto(idField(), "12345678");
    ASSERT_EQ(idField()->GetValue(), "12345678");
    EXPECT_TRUE(extended()->GetValue());
    toggle(extended(), false);
    EXPECT_EQ(idField()->GetValue(), "678");
    toggle(extended(), true);
    EXPECT_EQ(idField()->GetValue(), "00000678");
}

TEST_F(FrameDialogTest, FieldsTakeHexDigitsOnly)
{
    open(defaultEntry());
    typeInto(idField(), "1g-z A.b");
    EXPECT_EQ(idField()->GetValue(), "1Ab");
    typeInto(data(0), "x9");
    EXPECT_EQ(data(0)->GetValue().Left(1), "9");
    // Pasted text passes no key filter.
    idField()->SetFocus();
    idField()->ChangeValue("");
    idField()->WriteText("q1w2e");
    EXPECT_EQ(idField()->GetValue(), "12e");

    // Ctrl+A selects the field's text.
    idField()->ChangeValue("7AB");
    idField()->SetFocus();
    idField()->SetInsertionPointEnd();
    eTestEnv::pumpEvents(30);
    wxUIActionSimulator sim;
    sim.Char('a', wxMOD_CONTROL);
    eTestEnv::pumpEvents(80);
    long from = -1, to = -1;
    idField()->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 3);
    EXPECT_EQ(idField()->GetValue(), "7AB");
}

TEST_F(FrameDialogTest, LengthAndRemoteShowTheDataFields)
{
    eKDFrameEntry e = defaultEntry();
    for (int i = 0; i < 8; ++i)
        e.data[i] = uint8_t(0x10 + i);
    open(e);
    setLength(3);
    eTestEnv::pumpEvents(30);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(data(i)->IsShown(), i < 3) << i;
    toggle(remote(), true);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(data(i)->IsShown()) << i;
    int shownNumbers = 0;
    bool dataLabelShown = true;
    for (wxWindow* child : dialog->GetChildren()) {
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (!text)
            continue;
        if (text->GetLabel() == "&Data: (hex)")
            dataLabelShown = text->IsShown();
        if (text->GetLabel().length() == 1 && text->IsShown())
            ++shownNumbers;
    }
    EXPECT_FALSE(dataLabelShown);
    EXPECT_EQ(shownNumbers, 0);
    toggle(remote(), false);
    click(wxID_OK);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    const eKDFrameEntry& out = dialog->getEntry();
    EXPECT_EQ(out.length, 3);
    EXPECT_EQ(out.data[5], 0x15);  // hidden bytes keep their values
    EXPECT_EQ(out.remote, 0);
}

TEST_F(FrameDialogTest, FocusMovesOnAfterTwoDigits)
{
    open(defaultEntry());
    typeInto(data(0), "3C");
    EXPECT_EQ(wxWindow::FindFocus(), data(1));
    setLength(2);
    typeInto(data(1), "4D");
    EXPECT_EQ(wxWindow::FindFocus(), control<wxRadioButton>(1010));
    chooseRadio(1013);
    typeInto(data(1), "5E");
    EXPECT_EQ(wxWindow::FindFocus(), control<wxRadioButton>(1013));
    // A half-typed field shows its stored byte again when the focus moves.
    typeInto(data(0), "7");
    control<wxTextCtrl>(1016)->SetFocus();
    eTestEnv::pumpEvents(50);
    EXPECT_EQ(data(0)->GetValue(), "07");
    click(wxID_OK);
    EXPECT_EQ(dialog->getEntry().data[0], 0x07);
    EXPECT_EQ(dialog->getEntry().data[1], 0x5E);
    EXPECT_EQ(dialog->getEntry().cyclic, 0);
    EXPECT_EQ(dialog->getEntry().enabled, 1);
}

TEST_F(FrameDialogTest, OkAndCancel)
{
    struct Case {
        bool cyclic, paused;
        int enabled;
    } cases[] = {{true, true, 0}, {true, false, 1}, {false, true, 1}, {false, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cyclic << c.paused);
        eKDFrameEntry e = defaultEntry();
        e.count = 77;
        e.slot = 9;
        e.period = 1234;
        e.selected = 1;
        e.tick = 3;
        open(e);
        chooseRadio(c.cyclic ? 1010 : 1013);
        control<wxCheckBox>(1012)->SetValue(c.paused);
        control<wxSpinCtrl>(1011)->SetValue(5);
        control<wxTextCtrl>(1016)->ChangeValue("c");
        testPrompt().pushModal([&](wxDialog& shown) {
            click(wxID_OK);
            return shown.GetReturnCode();
        });
        EXPECT_EQ(thePrompt().showModal(*dialog, eKDFrameToTransmitDialog::promptName), 5100);
        const eKDFrameEntry& out = dialog->getEntry();
        EXPECT_EQ(out.enabled, c.enabled);
        EXPECT_EQ(out.cyclic, c.cyclic);
        EXPECT_EQ(out.paused, c.paused);
        EXPECT_EQ(out.frequency, 5);
        EXPECT_EQ(out.comment, "c");
        EXPECT_EQ(out.id, 0x500u);
        EXPECT_EQ(out.count, 77u);
        EXPECT_EQ(out.slot, 9);
        EXPECT_EQ(out.period, 1234u);
        EXPECT_EQ(out.selected, 1);
        EXPECT_EQ(out.tick, 3);
        TearDown();
    }
    eKDFrameEntry e = defaultEntry();
    open(e);
    typeInto(idField(), "123");
    click(wxID_CANCEL);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
}

TEST(FrameListCells, StatisticsAndTransmitTexts)
{
    eKDFrameEntry e;
    e.id = 0x12;
    e.length = 8;
    for (int i = 0; i < 8; ++i)
        e.data[i] = uint8_t(i + 1);
    e.count = 1000;
    e.received = 1;
    EXPECT_EQ(frameEntryCellText(e, 0, false), "");
    EXPECT_EQ(frameEntryCellText(e, 1, false), "012h");
    EXPECT_EQ(frameEntryCellText(e, 2, false), "8");
    EXPECT_EQ(frameEntryCellText(e, 3, false), "01 02 03 04  05 06 07 08");
    EXPECT_EQ(frameEntryCellText(e, 5, false), "1000");
    EXPECT_EQ(frameEntryCellText(e, 6, false), "");
    EXPECT_EQ(frameEntryCellText(e, 7, false), "");
    e.received = 0;
    EXPECT_EQ(frameEntryCellText(e, 6, false), "Tx");
    e.id = 0x38FF1234;
    EXPECT_EQ(frameEntryCellText(e, 1, false), "18FF1234h");
    e.remote = 1;
    EXPECT_EQ(frameEntryCellText(e, 3, false), "RTR");
    e.remote = 0;
    e.length = 3;
    EXPECT_EQ(frameEntryCellText(e, 3, false), "01 02 03");
    e.length = 0;
    EXPECT_EQ(frameEntryCellText(e, 3, false), "");
    e.length = 15;  // a length code above 8 shows 8 bytes
    EXPECT_EQ(frameEntryCellText(e, 3, false), "01 02 03 04  05 06 07 08");
    EXPECT_EQ(frameEntryCellText(e, 2, false), "15");

    struct Rate {
        uint64_t period;
        const char* text;
    } rates[] = {{500, "> 1000 Hz"},      {1000, "1000.0 Hz"}, {100000, "10.0 Hz"},
                 {1000000, "1.0 Hz"},     {2000000, "< 1 Hz"}, {0, ""},
                 {333333, "3.0 Hz"}};
    for (const Rate& r : rates) {
        e.period = r.period;
        EXPECT_EQ(frameEntryCellText(e, 4, false), r.text) << r.period;
    }

    e.comment = "my comment";
    e.cyclic = 1;
    e.frequency = 5;
    e.paused = 0;
    EXPECT_EQ(frameEntryCellText(e, 4, true), "5 Hz [X]");
    e.paused = 1;
    EXPECT_EQ(frameEntryCellText(e, 4, true), wxString(L"5 Hz [\u200A ]"));
    e.cyclic = 0;
    EXPECT_EQ(frameEntryCellText(e, 4, true), "Manual");
    EXPECT_EQ(frameEntryCellText(e, 6, true), "my comment");
}

namespace {

class FrameListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "lists", wxDefaultPosition, wxSize(600, 400));
        list = new eKDHistogramListCtrl(&entries, false, frame, wxID_ANY, wxDefaultPosition, wxSize(560, 360),
                                        wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL);
        setupFrameListColumns(list);
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        eTestEnv::pumpEvents(20);
    }
    void fill(size_t n)
    {
        entries.clear();
        for (size_t i = 0; i < n; ++i) {
            eKDFrameEntry e;
            e.id = uint32_t(i);
            e.length = 1;
            e.data[0] = uint8_t(i);
            e.count = uint32_t(i + 1);
            e.received = 1;
            e.enabled = i % 2;
            entries.push_back(e);
        }
        list->SetItemCount(long(entries.size()));
    }
    uint64_t cellsForRepaint()
    {
        eTestEnv::pumpEvents(100);
        const uint64_t before = list->cellsBuilt();
        list->Refresh();
        list->Update();
        eTestEnv::pumpEvents(100);
        return list->cellsBuilt() - before;
    }

    std::vector<eKDFrameEntry> entries;
    wxFrame* frame = nullptr;
    eKDHistogramListCtrl* list = nullptr;
};

} // namespace

TEST_F(FrameListTest, ColumnsRowsAndGreyRows)
{
    ASSERT_EQ(list->GetColumnCount(), 7);
    const char* headers[] = {"", "ID", "DLC", "Bytes", "Freq", "Count", "Tx"};
    for (int i = 0; i < 7; ++i) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(i, column);
        EXPECT_EQ(column.GetText(), headers[i]);
    }
    // The design's 70 px, or what an extended identifier needs in this font.
    EXPECT_GE(list->GetColumnWidth(1), 70);
    EXPECT_GT(list->GetColumnWidth(1), list->GetTextExtent("18FF1234h").x);
    // The same for eight data bytes.
    EXPECT_GE(list->GetColumnWidth(3), 170);
    EXPECT_GT(list->GetColumnWidth(3), list->GetTextExtent("DB BD 0D D0  BB DD 8B 80").x + 8);
    fill(3);
    EXPECT_EQ(list->GetItemText(2, 1), "002h");
    EXPECT_EQ(list->GetItemText(2, 5), "3");
    // Rows with enabled 0 are grey, the others in normal colours.
    wxListItem row;
    row.SetId(0);
    row.SetMask(wxLIST_MASK_TEXT);
    EXPECT_EQ(list->GetItemTextColour(0), wxColour(160, 160, 160));
    EXPECT_NE(list->GetItemTextColour(1), wxColour(160, 160, 160));
    eTestEnv::pumpEvents(100);
    eTestEnv::saveScreenshot(frame, "frame_statistics_list");

    auto* transmit = new eKDHistogramListCtrl(&entries, true, frame, wxID_ANY);
    setupFrameListColumns(transmit);
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    transmit->GetColumn(6, column);
    EXPECT_EQ(column.GetText(), "Comment");
}

TEST_F(FrameListTest, ManyRowsCostNoMoreThanFew)
{
    fill(10000);
    list->EnsureVisible(9999);
    eTestEnv::pumpEvents(100);
    EXPECT_EQ(list->GetItemText(9999, 1), "70Fh");
    EXPECT_EQ(list->GetItemText(9999, 5), "10000");
    EXPECT_GE(list->GetTopItem() + list->GetCountPerPage(), 9999);
    const uint64_t many = cellsForRepaint();
    fill(100);
    list->EnsureVisible(99);
    const uint64_t few = cellsForRepaint();
    EXPECT_GT(few, 0u);
    EXPECT_LE(many, few);
}
