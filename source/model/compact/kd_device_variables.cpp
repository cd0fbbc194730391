// Variable access of eKDDevice: typed reads and writes, defaults, arrays, copies by name.
#include "model/compact/kd_device.h"

#include "foundation/string_functions.h"
#include "foundation/trace.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

bool sameName(const eKDVariableEntry& a, const eKDVariableEntry& b)
{
    return strncasecmp(a.name, b.name, sizeof a.name) == 0;
}

const char* nameOf(const eKDVariableEntry& v, char (&buffer)[21])
{
    std::memcpy(buffer, v.name, 20);
    buffer[20] = 0;
    return buffer;
}

} // namespace

void eKDDevice::parseDescriptor(eKDDescriptor& parsed) const { parsed.parse(&header()); }

uint32_t eKDDevice::readImage(uint32_t start, int width) const
{
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
        const int shift = isLittleEndian() ? 8 * i : 8 * (width - 1 - i);
        value |= uint32_t(imageByte(start + uint32_t(i))) << shift;
    }
    return value;
}

void eKDDevice::writeImage(uint32_t start, int width, uint32_t value)
{
    for (int i = 0; i < width; ++i) {
        const int shift = isLittleEndian() ? 8 * i : 8 * (width - 1 - i);
        imageByte(start + uint32_t(i)) = uint8_t(value >> shift);
    }
}

int32_t eKDDevice::getVariableValue(const eKDVariableEntry& v, uint16_t base) const
{
    const uint32_t at = uint16_t(base + v.offset);
    switch (v.baseType()) {
    case kdTypeU8: return imageByte(at);
    case kdTypeS8: return int8_t(imageByte(at));
    case kdTypeU16: return int32_t(readImage(at, 2));
    case kdTypeS16: return int16_t(readImage(at, 2));
    case kdTypeU32:
    case kdTypeS32: return int32_t(readImage(at, 4));
    case kdTypeBool: return imageByte(at) ? 1 : 0;
    case kdTypeText: return 0;
    default: {
        char name[21];
        reportWarning("Plain type %i not supported for variable %s.", v.baseType(), nameOf(v, name));
        return 0;
    }
    }
}

std::pair<int32_t, int32_t> eKDDevice::getVariableLimits(const eKDVariableEntry& v) const
{
    const int32_t lo = v.minimum, hi = v.maximum;
    switch (v.type & 0xCF) {
    case kdTypeU8: return {uint8_t(lo), uint8_t(hi)};
    case kdTypeS8: return {int8_t(lo), int8_t(hi)};
    case kdTypeU16: return {uint16_t(lo), uint16_t(hi)};
    case kdTypeS16: return {int16_t(lo), int16_t(hi)};
    case kdTypeBool: return {0, 1};
    case kdTypeU32:
    case kdTypeS32: return {lo, hi};
    default: reportWarning("Plain type %i not supported.", v.type & 0xCF); return {0, 0};
    }
}

void eKDDevice::setVariableValue(const eKDVariableEntry& v, int32_t value, uint16_t base)
{
    const uint32_t at = uint16_t(base + v.offset);
    const uint8_t t = v.baseType();
    switch (t) {
    case kdTypeU8:
    case kdTypeS8:
    case kdTypeU16:
    case kdTypeS16:
    case kdTypeU32:
    case kdTypeS32: {
        uint32_t stored = uint32_t(value);
        if (!(v.type & kdTypeEnumBit)) {
            const auto [lo, hi] = getVariableLimits(v);
            if (t == kdTypeS8 || t == kdTypeS16 || t == kdTypeS32)
                stored = uint32_t(std::clamp(value, lo, std::max(lo, hi)));
            else
                stored = std::clamp(uint32_t(value), uint32_t(lo), std::max(uint32_t(lo), uint32_t(hi)));
        } else {
            static const int32_t range[4][2] = {{0, 255}, {-128, 127}, {0, 65535}, {-32768, 32767}};
            if (t <= kdTypeS16)
                stored = uint32_t(std::clamp(value, range[t][0], range[t][1]));
        }
        writeImage(at, kdPlainTypeWidth(t), stored);
        break;
    }
    case kdTypeBool: imageByte(at) = value ? 1 : 0; break;
    case kdTypeText:
        for (uint32_t i = 0; i < v.count; ++i)
            imageByte(at + i) = 0;
        break;
    default: reportWarning("Plain type %i not supported.", t); break;
    }
}

