#include "ui/element_toolbar.h"

#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/variable_rows.h"
#include "model/projectitems/analog_input_adapter.h"
#include "model/projectitems/analog_input_values.h"
#include "model/projectitems/custom_adapter.h"
#include "foundation/atomic_file.h"
#include "foundation/chm_help.h"
#include "foundation/dialog_sizing.h"
#include "foundation/guarded_xml.h"
#include "foundation/string_functions.h"
#include "foundation/icon_registry.h"
#include "foundation/number_functions.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"
#include "foundation/window_diagnostics.h"
#include "platform/folders.h"
#include "ui/control_values.h"
#include "ui/select_channel_controller.h"

#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/toolbar.h>
#include <wx/xml/xml.h>

#include <cstring>
#include <string>

bool uiFrameDeveloperMode = false;

namespace parametersFile {

namespace {

bool isStringType(int32_t type) { return type >= varTypeString8 && type <= varTypeString64; }

} // namespace

wxString extensionFor(const wxString& namePrefix) { return ".kvqe" + namePrefix.BeforeFirst('_'); }

void writeFields(wxXmlNode* root, const eEntryStructure& structure, int32_t displacement)
{
    // Appended through a tail pointer, in definition order.
    wxXmlNode* last = root->GetChildren();
    while (last && last->GetNext())
        last = last->GetNext();
    for (const eMemoryMapEntry& field : structure.fields) {
        wxXmlNode* node = field.toXML(displacement);
        node->SetParent(root);
        if (last)
            last->SetNext(node);
        else
            root->SetChildren(node);
        last = node;
    }
}

void readFields(wxXmlNode* root, eEntryStructure& structure, int32_t displacement,
                const eArray<eSelectChannelController*>& selectors, std::vector<eChannelText>& channelTexts)
{
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString id = child->GetAttribute("id", "undefined variable name");
        if (id == "groupId")
            continue;
        eMemoryMapEntry* field = structure.findField(id);
        if (!field)
            continue;
        const wxString value = child->GetAttribute("value", wxString());
        const int32_t type = field->type;
        if (isStringType(type)) {
            field->setString(value, displacement);
        } else if (type == varTypeChannel) {
            eSelectChannelController* bound = nullptr;
            for (eSelectChannelController* selector : selectors)
                if (selector && selector->variable == field)
                    bound = selector;
            if (bound)
                channelTexts.push_back({bound, value});
            continue;
        } else if (type == varTypeName) {
            continue;
        } else if (type == varTypeColor3 || type == varTypeColor4) {
            // Two defaults tell a value that does not parse from one that equals a default.
            const bool opaque = type == varTypeColor3;
            const uint32_t a = parseHexColour(value, 0xFFFFFFFFu, opaque);
            const uint32_t b = parseHexColour(value, 0u, opaque);
            if (a != b)
                continue;
            field->setRaw(int32_t(a), displacement);
        } else {
            int parsed = 0;
            if (!parseInt(value, parsed))
                continue;
            field->setRaw(parsed, displacement);
        }
        field->dirty = 1;
    }
}

std::vector<wxString> fieldProblems(wxXmlNode* root, const eEntryStructure& structure, int32_t displacement,
                                    std::map<wxString, eGivenValue>* given)
{
    std::vector<wxString> problems;
    std::map<wxString, eGivenValue> numbers;
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString id = child->GetAttribute("id", "undefined variable name");
        if (id == "groupId")
            continue;
        const eMemoryMapEntry* field = structure.findField(id);
        if (!field)
            continue;
        // Channels come as names, colours as hexadecimal; a missing value is skipped, as ever.
        const int32_t type = field->type;
        const wxString value = child->GetAttribute("value", wxString());
        if (!isRawValueChecked(type) || type == varTypeChannel || value.empty())
            continue;
        long long number = 0;
        const wxString problem = value.ToLongLong(&number, 10)
                                     ? rawValueProblem(*field, number)
                                     : wxString::Format("%s '%s' is not a whole number", id, value);
        if (!problem.empty())
            problems.push_back(wxString::Format("line %d: ", child->GetLineNumber()) + problem);
        else
            numbers[field->id] = {number, child->GetLineNumber()};
    }
    for (const wxString& p : linkedLimitProblems(structure, displacement, numbers))
        problems.push_back(p);
    if (given)
        *given = std::move(numbers);
    return problems;
}

