// The page editor pane's value operations: what the property grid shows of the selection
// (the first node's value, and whether every node agrees) and its writes into every node.
#include "full/dashboardpanes/page_editor_pane.h"

#include "model/dashboard/control_label.h"
#include "model/dashboard/dashboard_control_node.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/memory_map_entry.h"
#include "model/memorymap/record_rows.h"
#include "model/memorymap/var_type.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "foundation/string_functions.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Bounds the walk up the base structures in setIntValue, so it ends even if a chain were to loop.
constexpr int chainLimit = 32;
}

// Gives the displacement at which a memory map entry finds this node's value: the page element for
// the page node, the image offset of the record for a control. Without pages a control gets 0.
int32_t eDashboardPageDialog::displacementOf(const eDashboardControlNode* node) const
{
    if (node == &editor->pageNode)
        return editor->pageElement;
    return editor->pages ? editor->pages->imageOffset(node->offset) : 0;
}

// Finds a variable-length field inside a control's record. The fixed part of type.size bytes is
// followed by the fields in order, and their lengths stand as single bytes from lengthOffset on.
// With a size of 20 and lengths 3, 5 and 2, field 2 starts at 20 + 3 + 5 = 28 and has 2 bytes. On
// failure data stays null and length 0, which callers may test instead of the result.
bool eDashboardPageDialog::variableBytes(const eDashboardControlNode* node, const eMemoryMapEntry* variable,
                                         const uint8_t*& data, int32_t& length) const
{
    data = nullptr;
    length = 0;
    eDashboardPageAdapter* pages = editor->pages;
    if (!pages || node == &editor->pageNode || !variable)
        return false;
    const int32_t t = pages->getControlType(node->offset);
    if (t < 0 || size_t(t) >= pages->controlTypes.size())
        return false;
    const eControlType& type = pages->controlTypes[size_t(t)];
    const int32_t v = variable->stringvIndex;
    if (v >= type.variableCount)
        return false;
    const int32_t size = pages->getControlSize(node->offset);
    // The whole length table must lie within the record before any of it is read. The sum is made
    // in 64 bits so that it cannot overflow.
    if (int64_t(type.lengthOffset) + type.variableCount > size)
        return false;
    const uint8_t* record = pages->area() + node->offset;
    int64_t at = type.size;
    for (int k = 0; k < v; k++)
        at += record[type.lengthOffset + k];
    const int32_t n = record[type.lengthOffset + v];
    // The table may claim more bytes than the record has; such a field is refused rather than read
    // into the next record.
    if (at + n > size)
        return false;
    // Points into the page data itself, not to a copy, so it must be used before the records
    // change.
    data = record + at;
    length = n;
    return true;
}

void eDashboardPageDialog::beforeChange(eMemoryMapEntry*) { editor->beforeValueChange(); }

void eDashboardPageDialog::afterChange(eMemoryMapEntry* variable)
{
    if (variable)
        editor->afterValueChange(*variable);
}

// The page node keeps its text in an ordinary entry, while controls keep theirs in a
// variable-length field. A control whose field cannot be found counts as having an empty text, so
// it differs from one with a text. An empty selection gives an empty text and true.
bool eDashboardPageDialog::getStringVValue(wxString& text, eMemoryMapEntry* variable)
{
    text.clear();
    bool same = true;
    bool first = true;
    for (const eDashboardControlNode* n : editor->selection) {
        wxString t;
        if (n == &editor->pageNode) {
            t = variable->getValueString(editor->pageElement);
        } else {
            const uint8_t* data = nullptr;
            int32_t length = 0;
            if (variableBytes(n, variable, data, length))
                t = stringFromBytes(reinterpret_cast<const char*>(data), size_t(length));
        }
        if (first)
            text = t;
        else if (t != text)
            same = false;
        first = false;
    }
    return same;
}

// Returns the first node's text and whether all others match it. Comparing with the first is
// enough: if none differs from it, none differ among themselves.
bool eDashboardPageDialog::getTextValue(wxString& text, eMemoryMapEntry* variable)
{
    text.clear();
    bool same = true;
    for (size_t k = 0; k < editor->selection.size(); k++) {
        const wxString t = variable->getValueString(displacementOf(editor->selection[k]));
        if (k == 0)
            text = t;
        else if (t != text)
            same = false;
    }
    return same;
}