void eKDDevice::setVariableText(const eKDVariableEntry& v, const wxString& text, uint16_t base)
{
    const uint32_t at = uint16_t(base + v.offset);
    const std::string bytes = bytesFromString(text);
    for (uint32_t i = 0; i < v.count; ++i)
        imageByte(at + i) = i < bytes.size() ? uint8_t(bytes[i]) : 0;
}

void eKDDevice::setVariableRawByte(const eKDVariableEntry& v, int32_t value, uint16_t base)
{
    imageByte(uint16_t(base + v.offset)) = uint8_t(value);
}

void eKDDevice::setVariableU8(const eKDVariableEntry& v, uint8_t value, uint16_t base) { setVariableValue(v, value, base); }
void eKDDevice::setVariableS8(const eKDVariableEntry& v, int8_t value, uint16_t base) { setVariableValue(v, value, base); }
void eKDDevice::setVariableU16(const eKDVariableEntry& v, uint16_t value, uint16_t base) { setVariableValue(v, value, base); }
void eKDDevice::setVariableS16(const eKDVariableEntry& v, int16_t value, uint16_t base) { setVariableValue(v, value, base); }
void eKDDevice::setVariableU32(const eKDVariableEntry& v, uint32_t value, uint16_t base)
{
    setVariableValue(v, int32_t(value), base);
}
void eKDDevice::setVariableS32(const eKDVariableEntry& v, int32_t value, uint16_t base) { setVariableValue(v, value, base); }

wxString eKDDevice::readVariableText(const eKDVariableEntry& v, uint16_t base) const
{
    const uint32_t at = uint16_t(base + v.offset);
    std::string bytes;
    for (uint32_t i = 0; i < v.count; ++i) {
        const uint8_t b = imageByte(at + i);
        if (b == 0)
            break;
        bytes += char(b);
    }
    return stringFromBytes(bytes.data(), bytes.size());
}

eKDVariableValue eKDDevice::readVariableAsValue(const eKDVariableEntry& v, uint16_t base) const
{
    eKDVariableValue value;
    if (v.baseType() == kdTypeText && !v.isHeading()) {
        value.isText = true;
        value.text = readVariableText(v, base);
    } else {
        value.number = getVariableValue(v, base);
    }
    return value;
}

void eKDDevice::writeVariableValue(const eKDVariableEntry& v, const eKDVariableValue& value, uint16_t base)
{
    const bool textVariable = v.baseType() == kdTypeText;
    if (value.isText != textVariable)
        return;
    if (textVariable)
        setVariableText(v, value.text, base);
    else
        setVariableValue(v, value.number, base);
}

void eKDDevice::applyDefaults()
{
    eKDDescriptor parsed;
    parseDescriptor(parsed);
    applyDefaultsRange(parsed, parsed.firstTopLevelVariable, header().variableCount, 0);
}

void eKDDevice::applyDefaultsRange(const eKDDescriptor& parsed, unsigned first, unsigned end, uint16_t base)
{
    applyDefaultsRange(parsed, first, end, base, 0);
}

void eKDDevice::applyDefaultsRange(const eKDDescriptor& parsed, unsigned first, unsigned end, uint16_t base,
                                   int depth)
{
    end = std::min<unsigned>(end, parsed.header->variableCount);
    for (unsigned i = first; i < end; ++i) {
        const eKDVariableEntry& v = parsed.variables[i];
        if (!v.hasName() || v.isHeading())
            continue;
        if (v.isStruct() || v.isStructArray()) {
            // A checked descriptor has neither missing structs nor deep nesting; stay safe anyway.
            if (v.format >= parsed.structMemberRanges.size() || depth >= eKDDescriptor::maxStructNesting)
                continue;
            const auto& range = parsed.structMemberRanges[v.format];
            const uint16_t size = parsed.variableStructs[v.format].size;
            const unsigned elements = v.isStructArray() ? v.count : 1;
            for (unsigned e = 0; e < elements; ++e)
                applyDefaultsRange(parsed, range.firstMember, range.endMember, uint16_t(base + v.offset + e * size),
                                   depth + 1);
        } else {
            setVariableValue(v, v.defaultValue, base);
        }
    }
}