bool load(const wxString& path, wxXmlDocument& doc)
{
    wxFFile file;
    {
        wxLogNull quiet;
        if (!wxFileName::FileExists(path) || !file.Open(path, "rb"))
            return false;
    }
    const wxFileOffset length = file.Length();
    if (length < 0 || uint64_t(length) > maxFileBytes)
        return false;
    std::string bytes(size_t(length), '\0');
    if (length > 0 && file.Read(bytes.data(), bytes.size()) != bytes.size())
        return false;
    // A parameters file never declares a document type (no entities to expand).
    if (bytes.find("<!DOCTYPE") != std::string::npos)
        return false;
    return loadGuardedXml(doc, bytes.data(), bytes.size());
}

bool save(const wxXmlDocument& doc, const wxString& path)
{
    wxMemoryOutputStream out;
    if (!doc.Save(out, 2))
        return false;
    const wxStreamBuffer* buffer = out.GetOutputStreamBuffer();
    return saveFileAtomically(path, buffer->GetBufferStart(), size_t(out.GetSize())) == eSaveResult::ok;
}

} // namespace parametersFile

namespace {

void showFileError(const wxString& message)
{
    thePrompt().messageBox(message, productTitle, wxOK | wxICON_ERROR, nullptr);
}

wxString wildcardFor(const wxString& extension)
{
    return "Parameters files (*" + extension + ")|*" + extension;
}

// An analog switch's thresholds as the file leaves them: the file's values, the element's for
// the rest; only when the file gives one of the three.
wxString switchThresholdProblem(const eCustomAdapter& adapter, int32_t displacement,
                                const std::map<wxString, eGivenValue>& given)
{
    int line = 0;
    auto value = [&](const char* id) -> int64_t {
        if (auto it = given.find(id); it != given.end()) {
            line = line ? line : it->second.line;
            return it->second.value;
        }
        const eMemoryMapEntry* f = adapter.structure->findField(id);
        return f ? f->getRaw(displacement) : 0;
    };
    const int64_t voltage2 = value("voltage2");
    const int64_t voltage1 = value("voltage1");
    const int64_t type = value("type");
    if (line == 0)
        return wxString();
    const wxString problem = analogThresholdProblem(type, voltage1, voltage2);
    return problem.empty() ? problem : wxString::Format("line %d: ", line) + problem;
}

// The element's fields of every level and their modified flags, as one load may change them.
struct eElementState {
    std::vector<uint8_t> image;
    std::vector<std::pair<eMemoryMapEntry*, uint8_t>> flags;
    void take(eEntryStructure* structure)
    {
        const eConfigImage& working = g_memoryMap.working();
        image.assign(working.bytes, working.bytes + sizeof working.bytes);
        int levels = 0;
        for (eEntryStructure* s = structure; s && levels < maxStructureDepth; s = s->getBase(), ++levels)
            for (eMemoryMapEntry& field : s->fields)
                flags.emplace_back(&field, field.dirty);
    }
    void restore() const
    {
        std::memcpy(g_memoryMap.working().bytes, image.data(), image.size());
        for (const auto& [field, dirty] : flags)
            field->dirty = dirty;
    }
};

} // namespace

eToolBarHelper::eToolBarHelper() : serializer(this), fileBrowser(this) {}

eToolBarHelper::~eToolBarHelper()
{
    if (dialog) {
        dialog->Unbind(wxEVT_MENU, &eToolBarHelper::onToolClicked, this);
        dialog->Unbind(wxEVT_CHAR_HOOK, &eToolBarHelper::onCharHook, this);
    }
}

