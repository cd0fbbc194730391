// Element bytes of analog inputs, CAN message objects, CAN inputs, keypads with their buttons
// and CAN exports as projects and device images give them: any type, width, shift, bit count
// and index. Every text, range, frame identifier, conflict and lookup of the five kinds runs
// over them; identifier texts keep their form, ranges their 16-bit bounds, lookups their
// element counts, and nothing reads past the arrays.
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/analog_input_adapter.h"
#include "model/projectitems/canbus_export_adapter.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "model/projectitems/canbus_keyboard_adapter.h"
#include "model/projectitems/canbus_mob_adapter.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"
#include "support/structure_field.h"

#include <wx/init.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// Builds structure arrays for five element kinds and the keypad buttons once, then takes each
// input as raw element bytes followed by up to 16 query bytes. The rows from kinds become
// structures and variables in define, which lays them out and creates the adapters. Each input
// overwrites the variables area of the shared image; the adapters are then queried, and counts,
// indices, text lengths and ranges outside their bounds trap.
struct eFieldRow {
    const char* id;
    int32_t type;
};
// One array: list is the prefix of its variable ids, count its number of elements, and fields the
// members that follow the name and groupId which define puts first.
struct eKindRows {
    const char* list;
    int count;
    std::vector<eFieldRow> fields;
};

// The position of a row matters: define uses it as the structure index of that row's variables.
std::vector<eKindRows> kinds()
{
    std::vector<eFieldRow> exportFields = {{"canbusID", varTypeU32},     {"canifChannel", varTypeU8},
                                           {"dlc", varTypeU8},           {"frequency", varTypeU8},
                                           {"triggerChannel", varTypeU16}, {"triggerEdge", varTypeU8}};
    std::vector<eFieldRow> buttonFields = {{"image", varTypeU8},      {"buttonType", varTypeU8},
                                           {"firstState", varTypeU8}, {"lastState", varTypeU8},
                                           {"defaultState", varTypeU8}};
    static const char* const numbered[] = {"0", "1", "2", "3", "4", "5", "6", "7"};
    // Field rows keep bare pointers into these strings, so the strings are static and outlive the
    // returned rows.
    static std::vector<std::string> ids;
    // Growing the vector would move the strings and leave earlier c_str pointers dangling. The
    // loop adds 8 * 3 + 4 * 2 = 32 strings, so 64 places are enough.
    ids.reserve(64);
    for (int n = 0; n < 8; n++) {
        for (const char* prefix : {"channel", "format", "multiplier"}) {
            ids.push_back(std::string(prefix) + numbered[n]);
            // The prefix's first letter picks the type: channel is u16, format u8 and multiplier
            // s8.
            exportFields.push_back({ids.back().c_str(), prefix[0] == 'c' ? varTypeU16 : prefix[0] == 'f' ? varTypeU8
                                                                                                            : varTypeS8});
        }
        // Buttons have only four numbered pairs, color0 to color3 and setChannel0 to setChannel3,
        // while exports run to 7.
        if (n < 4) {
            ids.push_back(std::string("color") + numbered[n]);
            buttonFields.push_back({ids.back().c_str(), varTypeU8});
            ids.push_back(std::string("setChannel") + numbered[n]);
            buttonFields.push_back({ids.back().c_str(), varTypeU16});
        }
    }
    return {
        {"analogInputs",
         4,
         {{"quantity", varTypeU8}, {"unit", varTypeU8}, {"decimalPlaces", varTypeU8}, {"inputPin", varTypeU8},
          {"type", varTypeU8}, {"pullupdn", varTypeU8}, {"voltage1", varTypeU16}, {"value1", varTypeS16},
          {"voltage2", varTypeU16}, {"value2", varTypeS16}, {"time1", varTypeU16}, {"time2", varTypeU16}}},
        {"canbusMobs",
         8,
         {{"canbusID", varTypeU32}, {"canifChannel", varTypeU8}, {"width", varTypeU8}, {"type", varTypeU8},
          {"timeout", varTypeU16}, {"isExpanded", varTypeU8}, {"muxStartValue", varTypeU16}, {"muxEndian", varTypeU8},
          {"muxBitCount", varTypeU8}, {"muxBitPosition", varTypeU8}}},
        {"canbusInputs",
         8,
         {{"quantity", varTypeU8}, {"unit", varTypeU8}, {"decimalPlaces", varTypeU8}, {"mobIndex", varTypeU8},
          {"mobOffset", varTypeU8}, {"byteOffset", varTypeU8}, {"bitPosition", varTypeU8}, {"bitCount", varTypeU8},
          {"dataEndian", varTypeU8}, {"dataFormat", varTypeU8}, {"multiplier", varTypeS16}, {"divider", varTypeS16},
          {"offset", varTypeS16}, {"timeoutValue", varTypeS16}, {"defaultValue", varTypeS16},
          {"holdPrevious", varTypeU8}, {"overrideChannel", varTypeU16}}},
        {"canbusKeyboards",
         2,
         {{"keyboardSize", varTypeU16}, {"canbusID", varTypeU16}, {"canifChannel", varTypeU8},
          {"showOpenCeremony", varTypeU8}, {"exportEnabled", varTypeU8}}},
        {"canbusKeyboardsButtons", 24, buttonFields},
        {"canbusExports", 4, exportFields},
    };
}

