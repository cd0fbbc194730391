#pragma once
// The program's help: one book, KestrelDesk.htb in the data folder, opened at topics named
// after the windows that ask. GUI thread only.
#include <wx/string.h>

#include <memory>

class wxHtmlHelpController;

class eChmHelp {
public:
    eChmHelp();
    virtual ~eChmHelp();

    eChmHelp(const eChmHelp&) = delete;
    eChmHelp& operator=(const eChmHelp&) = delete;

    // Opens the help at the topic (after normalizeTopic). The book is looked for on the first
    // call only. False when the book is missing or the topic is not in it.
    bool showTopic(const wxString& topicText);

    // Closes the help window.
    virtual void OnQuit();

    // Window title to topic name: "Help" becomes "Welcome", then "Edit ", "New ", "Other - "
    // and "Emulator - " are removed (case-sensitive, also inside words).
    static wxString normalizeTopic(const wxString& topicText, bool welcomeOnly = false);
    // The page of a topic id in camel case ("graphLog": "graph_log.html"); empty for a text
    // that is no such id (spaces, signs, a capital first letter).
    static wxString pageOfTopicId(const wxString& id);

    // The topic last asked for, after renaming.
    const wxString& lastTopic() const { return topic; }
    // The controller showing the book; null until the book was attached.
    wxHtmlHelpController* controllerForTests() const { return controller.get(); }

private:
    std::unique_ptr<wxHtmlHelpController> controller;
    wxString topic;
    bool initialised = false;
    bool bookAttached = false;
};

extern eChmHelp theHelp;

// The program-wide way to open a help topic.
void showHelpTopic(const wxString& topicText);