bool eDashboardPageDialog::getIntValue(int32_t& value, eMemoryMapEntry* variable)
{
    value = 0;
    bool same = true;
    for (size_t k = 0; k < editor->selection.size(); k++) {
        const int32_t v = variable->getRaw(displacementOf(editor->selection[k]));
        if (k == 0)
            value = v;
        else if (v != value)
            same = false;
    }
    return same;
}

bool eDashboardPageDialog::getRealValue(float& value, eMemoryMapEntry* variable)
{
    value = 0;
    bool same = true;
    for (size_t k = 0; k < editor->selection.size(); k++) {
        // Narrowed to float before comparing, so values that differ only beyond float precision
        // count as equal.
        const float v = float(variable->getValue(displacementOf(editor->selection[k])));
        if (k == 0)
            value = v;
        else if (v != value)
            same = false;
    }
    return same;
}

bool eDashboardPageDialog::getColourValue(uint8_t colour[4], eMemoryMapEntry* variable)
{
    std::memset(colour, 0, 4);
    // A three-byte colour is copied and compared without a fourth byte; colour[3] then keeps the 0
    // set above.
    const int32_t bytes = variable->type == varTypeColor3 ? 3 : 4;
    bool same = true;
    for (size_t k = 0; k < editor->selection.size(); k++) {
        const uint8_t* c = variable->dataPointer(displacementOf(editor->selection[k]));
        if (k == 0)
            std::memcpy(colour, c, size_t(bytes));
        else if (std::memcmp(colour, c, size_t(bytes)) != 0)
            same = false;
    }
    return same;
}

bool eDashboardPageDialog::getGradientValue(eGradientKeys& gradient, eMemoryMapEntry* variable)
{
    gradient = eGradientKeys();
    bool same = true;
    bool first = true;
    for (const eDashboardControlNode* n : editor->selection) {
        const uint8_t* data = nullptr;
        int32_t length = 0;
        // The result can be ignored, because a failed lookup leaves data null and the next line
        // then takes an empty gradient.
        variableBytes(n, variable, data, length);
        const eGradientKeys keys = data ? unpackPairList(data, size_t(length)) : eGradientKeys();
        if (first) {
            gradient = keys;
        } else {
            // The counts are compared first, so the loop reads only keys that both gradients have.
            bool equal = keys.count == gradient.count;
            for (int k = 0; equal && k < keys.count; k++)
                equal = keys.keys[k].position == gradient.keys[k].position && keys.keys[k].colour == gradient.keys[k].colour;
            same = same && equal;
        }
        first = false;
    }
    return same;
}

void eDashboardPageDialog::setStringVValue(eMemoryMapEntry* variable, const wxString& text)
{
    // The page's own strings are written as ordinary entries at the page element; only controls go
    // through the resizable field.
    if (editor->pageShown) {
        variable->setString(text, editor->pageElement);
        return;
    }
    const std::string bytes = bytesFromString(text);
    // A field's length is held in one byte, so at most 255 bytes are passed on: a text of 300
    // bytes is cut to 255. The limit counts bytes, not characters.
    editor->setResizableField(variable->stringvIndex, reinterpret_cast<const uint8_t*>(bytes.data()),
                              int32_t(std::min<size_t>(bytes.size(), 255)));
}

void eDashboardPageDialog::setTextValue(eMemoryMapEntry* variable, const wxString& text)
{
    for (const eDashboardControlNode* n : editor->selection)
        variable->setString(text, displacementOf(n));
}

