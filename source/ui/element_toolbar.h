#pragma once
// The strip at the top of every element dialog: "Open parameters" and "Save parameters" load
// and store the element's settings as a small XML file (a parameters file), "Help" opens the
// topic of the element kind. The file work itself is headless (parametersFile below).
#include "model/memorymap/variable_rows.h"
#include "foundation/array.h"

#include <wx/event.h>
#include <wx/string.h>

#include <cstdint>
#include <map>
#include <vector>

class wxToolBar;
class wxWindow;
class wxXmlDocument;
class wxXmlNode;
class eCustomAdapter;
class eEntryStructure;
class eMemoryMapEntry;
class eSelectChannelController;

// What the strip needs of an element dialog.
class eIElementDialog {
public:
    virtual ~eIElementDialog() = default;
    // False when the dialog's values do not do; the dialog has shown its own message.
    virtual bool validate() = 0;
    // Shows the element's values again (fromBackup: the copy taken when the dialog opened).
    virtual void loadElement(bool fromBackup) = 0;
    // A refused file put the controls back as they were, after a reload of the element: what
    // the dialog derives from them (previews, bindings, ranges) follows them again.
    virtual void controlsRestored() {}
};

class eIToolBarXmlSerializer {
public:
    virtual ~eIToolBarXmlSerializer() = default;
    virtual void writeParameters(wxXmlNode* root) = 0;
    virtual bool readParameters(wxXmlNode* root) = 0;
};

class eIToolBarOpenFileBrowser {
public:
    virtual ~eIToolBarOpenFileBrowser() = default;
    // The chosen existing file; empty when the user cancels.
    virtual wxString browseForFile(wxWindow* parent, const wxString& folder, const wxString& defaultFile,
                                   const wxString& extension) = 0;
};

constexpr int toolOpenParameters = 8227;
constexpr int toolSaveParameters = 8228;

namespace parametersFile {

// Files larger than this are refused before they are parsed (nesting and token lengths are
// bounded by the guarded XML loader).
constexpr size_t maxFileBytes = 4u << 20;

// ".kvqe" followed by the name prefix up to its first "_" ("a_input": ".kvqea").
wxString extensionFor(const wxString& namePrefix);
// One "variable" node per field of the structure (its bases' fields not included), from the
// element's bytes at displacement.
void writeFields(wxXmlNode* root, const eEntryStructure& structure, int32_t displacement);
// A channel value of the file and the selector bound to its field, for after the reload.
struct eChannelText {
    eSelectChannelController* selector = nullptr;
    wxString value;
};
// Takes the values of the root's children into the element: by "id" and "value" only; unknown
// ids, "groupId" and values that do not parse are skipped. Channel values go to the last of
// the selectors bound to the field, into channelTexts; without one they change nothing.
void readFields(wxXmlNode* root, eEntryStructure& structure, int32_t displacement,
                const eArray<eSelectChannelController*>& selectors, std::vector<eChannelText>& channelTexts);
// The values of the root's children that the element's rows would not take ("line %d: ..."),
// checked as readFields reads them: numbers against their field's limits, list and type, then
// fields whose limit is another field against that one's new value (or the element's, at
// displacement). The numbers that do go into given by field id, when asked for.
std::vector<wxString> fieldProblems(wxXmlNode* root, const eEntryStructure& structure, int32_t displacement,
                                    std::map<wxString, eGivenValue>* given = nullptr);
// Reads the file into doc through the size and nesting bounds; false for a file that is
// missing, too large, too deep or not XML.
bool load(const wxString& path, wxXmlDocument& doc);
// The document with an indentation of 2, through a temporary file: a failed save keeps the
// old file.
bool save(const wxXmlDocument& doc, const wxString& path);

} // namespace parametersFile

class eToolBarHelper : public wxEvtHandler, public eIToolBarXmlSerializer, public eIToolBarOpenFileBrowser {
public:
    eToolBarHelper();
    ~eToolBarHelper() override;

    void createToolBar(eIElementDialog* elementDialog, eIToolBarXmlSerializer* serializer, wxWindow* dialog,
                       eCustomAdapter* adapter, int32_t elementIndex, bool fit);
    void createOwnToolBar(eIElementDialog* elementDialog, wxWindow* dialog, eCustomAdapter* adapter,
                          int32_t elementIndex, bool fit);
    void createHelpToolBar(wxWindow* dialog, eCustomAdapter* adapter, int32_t elementIndex, bool fit);
    void connectToolEvents(wxWindow* window);
    void addChannelController(eSelectChannelController* controller);
    void setElement(eCustomAdapter* newAdapter, int32_t newIndex);
    // Below the per-user folder, with "/" between parts ("TEMPLATES/USER/").
    void setSaveFolder(const wxString& folder) { saveFolder = folder; }
    // The current device's folder: where files are proposed when no save folder is set.
    void setDeviceFolder(const wxString& folder) { deviceFolder = folder; }

    void loadParameters();
    void saveParameters();

    void writeParameters(wxXmlNode* root) override;
    bool readParameters(wxXmlNode* root) override;
    wxString browseForFile(wxWindow* parent, const wxString& folder, const wxString& defaultFile,
                           const wxString& extension) override;

    void onToolClicked(wxCommandEvent& event);
    void onCharHook(wxKeyEvent& event);
    void onCtrlEnter(wxKeyEvent& event);

    wxToolBar* toolBar = nullptr;
    wxString saveFolder;
    wxString helpTopic;
    eCustomAdapter* adapter = nullptr;
    int32_t elementIndex = 0;
    wxWindow* dialog = nullptr;
    eArray<eSelectChannelController*> channelControllers;
    eIToolBarXmlSerializer* serializer = nullptr;
    eIElementDialog* elementDialog = nullptr;
    eIToolBarOpenFileBrowser* fileBrowser = nullptr;
    wxString deviceFolder;

private:
    static wxToolBar* insertToolBarRow(wxWindow* dialog);
    wxString extension() const;
};

// The main frame's "-dev" switch as the frame reports it; the dialog export key asks it.
extern bool uiFrameDeveloperMode;