wxToolBar* eToolBarHelper::insertToolBarRow(wxWindow* dialog)
{
    auto* row = new wxBoxSizer(wxVERTICAL);
    auto* bar = new wxToolBar(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT,
                              "toolbar");
    bar->Realize();
    row->Add(bar, 0, wxEXPAND, 0);
    row->Add(new wxStaticLine(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine"), 0,
             wxEXPAND | wxALL, 0);
    dialog->GetSizer()->Insert(0, row, 0, wxEXPAND, 0);
    return bar;
}

void eToolBarHelper::createToolBar(eIElementDialog* newElementDialog, eIToolBarXmlSerializer* newSerializer,
                                   wxWindow* newDialog, eCustomAdapter* newAdapter, int32_t newIndex, bool fit)
{
    toolBar = insertToolBarRow(newDialog);
    elementDialog = newElementDialog;
    serializer = newSerializer ? newSerializer : this;
    adapter = newAdapter;
    elementIndex = newIndex;
    dialog = newDialog;
    helpTopic = adapter ? adapter->displayName : wxString();
    dialog->Bind(wxEVT_MENU, &eToolBarHelper::onToolClicked, this);
    dialog->Bind(wxEVT_CHAR_HOOK, &eToolBarHelper::onCharHook, this);

    const struct {
        int id;
        const char* label;
        const char* icon;
    } tools[] = {{toolOpenParameters, "Open parameters", "open"}, {toolSaveParameters, "Save parameters", "save"}};
    for (const auto& t : tools)
        toolBar->AddTool(t.id, t.label, theIconRegistry.getBitmap(t.icon), t.label);
    toolBar->AddSeparator();
    toolBar->AddTool(wxID_HELP, "Help", theIconRegistry.getBitmap("help"), "Help");
    if (!elementDialog) {
        toolBar->EnableTool(toolOpenParameters, false);
        toolBar->EnableTool(toolSaveParameters, false);
    }
    toolBar->Realize();
    toolBar->SetSize(2048, 24);
    if (fit)
        layoutGeneratedDialog(dialog, true);
    else
        dialog->Layout();
}

void eToolBarHelper::createOwnToolBar(eIElementDialog* newElementDialog, wxWindow* newDialog, eCustomAdapter* newAdapter,
                                      int32_t newIndex, bool fit)
{
    createToolBar(newElementDialog, this, newDialog, newAdapter, newIndex, fit);
}

void eToolBarHelper::createHelpToolBar(wxWindow* newDialog, eCustomAdapter* newAdapter, int32_t newIndex, bool fit)
{
    createToolBar(nullptr, this, newDialog, newAdapter, newIndex, fit);
}

void eToolBarHelper::connectToolEvents(wxWindow* window)
{
    if (window)
        window->Bind(wxEVT_CHAR_HOOK, &eToolBarHelper::onCtrlEnter, this);
}

void eToolBarHelper::addChannelController(eSelectChannelController* controller) { channelControllers.add(controller); }

void eToolBarHelper::setElement(eCustomAdapter* newAdapter, int32_t newIndex)
{
    adapter = newAdapter;
    elementIndex = newIndex;
}

wxString eToolBarHelper::extension() const
{
    return parametersFile::extensionFor(adapter ? adapter->namePrefix : wxString());
}

void eToolBarHelper::onToolClicked(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case wxID_HELP:
        showHelpTopic(helpTopic);
        break;
    case toolOpenParameters:
        loadParameters();
        break;
    case toolSaveParameters:
        saveParameters();
        break;
    default:
        event.Skip();
        break;
    }
}

void eToolBarHelper::onCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_F1) {
        showHelpTopic(helpTopic);
        return;
    }
    if (key == 'K' && event.ControlDown() && event.ShiftDown()) {
        if (theMainFrame && uiFrameDeveloperMode)
            exportWindowToPng(theMainFrame, dialog);
        return;
    }
    event.Skip();
}

void eToolBarHelper::onCtrlEnter(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_RETURN && event.ControlDown() && dialog) {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog);
        dialog->GetEventHandler()->ProcessEvent(ok);
        return;
    }
    event.Skip();
}

wxString eToolBarHelper::browseForFile(wxWindow* parent, const wxString& folder, const wxString& defaultFile,
                                       const wxString& ext)
{
    return thePrompt().fileDialog("Open parameters", folder, defaultFile, wildcardFor(ext),
                                  wxFD_OPEN | wxFD_FILE_MUST_EXIST, parent);
}

