#include "model/memorymap/memory_map.h"
#include "foundation/default_browser.h"
#include "foundation/process_exit.h"
#include "foundation/product.h"
#include "foundation/ui_utilities.h"
#include "support/prompt_records.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include <vector>

// The fatal paths show message dialogs: they run under a display.
namespace {
class MemoryMapFatal : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_memoryMap.variables.clear();
        g_memoryMap.scopes.clear();
    }
    void TearDown() override
    {
        g_memoryMap.variables.clear();
        g_memoryMap.scopes.clear();
        setProcessExitHandler({});
        installBrowserLauncher({});
        setPromptsEnabledFlag(true);
    }
    static void addVar(const wxString& id, int32_t offset)
    {
        eMemoryMapVarEntry v;
        v.id = id;
        v.setTypeName("u8");
        v.offset = offset;
        v.base = g_memoryMap.working().bytes;
        g_memoryMap.addVariable(v);
    }
    static void addScope(const wxString& name, int32_t first, int32_t end)
    {
        g_memoryMap.scopes.add(eMemoryMapScope{name, first, end});
    }
};

TEST_F(MemoryMapFatal, MissingCheckedVariableEndsTheProgram)
{
    addVar("a", 4);
    addScope("general", 0, 1);
    setProcessExitHandler([](int code) { throw eProcessExit{code}; });
    wxString shown;
    testPrompt().pushModal([&](wxDialog& d) {
        shown = static_cast<wxMessageDialog&>(d).GetMessage();
        return wxID_OK;
    });
    EXPECT_THROW(g_memoryMap.getVarChecked("general", "x"), eProcessExit);
    EXPECT_NE(shown.Find("getVarChecked(): variable 'x' not found in scope 'general'."), wxNOT_FOUND) << shown;
    testPrompt().pushModal([&](wxDialog& d) {
        shown = static_cast<wxMessageDialog&>(d).GetMessage();
        return wxID_OK;
    });
    EXPECT_THROW(g_memoryMap.getVarChecked("nowhere", "a"), eProcessExit);
    EXPECT_NE(shown.Find("getVarChecked(): scope 'nowhere' not found for variable 'a'."), wxNOT_FOUND) << shown;
    EXPECT_EQ(&g_memoryMap.getVarChecked("general", "a"), &g_memoryMap.variables[0]);
}

TEST_F(MemoryMapFatal, FatalConfigurationErrorOffersTheBrowserAndEnds)
{
    std::vector<wxString> opened;
    installBrowserLauncher([&](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    setProcessExitHandler([](int code) { throw eProcessExit{code}; });
    for (int button : {wxOK, wxCANCEL}) {
        opened.clear();
        ePromptRecord box;
        answerLabelledBox(button, box);
        try {
            g_memoryMap.fatalConfigurationError("Definition file missing.");
            ADD_FAILURE() << "returned";
        } catch (const eProcessExit& e) {
            EXPECT_EQ(uint8_t(e.code), 255);
        }
        EXPECT_EQ(box.kind, "labelled") << "through the prompt service";
        EXPECT_EQ(box.name, "launchBrowser");
        EXPECT_EQ(box.message, "Definition file missing.");
        EXPECT_EQ(box.caption, productTitle);
        EXPECT_TRUE(box.style & wxICON_ERROR);
        EXPECT_TRUE(box.style & wxCANCEL);
        wxArrayString labels;
        labels.Add("Launch browser");
        labels.Add("Quit");
        EXPECT_EQ(box.choices, labels);
        EXPECT_EQ(opened.size(), button == wxOK ? 1u : 0u);
        EXPECT_FALSE(promptsEnabledFlag());
        setPromptsEnabledFlag(true);
    }
}
} // namespace
