#include "model/dashboard/gradient_model.h"

#include "foundation/text_export.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

eHsv rgbToHsv(eRgb c)
{
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    const double top = std::max({r, g, b}), bottom = std::min({r, g, b});
    const double d = top - bottom;
    eHsv out;
    out.v = top;
    if (d == 0.0)
        return out;
    out.s = d / top;
    if (b > r && b > g)
        out.h = (r - g) / d + 4;
    else if (g > r)
        out.h = (b - r) / d + 2;
    else
        out.h = (g - b) / d;
    out.h /= 6;
    if (out.h < 0)
        out.h += 1;
    return out;
}

eRgb hsvToRgb(eHsv c)
{
    double r, g, b;
    if (c.s == 0.0) {
        r = g = b = c.v;
    } else {
        const double six = c.h * 6;
        const int i = int(std::floor(six));
        const double f = six - i;
        const double p = c.v * (1 - c.s);
        const double q = c.v * (1 - c.s * f);
        const double t = c.v * (1 - c.s * (1 - f));
        switch (i) {
            case 0: r = c.v, g = t, b = p; break;
            case 1: r = q, g = c.v, b = p; break;
            case 2: r = p, g = c.v, b = t; break;
            case 3: r = p, g = q, b = c.v; break;
            case 4: r = t, g = p, b = c.v; break;
            default: r = c.v, g = p, b = q; break;
        }
    }
    const auto byte = [](double x) { return uint8_t(std::clamp(std::lround(x * 255), 0L, 255L)); };
    return {byte(r), byte(g), byte(b)};
}

eRgb keyColourRgb(uint16_t colour)
{
    const auto expand = [](unsigned c5) { return uint8_t(c5 * 255 / 31); };
    return {expand(colour >> 10 & 31), expand(colour >> 5 & 31), expand(colour & 31)};
}

