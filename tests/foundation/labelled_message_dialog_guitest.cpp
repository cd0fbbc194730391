// The message box with its own button labels, as the real prompt service shows it.
#include "foundation/labelled_message_dialog.h"
#include "foundation/prompt.h"

#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <functional>

namespace {

wxArrayString labels(std::initializer_list<const char*> texts)
{
    wxArrayString a;
    for (const char* t : texts)
        a.Add(t);
    return a;
}

// Runs action on the modal box the real prompt shows, once it is up.
class eWhenShown : public wxTimer {
public:
    explicit eWhenShown(std::function<void(eLabelledMessageDialog&)> action) : action(std::move(action))
    {
        // Ticks repeat every 20 ms, since the box may not be up at the first one. The timer has to
        // be started before the prompt is opened, as that call blocks.
        Start(20);
    }
    void Notify() override
    {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* box = dynamic_cast<eLabelledMessageDialog*>(w);
            if (box && box->IsModal()) {
                // Stopped before the action, which may close the box or run events; a further tick
                // could run it twice.
                Stop();
                action(*box);
                // Leaves the loop at once, as the action may have changed the window list being
                // walked.
                return;
            }
        }
    }

private:
    std::function<void(eLabelledMessageDialog&)> action;
};

void click(wxButton* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    // ProcessEvent runs the handler before it returns, so neither the mouse nor the event queue is
    // involved.
    button->GetEventHandler()->ProcessEvent(event);
}

} // namespace

TEST(LabelledMessageDialog, buttonsInOrderWithTheirLabelsAndTheChosenDefault)
{
    struct eCase {
        const char* name;
        long style;
        wxArrayString labels;
        // 0 names no default; the first row and the test below then expect the first button.
        int defaultButton;
        std::vector<wxString> shown;
        std::vector<int> ids;
        size_t defaultIndex;
        // The button that Escape stands for: Cancel where there is one, else No, else the lone OK.
        int escapeId;
    };
    const eCase cases[] = {
        {"OK alone", wxOK, labels({"Continue"}), 0, {"Continue"}, {wxID_OK}, 0, wxID_OK},
        {"OK and Cancel, Cancel default", wxOK | wxCANCEL | wxICON_WARNING, labels({"Change anyway", "Cancel"}),
         wxCANCEL, {"Change anyway", "Cancel"}, {wxID_OK, wxID_CANCEL}, 1, wxID_CANCEL},
        {"Yes and No", wxYES_NO, labels({"Download", "Skip"}), wxYES, {"Download", "Skip"}, {wxID_YES, wxID_NO}, 0,
         wxID_NO},
        {"three, No default", wxYES_NO | wxCANCEL, labels({"Save", "Discard", "Back"}), wxNO,
         {"Save", "Discard", "Back"}, {wxID_YES, wxID_NO, wxID_CANCEL}, 1, wxID_CANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eLabelledMessageDialog box(nullptr, "Question?", "Caption", c.style, c.labels, c.defaultButton);
        EXPECT_EQ(box.GetTitle(), "Caption");
        EXPECT_EQ(box.messageLabel()->GetLabel(), "Question?");
        ASSERT_EQ(box.buttons().size(), c.shown.size());
        for (size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(box.buttons()[i]->GetLabel(), c.shown[i]);
            EXPECT_EQ(box.buttons()[i]->GetId(), c.ids[i]);
        }
        EXPECT_EQ(box.defaultButton(), box.buttons()[c.defaultIndex]);
        EXPECT_EQ(box.GetEscapeId(), c.escapeId);
    }
}

TEST(LabelledMessageDialog, anEmptyLabelKeepsTheStockOne)
{
    eLabelledMessageDialog box(nullptr, "Failed.", "Caption", wxOK | wxCANCEL, labels({"Retry"}), 0);
    ASSERT_EQ(box.buttons().size(), 2u);
    EXPECT_EQ(box.buttons()[0]->GetLabel(), "Retry");
    // GetLabelText drops the mnemonic marks that a stock label may carry, which GetLabel would
    // keep.
    EXPECT_EQ(box.buttons()[1]->GetLabelText(), "Cancel");
    EXPECT_EQ(box.defaultButton(), box.buttons()[0]);
}

TEST(LabelledMessageDialog, theRealPromptAnswersWithTheClickedButton)
{
    struct eCase {
        long style;
        size_t clicked;  // SIZE_MAX: the box is closed
        // The answer is a style flag such as wxNO, not a button id such as wxID_NO.
        int answer;
    };
    const eCase cases[] = {
        {wxYES_NO, 1, wxNO},
        {wxYES_NO, 0, wxYES},
        {wxOK | wxCANCEL, 0, wxOK},
        {wxOK | wxCANCEL, SIZE_MAX, wxCANCEL},
        {wxYES_NO, SIZE_MAX, wxNO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.clicked);
        // Stays empty if the action never ran, so the check on it also proves that the real box
        // was shown.
        wxString seen;
        eWhenShown when([&](eLabelledMessageDialog& box) {
            seen = box.buttons()[0]->GetLabel();
            if (c.clicked == SIZE_MAX)
                box.Close();
            else
                click(box.buttons()[c.clicked]);
        });
        // Blocks until the box closes; the timer fires inside its modal loop. A box closed without
        // a click answers Cancel, or No when there is no Cancel.
        const int answer = defaultPrompt().labelledMessage("test", "Really?", "Caption", c.style,
                                                           labels({"First", "Second"}), 0, nullptr);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(seen, "First");
    }
}
