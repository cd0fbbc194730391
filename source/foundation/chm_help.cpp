#include "foundation/chm_help.h"

#include "foundation/build_settings.h"
#include "foundation/trace.h"
#include "platform/folders.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>

namespace {

const wxString helpBookName = "KestrelDesk.htb";

wxHtmlHelpController* volatile abandonedController = nullptr;

void ensureZipHandler()
{
    static bool added = false;
    if (!added) {
        wxFileSystem::AddHandler(new wxZipFSHandler);
        added = true;
    }
}

} // namespace

eChmHelp theHelp;

eChmHelp::eChmHelp() = default;

eChmHelp::~eChmHelp()
{
    // When the toolkit ended while the help window was open, that window is gone and the
    // controller must not touch it: it is left alone (still reachable) for the process end.
    if (controller && controller->GetFrame() && !wxAppConsole::GetInstance())
        abandonedController = controller.release();
}

void eChmHelp::OnQuit()
{
    if (controller)
        controller->Quit();
}

wxString eChmHelp::normalizeTopic(const wxString& topicText, bool welcomeOnly)
{
    if (welcomeOnly)
        return "Welcome";
    wxString t = topicText;
    t.Replace("Help", "Welcome");
    t.Replace("Edit ", "");
    t.Replace("New ", "");
    t.Replace("Other - ", "");
    t.Replace("Emulator - ", "");
    return t;
}

wxString eChmHelp::pageOfTopicId(const wxString& id)
{
    wxString page;
    for (const wxUniChar c : id) {
        if (c >= 'A' && c <= 'Z') {
            page << '_' << wxUniChar(c.GetValue() - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            page << c;
        } else {
            return wxString();  // a title, not an id
        }
    }
    return page.empty() || page[0] == '_' ? wxString() : page + ".html";
}

bool eChmHelp::showTopic(const wxString& topicText)
{
    if (!initialised) {
        // Once per run, whether or not the book is there.
        initialised = true;
        const wxString path = eFolders::join(eFolders::dataFolder(), helpBookName);
        if (!wxFileName::FileExists(path)) {
            tracePrintf("help book %s not found\n", path.utf8_str().data());
        } else {
            ensureZipHandler();
            controller = std::make_unique<wxHtmlHelpController>();
            wxLogNull quiet;  // a broken book is traced, not shown in a log window
            bookAttached = controller->AddBook(wxFileName(path));
            if (!bookAttached)
                tracePrintf("help book %s could not be read\n", path.utf8_str().data());
        }
    }

    topic = normalizeTopic(topicText, revisionBuild != 0);
    if (!bookAttached)
        return false;
    // Panes ask by an id ("graphLog") that the book shows under its title: the id's page.
    const wxString idPage = pageOfTopicId(topic);
    const bool shown = controller->DisplaySection(topic) || (!idPage.empty() && controller->DisplaySection(idPage));
    if (!shown)
        tracePrintf("help topic \"%s\" not found\n", topic.utf8_str().data());
    return shown;
}

void showHelpTopic(const wxString& topicText)
{
    theHelp.showTopic(topicText);
}
