#pragma once
// The CANX file: the program's own XML description of CAN message objects ("mob"), their
// frames ("frame") and the channels the frames carry. What the reader makes of each attribute,
// its defaults and the type codes it derives live here, shared by the import and the writers.
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "model/projectitems/canbus_mob_adapter.h"
#include "model/projectitems/canx_names.h"

#include <wx/string.h>

#include <cstdint>

class wxXmlNode;

// Longest name of a channel or element.
inline constexpr int canxMaxNameLength = 30;
inline constexpr uint32_t canxExtendedFlag = 0x20000000;
inline constexpr uint16_t canxNotSupported = 65535;
inline constexpr uint8_t canxUnknownType = 255;
// From this configuration version compound objects keep their multiplexer settings.
inline constexpr uint16_t canxMuxVersion = 80;

// Family and firmware facts the reader's decisions depend on, passed in.
struct eCanxFamily {
    uint16_t configurationVersion = 0;
    bool zdx = false;
};

struct eCanxMobTypeInfo {
    uint8_t type = 0;  // 0, 32, 33, 208, a fixed compound code, or canxUnknownType
    eCanbusMuxSettings mux;
    uint8_t shift = 0;
    uint16_t requiredVersion = 0;  // 0 none, canxNotSupported never
};

// The texts of "type", "compoundOffset", "compoundBitPosition", "compoundEndian" and "shift"
// of one "mob" (empty when missing).
eCanxMobTypeInfo parseCanxMobType(const wxString& type, const wxString& compoundOffset,
                                  const wxString& compoundBitPosition, const wxString& compoundEndian,
                                  const wxString& shift, const eCanxFamily& family);

struct eCanxChannelType {
    uint8_t dataFormat = 0;
    uint8_t dataEndian = 0;
    uint8_t bitCount = 8;  // the default when "bitCount" is missing
    bool known = false;
};
// Exact comparison; any other text reads as "u8".
eCanxChannelType parseCanxChannelType(const wxString& text);
// The type text a CAN input's format and byte order are written as, and its natural size.
wxString canxChannelTypeText(uint8_t dataFormat, uint8_t dataEndian);
uint32_t canxNaturalBits(uint8_t dataFormat);

// "canbusID" is hexadecimal without prefix; an extended identifier keeps 29 bits and gets the
// flag, a standard one keeps 11.
uint32_t parseCanxIdentifier(const wxString& canbusId, bool extended);
// "width": a frame count, default 1.
int parseCanxWidth(const wxString& width);
// The decimals a channel's divider stands for: 1000 gives 3, 100 gives 2, 10 gives 1, 1 gives
// 0, any other otherwise.
uint8_t canxDecimalsOfDivider(float divider, uint8_t otherwise);
// Any value outside 0..3, negative ones included, is 3.
uint8_t clampCanxDecimals(int decimals);

// One "mob" as both passes of the import read it.
struct eCanxMob {
    wxString name;
    uint32_t identifier = 0;  // masked, with the extended flag
    int width = 1;            // frames as written
    eCanxMobTypeInfo type;
    wxString optimizedType;
};
eCanxMob readCanxMob(const wxXmlNode* mob, const eCanxFamily& family);

// One channel element of a frame, converted; name and the texts as they stand.
struct eCanxChannel {
    wxString name;
    wxString typeText;
    wxString unit;
    wxString overrideName;
    wxString details;
    int min = -32768;
    int max = 32767;
    eCanbusInputSettings settings;  // format, layout and scaling; no quantity nor override yet
};
eCanxChannel readCanxChannel(const wxXmlNode* channel);

// The project's adapter of a kind as T, null when the loaded definition lacks the kind.
template <class T> T* presentAdapter(int kind)
{
    if (g_adapterManager.adapters.getCount() <= kind)
        return nullptr;
    auto* a = dynamic_cast<T*>(g_adapterManager.adapters[kind]);
    return a && a->present ? a : nullptr;
}

// Children of node with the name, in file order (every element child when name is empty).
template <class F> void forEachCanxChild(const wxXmlNode* node, const char* name, F&& f);

#include <wx/xml/xml.h>

template <class F> void forEachCanxChild(const wxXmlNode* node, const char* name, F&& f)
{
    for (const wxXmlNode* c = node ? node->GetChildren() : nullptr; c; c = c->GetNext()) {
        if (c->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (name && *name && c->GetName() != name)
            continue;
        f(c);
    }
}
