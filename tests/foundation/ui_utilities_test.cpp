#include "foundation/ui_utilities.h"

#include "support/scripted_prompt.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

namespace {

// A scripted prompt that also notes the prompts-enabled flag while its box is open.
class FlagWatchingPrompt : public eScriptedPrompt {
public:
    int messageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent) override
    {
        flagDuringBox = promptsEnabledFlag();
        return eScriptedPrompt::messageBox(message, caption, style, parent);
    }
    bool flagDuringBox = true;
};

bool registeredFlag = true;
int setterCalls = 0;

} // namespace

TEST(MessageBox, CaptionStyleAndAnswer)
{
    testPrompt().pushButton(wxNO);
    EXPECT_EQ(showMessageBox("Delete it?", wxYES_NO | wxICON_QUESTION), wxNO);
    ePromptRecord r = testPrompt().last();
    EXPECT_EQ(r.kind, "message");
    EXPECT_EQ(r.caption, "Zentravol Kestrel Desk");
    EXPECT_EQ(r.message, "Delete it?");
    EXPECT_EQ(r.style, wxYES_NO | wxICON_QUESTION);
    EXPECT_EQ(showMessageBox("Done", wxOK | wxCENTRE), wxOK);
    EXPECT_EQ(testPrompt().last().message, "Done");
}

TEST(MessageBox, PromptsFlagClearedDuringTheBoxAndRestored)
{
    FlagWatchingPrompt prompt;
    installPrompt(&prompt);
    for (bool before : {true, false}) {
        SCOPED_TRACE(before);
        setPromptsEnabledFlag(before);
        prompt.flagDuringBox = true;
        showMessageBox("x", wxOK);
        EXPECT_FALSE(prompt.flagDuringBox);
        EXPECT_EQ(promptsEnabledFlag(), before);
    }
    installPrompt(&testPrompt());
    setPromptsEnabledFlag(true);
}

TEST(MessageBox, RegisteredFlagOfTheCommunicationObjectIsUsed)
{
    registerPromptsEnabledFlag([] { return registeredFlag; },
                               [](bool v) {
                                   registeredFlag = v;
                                   ++setterCalls;
                               });
    registeredFlag = true;
    setterCalls = 0;
    showMessageBox("x", wxOK);
    EXPECT_EQ(testPrompt().last().message, "x");
    EXPECT_TRUE(registeredFlag);
    EXPECT_EQ(setterCalls, 2);
    registerPromptsEnabledFlag(nullptr, nullptr);
}