// The five kinds' arrays, each element a structure of its own kind, at version 84.
void define()
{
    eMemoryMap& m = g_memoryMap;
    // The reset comes first because the variables below name their structures by row number, which
    // is right only when the first row lands at index 0.
    m.resetDefinitions(84);
    const std::vector<eKindRows> rows = kinds();
    for (const eKindRows& k : rows) {
        eEntryStructure s;
        s.name = wxString("e") + k.list;
        s.fields.add(structureField("name", varTypeString32, 0));
        s.fields.add(structureField("groupId", varTypeU8, 255));
        for (const eFieldRow& f : k.fields)
            s.fields.add(structureField(f.id, f.type, 0));
        m.structures.add(s);
    }
    eMemoryMapScope scope;
    scope.name = "functions";
    // The scope is half open, from the count before the loop to the count after it. The rows add 4
    // + 8 + 8 + 2 + 24 + 4 = 50 variables.
    scope.first = m.variables.getCount();
    for (size_t k = 0; k < rows.size(); k++) {
        for (int i = 0; i < rows[k].count; i++) {
            eMemoryMapVarEntry v;
            v.id = wxString::Format("%s%i", rows[k].list, i);
            v.setType(varTypeStructure);
            v.structure = int32_t(k);
            v.typeName = m.structures[int32_t(k)].name;
            v.base = m.working().bytes;
            // Only the first element carries the array's length: canbusMobs0 has 8, canbusMobs1 to
            // canbusMobs7 have 0.
            v.arrayCount = i == 0 ? uint16_t(rows[k].count) : 0;
            m.addVariable(v);
        }
    }
    scope.end = m.variables.getCount();
    m.scopes.add(scope);
    // The layout needs the complete list of variables, and the default image and the adapters
    // build on that layout, so these steps stay in this order.
    m.layoutVariables();
    m.buildDefaultImage(false);
    g_adapterManager.createAdapters();
}

// The cast is unchecked: k must be the index at which an adapter of type T is registered.
template <class T> T& kind(int k) { return *static_cast<T*>(g_adapterManager.adapters[k]); }

// Bit 29 decides the expected length and the bits above it have no say: 0x20000001 must give ten
// characters, 0x123 five.
void checkId(uint32_t id)
{
    const size_t n = formatCanId(id).length();
    if (n != ((id & (1u << 29)) ? 10u : 5u))
        __builtin_trap();
}

