#pragma once
// Parsing with defaults, formatting and natural-order comparison of names, plus the small
// 3-vector arithmetic. Parsing needs the whole text to be the number (leading white space
// and a sign allowed, nothing after it, the value must fit).
#include <wx/string.h>

#include <cstdint>

int parseIntOrDefault(const wxString& text, int defaultValue);
bool parseInt(const wxString& text, int& out);
bool parseBoolOrDefault(const wxString& text, bool defaultValue);
bool parseBool(const wxString& text, bool& out);
// Locale's separator first, then again with every '.' turned into ','.
double parseDoubleOrDefault(const wxString& text, double defaultValue);
float parseFloatOrDefault(const wxString& text, float defaultValue);
bool tryParseDouble(const wxString& text, double& out);
// A decimal number in the current locale's notation; failing that, with every '.' read as
// the locale's separator. No thousands separators.
bool parseDecimal(const wxString& text, double& out);
// "#RRGGBB" or "RRGGBBAA" to 0xRRGGBBAA; with opaque the alpha is always FF.
uint32_t parseHexColour(const wxString& text, uint32_t defaultValue, bool opaque);

wxString formatDouble(double value, uint8_t decimals);
wxString formatShortest(double value);
wxString formatInt(int value);
wxString formatBool(bool value);

// -1, 0 or 1; digit runs compare by value ('out2' < 'out10'), letters ignore case.
int compareNatural(const wchar_t* left, const wchar_t* right);
int compareNatural(const wxString& left, const wxString& right);
int compareNaturalA(const char* left, const char* right);

struct Vec3 {
    double x = 0, y = 0, z = 0;
    static double dot(const Vec3& a, const Vec3& b);
    static Vec3 cross(const Vec3& a, const Vec3& b);
    double length() const;
    double inverseLength() const;
    Vec3 normalized() const;
};

// A GPS position in 1e-7 degree units as metres on a sphere of 6,371 km: x towards 0/0, z
// towards the north pole.
Vec3 gpsToCartesian(int32_t latitude, int32_t longitude);