int eKDDevice::getArrayUsedCount(const eKDVariableEntry& used, const eKDVariableEntry& array, uint16_t base) const
{
    return std::clamp<int>(getVariableValue(used, base), 0, array.count);
}

bool eKDDevice::arrayLayout(const eKDDescriptor& parsed, const eKDVariableEntry& array, uint16_t base, uint32_t& start,
                            uint32_t& size) const
{
    if (!array.isStructArray() || array.format >= parsed.structMemberRanges.size())
        return false;
    start = uint32_t(base) + array.offset;
    size = parsed.variableStructs[array.format].size;
    return start + uint64_t(size) * array.count <= variableImage.size();
}

void eKDDevice::clearAndDefaultElement(const eKDDescriptor& parsed, const eKDVariableEntry& array, uint32_t start,
                                       uint32_t size, int index)
{
    std::memset(variableImage.data() + start + uint32_t(index) * size, 0, size);
    const auto& range = parsed.structMemberRanges[array.format];
    applyDefaultsRange(parsed, range.firstMember, range.endMember, uint16_t(start + uint32_t(index) * size), 1);
}

bool eKDDevice::appendArrayElement(const eKDDescriptor& parsed, const eKDVariableEntry& array,
                                   const eKDVariableEntry& used, uint16_t base)
{
    uint32_t start = 0, size = 0;
    const int count = getArrayUsedCount(used, array, base);
    if (!arrayLayout(parsed, array, base, start, size) || count >= array.count)
        return false;
    setVariableValue(used, count + 1, base);
    clearAndDefaultElement(parsed, array, start, size, count);
    return true;
}

bool eKDDevice::insertArrayElement(const eKDDescriptor& parsed, const eKDVariableEntry& array,
                                   const eKDVariableEntry& used, uint16_t base, int n, bool keepCopy)
{
    uint32_t start = 0, size = 0;
    const int count = getArrayUsedCount(used, array, base);
    if (!arrayLayout(parsed, array, base, start, size) || count >= array.count || n < 0 || n >= array.count)
        return false;
    setVariableValue(used, count + 1, base);
    uint8_t* first = variableImage.data() + start;
    std::memmove(first + (n + 1) * size, first + n * size, size_t(array.count - 1 - n) * size);
    if (!keepCopy)
        clearAndDefaultElement(parsed, array, start, size, n);
    return true;
}

bool eKDDevice::deleteArrayElement(const eKDDescriptor& parsed, const eKDVariableEntry& array,
                                   const eKDVariableEntry& used, uint16_t base, int n)
{
    uint32_t start = 0, size = 0;
    const int count = getArrayUsedCount(used, array, base);
    if (!arrayLayout(parsed, array, base, start, size) || count == 0 || n < 0 || n >= array.count)
        return false;
    setVariableValue(used, count - 1, base);
    uint8_t* first = variableImage.data() + start;
    std::memmove(first + n * size, first + (n + 1) * size, size_t(array.count - 1 - n) * size);
    clearAndDefaultElement(parsed, array, start, size, array.count - 1);
    return true;
}

bool eKDDevice::removeLastArrayElement(const eKDVariableEntry& array, const eKDVariableEntry& used, uint16_t base)
{
    const int count = getArrayUsedCount(used, array, base);
    if (count == 0)
        return false;
    setVariableValue(used, count - 1, base);
    return true;
}

bool eKDDevice::swapArrayElements(const eKDDescriptor& parsed, const eKDVariableEntry& array,
                                  const eKDVariableEntry& used, uint16_t base, int n)
{
    uint32_t start = 0, size = 0;
    if (!arrayLayout(parsed, array, base, start, size) || getArrayUsedCount(used, array, base) == 0 || n < 0 ||
        n + 1 >= array.count)
        return false;
    uint8_t* a = variableImage.data() + start + uint32_t(n) * size;
    std::swap_ranges(a, a + size, a + size);
    return true;
}

