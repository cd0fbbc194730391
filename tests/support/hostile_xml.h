#pragma once
// Pieces of hostile XML documents for the reader tests: runs of one text, nested elements and
// elements of many attributes.
#include <string>

inline std::string repeatText(const std::string& piece, size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// depth elements of the name, each inside the one before, all closed.
inline std::string nestedElements(size_t depth, const std::string& name = "a")
{
    return repeatText("<" + name + ">", depth) + repeatText("</" + name + ">", depth);
}

// <name a0="" a1="" .. /> with count attributes.
inline std::string manyAttributes(const std::string& name, size_t count)
{
    std::string out = "<" + name;
    for (size_t i = 0; i < count; ++i)
        out += " a" + std::to_string(i) + "=\"\"";
    return out + "/>";
}