// Writes the value into every selected node. A control's posX or posY is changed by moving its
// subtree, and a new channel also lowers the decimal places that depend on it.
void eDashboardPageDialog::setIntValue(eMemoryMapEntry* variable, int32_t value)
{
    const bool position = !editor->pageShown && (variable->id == "posX" || variable->id == "posY");
    for (eDashboardControlNode* n : editor->selection) {
        const int32_t d = displacementOf(n);
        // The distance is worked out for each node on its own: setting posX to 130 moves a node at
        // 100 by 30 and one at 150 by -20. It is read inside the loop, so a node already carried
        // along by an earlier move gets only the rest.
        if (position && n != &editor->pageNode) {
            // A group's members follow it.
            const int32_t delta = value - variable->getRaw(d);
            editor->moveSubtree(n, variable->id == "posX" ? delta : 0, variable->id == "posY" ? delta : 0);
            continue;
        }
        variable->setRaw(value, d);
    }
    // The remaining pass is needed only when the value just written is a channel code.
    if (variable->type != varTypeChannel)
        return;
    // A decimal-places member bound to this channel stays within the channel's decimals.
    const int limit = channelDecimalPlaces(g_logMap.channel(channelOfCode(value)).getDivider());
    // Each node looks up its own structure, since the selection may mix control types. A node
    // whose type is out of range gets none and is skipped by the loop below.
    for (eDashboardControlNode* n : editor->selection) {
        const int32_t d = displacementOf(n);
        const eEntryStructure* s = nullptr;
        if (n == &editor->pageNode)
            s = editor->pages ? editor->pages->structure : nullptr;
        else if (editor->pages && n->type() >= 0 && size_t(n->type()) < editor->pages->controlTypes.size())
            s = editor->pages->controlTypes[size_t(n->type())].structure;
        int depth = 0;
        // Goes from the node's own structure up through its bases, as the bound member may be
        // declared in either. With a limit of 2, a member holding 3 becomes 2 and one holding 1
        // stays as it is.
        for (; s && depth < chainLimit; s = s->getBase(), depth++)
            for (eMemoryMapEntry& f : const_cast<eEntryStructure*>(s)->fields)
                if (f.maxdpChannelFieldEntry == variable && f.getRaw(d) > limit)
                    f.setRaw(limit, d);
    }
}

void eDashboardPageDialog::setRealValue(eMemoryMapEntry* variable, float value)
{
    for (const eDashboardControlNode* n : editor->selection)
        variable->setValue(value, displacementOf(n));
}

void eDashboardPageDialog::setColourValue(eMemoryMapEntry* variable, const uint8_t colour[4])
{
    // Writing four bytes into a three-byte colour would overwrite the byte that follows it in the
    // record.
    const int32_t bytes = variable->type == varTypeColor3 ? 3 : 4;
    for (const eDashboardControlNode* n : editor->selection)
        std::memcpy(variable->dataPointer(displacementOf(n)), colour, size_t(bytes));
}

void eDashboardPageDialog::setGradientValue(eMemoryMapEntry* variable, const eGradientKeys& gradient)
{
    uint8_t packed[maxGradientBytes];
    // Packs into the form that getGradientValue unpacks. The packed length varies with the
    // gradient, so it goes through the resizable field instead of being copied in place.
    const size_t n = packPairList(gradient, packed);
    editor->setResizableField(variable->stringvIndex, packed, int32_t(n));
}

int32_t eDashboardPageDialog::minimumIntValue(eMemoryMapEntry* variable)
{
    int32_t least = INT32_MAX;
    for (const eDashboardControlNode* n : editor->selection)
        least = std::min(least, variable->getRaw(displacementOf(n)));
    // Without a selection the start value INT32_MAX would come out, so 0 is returned instead.
    return editor->selection.empty() ? 0 : least;
}

// Takes the smallest number of decimals among the selected nodes' channels: with 0, 2 and 1 the
// result is 0. An empty selection gives 0.
int32_t eDashboardPageDialog::minimumChannelDecimals(eMemoryMapEntry* channelVariable)
{
    int32_t least = INT32_MAX;
    for (const eDashboardControlNode* n : editor->selection) {
        const int32_t code = channelVariable->getRaw(displacementOf(n));
        least = std::min<int32_t>(least, channelDecimalPlaces(g_logMap.channel(channelOfCode(code)).getDivider()));
    }
    return editor->selection.empty() ? 0 : least;
}

void eDashboardPageDialog::onTexturesChanged()
{
    // Relabels the controls that have a tree item; the page node is left out. The last argument is
    // true unless the type is marked as lacking its icon. A negative type turns into a huge
    // size_t, fails the range test and so counts as not marked.
    for (eDashboardControlNode* n : editor->preOrder())
        if (n != &editor->pageNode && n->treeItem)
            setItemText(n->treeItem, controlLabel(*editor->pages, n->offset, !(size_t(n->type()) < editor->iconMissing.size() && editor->iconMissing[size_t(n->type())])));
    // Comes after all labels are set, so the preview is updated once for the whole change.
    editor->updatePreview();
}