void eToolBarHelper::loadParameters()
{
    if (!adapter || !fileBrowser)
        return;
    const wxString ext = extension();
    const wxString defaultFile = eFolders::join(deviceFolder, adapter->getName(elementIndex) + ext);
    const wxString path = fileBrowser->browseForFile(dialog, deviceFolder, defaultFile, ext);
    if (path.empty())
        return;
    wxXmlDocument doc;
    if (!parametersFile::load(path, doc)) {
        showFileError(wxString::Format("Failed to load xml file '%s'", wxFileName(path).GetFullName()));
        return;
    }
    wxXmlNode* root = doc.GetRoot();
    if (root->GetName() != "element") {
        showFileError("'element' node not found");
        return;
    }
    const wxString name = wxFileName(path).GetFullName();
    // Files name the structure of their element kind; one of another kind is not taken.
    const wxString kind = root->GetAttribute("type", wxString());
    if (adapter->structure && !kind.empty() && kind != adapter->structure->name) {
        showFileError(wxString::Format("File '%s' holds the parameters of a '%s' element, not of a '%s' one.", name, kind,
                                       adapter->structure->name));
        return;
    }
    if (adapter->structure) {
        const int32_t displacement = adapter->getElementData(elementIndex);
        std::map<wxString, eGivenValue> given;
        std::vector<wxString> problems = parametersFile::fieldProblems(root, *adapter->structure, displacement, &given);
        if (dynamic_cast<const eAnalogInputAdapter*>(adapter))
            if (const wxString p = switchThresholdProblem(*adapter, displacement, given); !p.empty())
                problems.push_back(p);
        if (!problems.empty()) {
            showFileError(wxString::Format("File '%s' was not loaded: %zu value%s do%s not fit the element.\n", name,
                                           problems.size(), problems.size() == 1 ? "" : "s",
                                           problems.size() == 1 ? "es" : "") +
                          problemListText(problems));
            return;
        }
    }
    // What the dialog's own check refuses is undone: the element as it was, flags and all, and
    // the dialog's controls with the edits not stored yet.
    eElementState element;
    element.take(adapter->structure);
    eControlValues controls;
    controls.take(dialog);
    // A serializer that refuses the file has said why and kept its dialog as it was.
    if (!serializer->readParameters(root)) {
        element.restore();
        return;
    }
    if (!elementDialog || elementDialog->validate())
        return;
    element.restore();
    elementDialog->loadElement(false);
    controls.restore();
    elementDialog->controlsRestored();
    showFileError(wxString::Format("File '%s' was not loaded: the dialog does not take its values.", name));
}

void eToolBarHelper::saveParameters()
{
    if (!adapter || !elementDialog || !elementDialog->validate())
        return;
    const wxString ext = extension();
    const wxString defaultFile = adapter->getName(elementIndex) + ext;
    const wxString folder = saveFolder.empty() ? deviceFolder : eFolders::join(eFolders::perUserFolder(), saveFolder);
    const wxString path = thePrompt().fileDialog("Save Parameters", folder, defaultFile, wildcardFor(ext),
                                                 wxFD_SAVE | wxFD_OVERWRITE_PROMPT, dialog);
    if (path.empty())
        return;
    wxXmlDocument doc;
    doc.SetVersion("1.0");
    doc.SetFileEncoding("UTF-8");
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "element");
    doc.SetRoot(root);
    g_memoryMap.writeVersionNode(root);
    root->AddAttribute("type", adapter->structure ? adapter->structure->name : wxString());
    serializer->writeParameters(root);
    if (!parametersFile::save(doc, path))
        showFileError(wxString::Format("Failed to save file '%s'", path));
}

void eToolBarHelper::writeParameters(wxXmlNode* root)
{
    if (adapter && adapter->structure)
        parametersFile::writeFields(root, *adapter->structure, adapter->getElementData(elementIndex));
}

bool eToolBarHelper::readParameters(wxXmlNode* root)
{
    std::vector<parametersFile::eChannelText> channelTexts;
    if (adapter && adapter->structure)
        parametersFile::readFields(root, *adapter->structure, adapter->getElementData(elementIndex),
                                   channelControllers, channelTexts);
    if (elementDialog)
        elementDialog->loadElement(false);
    for (const parametersFile::eChannelText& t : channelTexts)
        t.selector->setText(t.value);
    return true;
}