// Reads four bytes, highest first: 12 34 56 78 in hexadecimal give 0x12345678. Widening before the
// shift keeps a high first byte out of the sign bit of int.
uint32_t word(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static eSilentPrompt silent;
    // Muting and the silent prompt come before define, which runs once; later inputs change only
    // the version number and the variables area.
    static bool ready = (setTraceMuted(true), installPrompt(&silent), define(), true);
    (void)ready;
    eMemoryMap& m = g_memoryMap;
    const size_t used = size_t(m.variablesUsed);
    // The element bytes, then the question: a bus, identifier, width, type and multiplexer.
    constexpr size_t question = 16;
    // The longest input is one flag byte, the used variable bytes and the 16 question bytes.
    if (size < 1 || size > used + question + 1)
        return 0;
    // Only the version number switches; the layout and the adapters stay as define made them at
    // 84.
    m.definitionVersion = (data[0] & 1) ? 79 : 84;
    uint8_t* bytes = m.working().variables();
    // Elements the input does not reach get fixed bytes instead of those left by the previous
    // input, so a result depends on its own input alone.
    std::memset(bytes, 0xFF, used);
    const size_t elementBytes = std::min(size - 1, used);
    std::memcpy(bytes, data + 1, elementBytes);
    // Stays all zero unless the input runs past the element bytes, so short inputs still ask a
    // defined question.
    uint8_t q[question] = {};
    if (size > 1 + used)
        std::memcpy(q, data + 1 + used, std::min(question, size - 1 - used));

    auto& analog = kind<eAnalogInputAdapter>(analogInputKind);
    auto& mobs = kind<eCanbusMobAdapter>(mobKind);
    auto& inputs = kind<eCanbusInputAdapter>(canInputKind);
    auto& keypads = kind<eCanbusKeyboardAdapter>(keypadKind);
    auto& exports = kind<eCanbusExportAdapter>(canExportKind);
    // One buffer of elementChannelLimit flags serves all five kinds; marks accumulate and are not
    // read back.
    std::vector<uint8_t> flags(elementChannelLimit);

    // The casts to the base class give the braced list a single element type, without which the
    // loop would not compile.
    for (eCustomAdapter* a : {static_cast<eCustomAdapter*>(&analog), static_cast<eCustomAdapter*>(&mobs),
                              static_cast<eCustomAdapter*>(&inputs), static_cast<eCustomAdapter*>(&keypads),
                              static_cast<eCustomAdapter*>(&exports)}) {
        // The element bytes are arbitrary, yet the count taken from an adapter must fit its
        // capacity, since the loops below index by it.
        if (a->getCount() > a->capacity)
            __builtin_trap();
        for (uint32_t i = 0; i < a->getCount(); i++) {
            (void)a->getName(int32_t(i));
            (void)a->getFormulaText(int32_t(i));
            (void)a->getDetailsText(int32_t(i));
            eChannelRange range;
            (void)a->getItemRange(range, int32_t(i));
            a->updateChannelInfo(int32_t(i));
            a->markOwnedChannels(int32_t(i), flags.data());
        }
    }
    for (uint32_t i = 0; i < analog.getCount(); i++) {
        // The stored byte can be anything from 0 to 255, but the adapter must answer with 0 to 3.
        const int32_t places = analog.getDecimalPlaces(int32_t(i));
        if (places < 0 || places > 3)
            __builtin_trap();
        (void)analog.getValueRange(int32_t(i));
    }
    // 255 is accepted as the answer for no match; any other answer must be below the element
    // count.
    if (analog.findByInputPin(q[0]) != 255 && analog.findByInputPin(q[0]) >= int32_t(analog.getCount()))
        __builtin_trap();

    // The question bytes are shared out as q[1] to q[4] identifier, q[5] bus, q[7] width, q[8]
    // type and q[10] to q[14] multiplexer, whose start value has its high byte first.
    const eCanbusMuxSettings mux{uint16_t(q[10] << 8 | q[11]), q[12], q[13], q[14]};
    const uint32_t id = word(q + 1);
    // The signed cast turns q[6] into -128 to 127, so the element to leave out may also be
    // negative or past the end. The answer is -1 or a valid index.
    const int32_t conflict = mobs.findConflictingMessageObject(q[5], int8_t(q[6]), id, q[7], q[8], mux);
    if (conflict < -1 || conflict >= int32_t(mobs.getCount()))
        __builtin_trap();
    for (uint32_t i = 0; i < mobs.getCount(); i++) {
        const uint32_t base = mobs.getCanbusId(int32_t(i));
        checkId(base);
        // Small offsets, a full byte and the largest 32-bit value are tried; a type that is not a
        // range must ignore them and return its base identifier.
        for (uint32_t r : {0u, 1u, 7u, 255u, 0xFFFFFFFFu}) {
            const uint32_t frame = mobs.getFrameId(int32_t(i), r);
            if (!isMobRangeType(mobs.getType(int32_t(i))) && frame != base)
                __builtin_trap();
            checkId(frame);
        }
        const eCanbusMuxSettings own = mobs.getMuxSettings(int32_t(i));
        // Asks again with the element's own settings. Passing its index must keep it from being
        // reported as in conflict with itself.
        const int32_t c = mobs.findConflictingMessageObject(uint8_t(mobs.getCanifChannel(int32_t(i))), int32_t(i),
                                                            base, mobs.getWidth(int32_t(i)), mobs.getType(int32_t(i)),
                                                            own);
        if (c == int32_t(i) || c >= int32_t(mobs.getCount()))
            __builtin_trap();
    }
    (void)mobs.countOnBus(q[5], -1);
    (void)g_adapterManager.checkMessageObjectsFit(q[9]);
    eCanbusMobSettings settings;
    makeMobSettings(settings, id, q[5], q[7], q[8], q[9], mux);
    if (mobs.findMessageObject(settings) >= int32_t(mobs.getCount()))
        __builtin_trap();

    for (uint32_t i = 0; i < inputs.getCount(); i++) {
        // Multiplier, divider and offset are raw input, so the computed range must be held to
        // -32768 to 32767 whatever they are.
        const eChannelRange r = inputs.getValueRange(int32_t(i));
        if (r.minimum < -32768 || r.maximum > 32767)
            __builtin_trap();
    }
    if (inputs.findInput("c", uint16_t(q[2] << 8 | q[3]), q[4]) >= int32_t(inputs.getCount()))
        __builtin_trap();

    for (uint32_t k = 0; k < keypads.getCount(); k++) {
        // keyboardSize can hold any 16-bit value, but only two button counts may come out of it.
        const uint32_t n = keypads.getButtonCount(int32_t(k));
        if (n != g_buttonsPerKeypad && n != 20)
            __builtin_trap();
        (void)keypads.getNamedButtonsMask(int32_t(k));
        // Members run from -1 up to and including keypadButtonMembers, and the button index
        // reaches 31, past the end of a 20-button keypad.
        for (int member = -1; member <= keypadButtonMembers; member++)
            (void)keypads.getButtonMember(int32_t(k), int32_t(q[0] % 32), member);
    }
    // The shift binds tighter than the or, giving 0 to 1023: q[1] = 0x10 and q[2] = 0x07 make
    // 0x310, which is 784.
    eChannelRange range;
    (void)keypads.getChannelRange(range, q[1] | (q[2] & 3) << 8);
    (void)keypads.makeUniqueButtonName("b");

    // Export identifiers must keep the same text form as those of message objects, though canbusID
    // here is four raw input bytes.
    for (uint32_t i = 0; i < exports.getCount(); i++) {
        checkId(exports.getCanbusId(int32_t(i)));
        (void)exports.getBusFrequencySum(uint8_t(exports.getCanifChannel(int32_t(i))), int32_t(i));
    }
    (void)getExportValueSize(int8_t(q[15]));
    return 0;
}