void eKDDevice::copyValuesByName(const eKDDevice& source)
{
    eKDDescriptor mine, theirs;
    parseDescriptor(mine);
    source.parseDescriptor(theirs);
    applyDefaultsRange(mine, mine.firstTopLevelVariable, header().variableCount, 0);

    const unsigned sourceCount = source.header().variableCount;
    auto isNamedHeading = [](const eKDVariableEntry& v) { return v.isHeading() && !v.isBlankName(); };
    auto nextNamedHeading = [&](unsigned from) {
        unsigned i = std::max<unsigned>(from, theirs.firstTopLevelVariable);
        while (i < sourceCount && !isNamedHeading(theirs.variables[i]))
            ++i;
        return i;
    };
    // The first section: from the table's start to the first named top-level heading; without
    // such a heading it is empty.
    unsigned sectionBegin = 0;
    unsigned sectionEnd = nextNamedHeading(theirs.firstTopLevelVariable);
    if (sectionEnd >= sourceCount)
        sectionEnd = 0;

    auto copyMembers = [&](const eKDVariableEntry& to, const eKDVariableEntry& from, uint16_t toBase,
                           uint16_t fromBase) {
        if (to.format >= mine.structMemberRanges.size() || from.format >= theirs.structMemberRanges.size())
            return;
        const auto& toRange = mine.structMemberRanges[to.format];
        const auto& fromRange = theirs.structMemberRanges[from.format];
        for (unsigned m = toRange.firstMember; m < toRange.endMember; ++m) {
            const eKDVariableEntry& member = mine.variables[m];
            if (!member.hasName() || member.isHeading() || member.isStruct() || member.isStructArray())
                continue;
            for (unsigned s = fromRange.firstMember; s < fromRange.endMember; ++s) {
                const eKDVariableEntry& candidate = theirs.variables[s];
                if (sameName(member, candidate) && member.role == candidate.role && !candidate.isHeading() &&
                    !candidate.isStruct() && !candidate.isStructArray()) {
                    writeVariableValue(member, source.readVariableAsValue(candidate, fromBase), toBase);
                    break;
                }
            }
        }
    };

    for (unsigned i = mine.firstTopLevelVariable; i < header().variableCount; ++i) {
        const eKDVariableEntry& v = mine.variables[i];
        if (!v.hasName())
            continue;
        if (v.isHeading()) {
            if (v.isBlankName())
                continue;
            sectionBegin = sectionEnd = 0;
            for (unsigned s = nextNamedHeading(0); s < sourceCount; s = nextNamedHeading(s + 1)) {
                if (sameName(v, theirs.variables[s])) {
                    sectionBegin = s + 1;
                    sectionEnd = nextNamedHeading(s + 1);
                    break;
                }
            }
            continue;
        }
        const eKDVariableEntry* match = nullptr;
        for (unsigned s = sectionBegin; s < sectionEnd && !match; ++s)
            if (sameName(v, theirs.variables[s]) && v.role == theirs.variables[s].role && !theirs.variables[s].isHeading())
                match = &theirs.variables[s];
        if (!match)
            continue;
        if (!v.isStruct() && !v.isStructArray()) {
            if (!match->isStruct() && !match->isStructArray())
                writeVariableValue(v, source.readVariableAsValue(*match, 0), 0);
            continue;
        }
        if (match->type != v.type)
            continue;
        if (v.isStruct()) {
            copyMembers(v, *match, v.offset, match->offset);
        } else {
            const unsigned elements = std::min(v.count, match->count);
            const uint16_t mySize = mine.variableStructs[v.format].size;
            const uint16_t theirSize = theirs.variableStructs[match->format].size;
            for (unsigned e = 0; e < elements; ++e)
                copyMembers(v, *match, uint16_t(v.offset + e * mySize), uint16_t(match->offset + e * theirSize));
        }
    }
}
