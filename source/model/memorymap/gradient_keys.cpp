#include "model/memorymap/gradient_keys.h"

#include <algorithm>

eGradientKeys unpackPairList(const uint8_t* bytes, size_t length)
{
    eGradientKeys list;
    if (!bytes || length == 0)
        return list;
    list.lead = bytes[0];
    list.count = uint8_t(std::min<size_t>((length - 1) / 4, maxGradientKeys));
    for (int k = 0; k < list.count; k++) {
        const uint8_t* p = bytes + 1 + 4 * k;
        list.keys[k].position = int16_t((p[0] << 8) | p[1]);
        list.keys[k].colour = uint16_t((p[2] << 8) | p[3]);
    }
    return list;
}

size_t packPairList(const eGradientKeys& list, uint8_t* out)
{
    const int count = std::min<int>(list.count, maxGradientKeys);
    if (count == 0)
        return 0;
    out[0] = list.lead;
    for (int k = 0; k < count; k++) {
        uint8_t* p = out + 1 + 4 * k;
        const uint16_t position = uint16_t(list.keys[k].position);
        p[0] = uint8_t(position >> 8);
        p[1] = uint8_t(position);
        p[2] = uint8_t(list.keys[k].colour >> 8);
        p[3] = uint8_t(list.keys[k].colour);
    }
    return 1 + 4 * size_t(count);
}

bool insertPairAt(eGradientKeys& list, int index, const eGradientKey& key)
{
    if (list.count >= maxGradientKeys || index < 0 || index > list.count)
        return false;
    for (int k = list.count; k > index; k--)
        list.keys[k] = list.keys[k - 1];
    list.keys[index] = key;
    list.count++;
    return true;
}

bool removePairAt(eGradientKeys& list, int index)
{
    if (index < 0 || index >= list.count || list.count > maxGradientKeys)
        return false;
    for (int k = index; k + 1 < list.count; k++)
        list.keys[k] = list.keys[k + 1];
    list.count--;
    list.keys[list.count] = eGradientKey();
    return true;
}

wxString keyCountText(const eGradientKeys& list)
{
    if (list.count == 0)
        return wxString();
    return wxString::Format("%i key%s", int(list.count), list.count == 1 ? "" : "s");
}
