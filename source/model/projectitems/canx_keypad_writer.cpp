/*
 * Builds an XML tree in memory from the keypad and saves it in one go. The keypad type selects the
 * slot layout, each slot picks a button by index, and each button that is in use becomes a channel
 * under the single frame. The document owns the root and, through it, every attached node, so
 * nothing is deleted by hand.
 */
#include "model/projectitems/canx_keypad_writer.h"
#include "model/projectitems/canx_names.h"

#include "model/projectitems/keypad_types.h"
#include "foundation/trace.h"

#include <wx/log.h>
#include <wx/xml/xml.h>

namespace {
void addAttribute(wxXmlNode* node, const wxString& name, const wxString& value) { node->AddAttribute(name, value); }

// Children go to the end, in the order they are written.
void append(wxXmlNode* parent, wxXmlNode*& last, wxXmlNode* child)
{
    // Keeping the tail avoids a walk over the siblings. The first call sets the parent's child
    // list, so last must start as null on a parent without children.
    if (last)
        last->SetNext(child);
    else
        parent->SetChildren(child);
    child->SetParent(parent);
    last = child;
}

wxXmlNode* buttonChannel(const eCanxKeypadButton& button, int byteOffset, int bitCount, int bitPosition)
{
    // A button with neither name nor type counts as unused; the caller must expect null and leave
    // its slot out.
    if (button.name.empty() && button.type == 0)
        return nullptr;
    auto* channel = new wxXmlNode(wxXML_ELEMENT_NODE, "channel");
    addAttribute(channel, "id", button.name);
    addAttribute(channel, "type", "u8");
    addAttribute(channel, "byteOffset", wxString::Format("%i", byteOffset));
    addAttribute(channel, "bitCount", wxString::Format("%i", bitCount));
    addAttribute(channel, "bitPosition", wxString::Format("%i", bitPosition));
    addAttribute(channel, "min", wxString::Format("%i", button.firstState));
    addAttribute(channel, "max", wxString::Format("%i", button.lastState));
    return channel;
}
} // namespace

bool writeCanxKeypadFile(const eCanxKeypad& keypad, const wxString& path)
{
    tracePrintf("saveCANXFile begin\n");
    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, canxRootName);
    document.SetRoot(root);
    auto* mob = new wxXmlNode(wxXML_ELEMENT_NODE, "mob");
    addAttribute(mob, "id", keypad.name);
    // Written as bare hexadecimal digits: 0x1A0 becomes "1A0". The bus on the next line counts
    // from 1 in the file, from 0 in memory.
    addAttribute(mob, "canbusID", wxString::Format("%X", unsigned(keypad.exportCanbusId)));
    addAttribute(mob, "canbusIF", wxString::Format("%i", keypad.exportBus + 1));
    root->AddChild(mob);
    auto* frame = new wxXmlNode(wxXML_ELEMENT_NODE, "frame");
    addAttribute(frame, "frequency", wxString::Format("%i", keypad.exportFrequency));
    addAttribute(frame, "id", "keyboard");
    mob->AddChild(frame);
    wxXmlNode* last = nullptr;
    for (const keypad::eStateSlot& slot : keypad::stateFrameLayout(keypad.type)) {
        // The layout depends on the type alone, so it may name buttons the list does not hold.
        if (slot.button < 0 || size_t(slot.button) >= keypad.buttons.size())
            continue;
        if (wxXmlNode* channel = buttonChannel(keypad.buttons[size_t(slot.button)], slot.byteOffset, 4, slot.bitPosition))
            append(frame, last, channel);
    }
    bool saved = false;
    {
        // Silences wxWidgets' own log messages for the duration of the save only; the caller
        // learns of a failure from the result.
        wxLogNull quiet;
        saved = document.Save(path, 2);
    }
    tracePrintf("saveCANXFile end\n");
    return saved;
}