uint16_t keyColourWord(eRgb c, bool step)
{
    return uint16_t((step ? 0x8000 : 0) | (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
}

void eGradientModel::load(const eGradientKeys& given, int decimalPlaces, int16_t low, int16_t high)
{
    decimals = uint8_t(std::clamp(decimalPlaces, 0, 255));
    minimum = low;
    maximum = high;
    value = eGradientKeys();
    if (given.count < 2) {
        value.count = 2;
        value.keys[0] = {minimum, 0x7C00};
        value.keys[1] = {maximum, 0x001F};
    } else {
        value = given;
        value.count = std::min<uint8_t>(value.count, maxGradientKeys);
    }
    selected = 0;
    dragging = false;
    loadKeyColour();
}

bool eGradientModel::hasKeysOutside() const
{
    for (int i = 0; i < value.count; i++)
        if (value.keys[i].position < minimum || value.keys[i].position > maximum)
            return true;
    return false;
}

void eGradientModel::removeKeysOutside()
{
    if (value.count == 0)
        return;
    const eGradientKey first = value.keys[0], last = value.keys[value.count - 1];
    for (int i = value.count - 1; i >= 0; i--)
        if (value.keys[i].position < minimum || value.keys[i].position > maximum)
            removePairAt(value, i);
    if (value.count == 0) {
        const uint16_t c = last.position < minimum ? last.colour : first.colour;
        value.count = 2;
        value.keys[0] = {minimum, c};
        value.keys[1] = {maximum, c};
    } else if (value.count == 1) {
        const eGradientKey only = value.keys[0];
        insertPairAt(value, 1, only);
        if (std::abs(int(only.position) - minimum) > std::abs(int(maximum) - only.position))
            value.keys[0].position = minimum;
        else
            value.keys[1].position = maximum;
    }
    selected = std::min(selected, value.count - 1);
}

void eGradientModel::selectKey(int index)
{
    if (index < 0 || index >= value.count)
        return;
    selected = index;
    loadKeyColour();
}

void eGradientModel::loadKeyColour()
{
    if (selected < 0 || selected >= value.count)
        return;
    const uint16_t word = value.keys[selected].colour;
    colour = keyColourRgb(word);
    step = (word & 0x8000) != 0;
    hsv = rgbToHsv(colour);
}

void eGradientModel::storeCurrentColour()
{
    if (selected >= 0 && selected < value.count)
        value.keys[selected].colour = keyColourWord(colour, step);
}

std::vector<eRgb> eGradientModel::barColours(int width) const
{
    std::vector<eRgb> out(size_t(std::max(width, 0)));
    if (value.count == 0 || width <= 0)
        return out;
    const eGradientKey* k = value.keys;
    const int n = value.count;
    for (int x = 0; x < width; x++) {
        const double v = double(x) / width * span() + minimum;
        eRgb c = keyColourRgb(k[0].colour);
        if (v > k[n - 1].position)
            c = keyColourRgb(k[n - 1].colour);
        for (int i = 0; i + 1 < n; i++) {
            if (!(k[i].position <= v && v <= k[i + 1].position))
                continue;
            const eRgb a = keyColourRgb(k[i].colour), b = keyColourRgb(k[i + 1].colour);
            if (k[i].colour & 0x8000) {
                c = a;
            } else {
                const double gap = double(k[i + 1].position) - k[i].position;
                const double t = gap > 0 ? (v - k[i].position) / gap : 0;
                const auto mix = [t](uint8_t from, uint8_t to) { return uint8_t(to * t + from * (1 - t)); };
                c = {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
            }
            break;
        }
        out[size_t(x)] = c;
    }
    return out;
}

int eGradientModel::markerX(int index, int barWidth) const
{
    return int(double(barWidth) * (double(value.keys[index].position) - minimum) / span());
}

int eGradientModel::findKeyAt(int x, int barWidth) const
{
    if (barWidth <= 0)
        return -1;
    const double v = double(x - 3) / barWidth * span() + minimum;
    const double d = 5.0 / barWidth * span();
    for (int i = 0; i < value.count; i++)
        if (v - d < value.keys[i].position && value.keys[i].position < v + d)
            return i;
    return -1;
}

bool eGradientModel::press(int x, int barWidth)
{
    const int hit = findKeyAt(x, barWidth);
    if (hit < 0)
        return false;
    selectKey(hit);
    dragging = true;
    return true;
}

bool eGradientModel::dragTo(int x, int stripWidth)
{
    if (!dragging || stripWidth <= 0 || selected < 0 || selected >= value.count)
        return false;
    const long p = std::lround(double(x) / stripWidth * span() + minimum);
    const long lower = selected == 0 ? long(minimum) - 1 : value.keys[selected - 1].position;
    const long upper = selected == value.count - 1 ? long(maximum) + 1 : value.keys[selected + 1].position;
    if (p < lower + 1 || p > upper - 1)
        return false;
    value.keys[selected].position = int16_t(p);
    return true;
}

bool eGradientModel::removeAt(int x, int barWidth)
{
    if (value.count <= 2)
        return false;
    const int hit = findKeyAt(x, barWidth);
    if (hit < 0)
        return false;
    removePairAt(value, hit);
    if (hit == selected)
        selectKey(std::max(hit - 1, 0));
    else if (hit < selected)
        selected--;
    dragging = false;
    return true;
}

bool eGradientModel::addAt(int x, int stripWidth)
{
    if (value.count >= gradientAddLimit || value.count == 0 || stripWidth <= 0)
        return false;
    const double v = double(x) / stripWidth * span() + minimum;
    const eGradientKey key{int16_t(std::trunc(v)), keyColourWord(colour, false)};
    const int n = value.count;
    int at = -1;
    if (v < value.keys[0].position && v >= minimum) {
        at = 0;
    } else if (v > value.keys[n - 1].position && v < maximum) {
        at = n;
    } else {
        for (int i = 0; i + 1 < n; i++)
            if (value.keys[i].position + 1 < v && v < value.keys[i + 1].position - 1) {
                at = i + 1;
                break;
            }
    }
    if (at < 0 || !insertPairAt(value, at, key))
        return false;
    selected = at;
    return true;
}

void eGradientModel::setStep(bool on)
{
    step = on;
    if (selected >= 0 && selected < value.count)
        value.keys[selected].colour = uint16_t(on ? value.keys[selected].colour | 0x8000
                                                  : value.keys[selected].colour & 0x7FFF);
}

void eGradientModel::colourChanged()
{
    colour = hsvToRgb(hsv);
    storeCurrentColour();
}

void eGradientModel::pickPlane(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    hsv.h = std::clamp(1.0 - double(x) / width, 0.0, 1.0);
    hsv.s = std::clamp(1.0 - double(y) / height, 0.0, 1.0);
    colourChanged();
}

void eGradientModel::pickBrightness(int y, int height)
{
    if (height <= 0)
        return;
    hsv.v = std::clamp(1.0 - double(y) / height, 0.0, 1.0);
    colourChanged();
}

void eGradientModel::clearAll()
{
    value = eGradientKeys();
    selected = 0;
    dragging = false;
}

wxString eGradientModel::keyText() const { return wxString::Format("%d", selected); }

wxString eGradientModel::valueText() const
{
    if (selected < 0 || selected >= value.count)
        return wxString();
    return formatFixedPoint(value.keys[selected].position, decimals);
}
