#include "model/compact/kd_simple_can_api.h"

#include "model/compact/compact_helpers.h"
#include "model/compact/kd_can_channels.h"
#include "model/compact/kd_device.h"
#include "foundation/default_browser.h"

#include <vector>

namespace {

wxString parameterTableHead()
{
    wxString head = kdHtmlTableElement;
    for (int width : {120, 60, 60, 60, 100, 60, 53, 70, 100, 60, 37})
        head += kdFormat("\t<COL WIDTH=%i>\n", width);
    head += "\t<TR VALIGN=TOP>\n";
    // Labels padded to one width in the page source.
    for (const char* label :
         {"Name\t\t\t", "Category\t\t", "Property\t\t", "Type\t\t\t", "Range (raw)\t\t", "Default (raw)\t",
          "Multiplier \n/ Divider\t", "Factor\t\t\t", "Default (real)\t", "Range (real)\t\t", "Unit\t\t\t"})
        head += kdHtmlHeaderCell(label);
    head += "\t</TR>\n";
    return head;
}

wxString valuesHead(unsigned number, const wxString& parameterName)
{
    wxString head = "<BR>\n<BR>\n<SUP>" + kdFormat("%u)", number) + "</SUP> Values for parameter: <B>" +
                    parameterName + "</B>\n";
    head += kdHtmlTableElement;
    head += "\t<COL WIDTH=80>\n\t<COL WIDTH=200>\n\t<TR VALIGN=TOP>\n";
    head += kdHtmlHeaderCell("Value\t\t\t");
    head += kdHtmlHeaderCell("Description\t\t");
    head += "\t</TR>\n";
    return head;
}

struct eEnumeratedParameter {
    wxString name;
    uint8_t list;
};

} // namespace

void writeCategoryRow(eKDTextExport& file, const wxString& text)
{
    file << "\t<TR>\n\t\t<TD COLSPAN=11 VALIGN=TOP BGCOLOR=\"#CCCCCC\"> <P> <FONT size=\"2\"> <B> " << text
         << " </B> </FONT> <P> </TD>\n\t</TR>\n";
}

wxString formatTrimmedReal(double value)
{
    wxString text = kdFixed(value, 7);
    while (text.EndsWith("0"))
        text.RemoveLast();
    if (text.EndsWith("."))
        text += "0";
    return text;
}

wxString formatTrimmedRealRange(double low, double high)
{
    wxString a = kdFixed(low, 3), b = kdFixed(high, 3);
    while (a.EndsWith("0") && b.EndsWith("0")) {
        a.RemoveLast();
        b.RemoveLast();
    }
    if (a.EndsWith(".") && b.EndsWith(".")) {
        a += "0";
        b += "0";
    }
    return a + " &ndash; " + b;
}

void exportSimpleCanApi([[maybe_unused]] const eKDDevice& device, const eKDDescriptor& descriptor,
                        const wxString& path, wxWindow* parent, bool openInBrowser)
{
    eKDTextExport out;
    out << kdHtmlDocumentHead << parameterTableHead();
    uint8_t category = 0, property = 0;
    std::vector<eEnumeratedParameter> enumerations;
    const unsigned variableCount = descriptor.header ? descriptor.header->variableCount : 0;
    for (unsigned i = descriptor.firstTopLevelVariable; i < variableCount; ++i) {
        const eKDVariableEntry& v = descriptor.variables[i];
        const auto [rawName, rawUnit] = splitFirstLine(v.name, sizeof v.name);
        const wxString name = kdEscapeHtml(rawName);
        if (v.type == kdTypeHeading) {
            if (v.name[0] == 0)
                kdExportMessage("Category with empty name is not allowed.", wxICON_ERROR, parent);
            property = 0;
            ++category;
            writeCategoryRow(out, name);
            continue;
        }
        if (category == 0 && property == 0)
            writeCategoryRow(out, "(Default)");
        if (v.name[0] == 0) {
            ++property;
            continue;
        }
        const uint8_t code = v.type & 0xCF;
        const bool isSigned = code == 1 || code == 3 || code == 5;
        const uint32_t m = v.multiplier;
        const uint32_t d = nonZeroDivider(decodeLargeNumber(v.divider));
        wxString rawRange, rawDefault, realRange, realDefault;
        if (isSigned) {
            rawRange = kdFormat("%i &ndash; %i", int(v.minimum), int(v.maximum));
            rawDefault = kdFormat("%i", int(v.defaultValue));
            if (d > 1) {
                realRange = formatTrimmedRealRange(double(m) * v.minimum / d, double(m) * v.maximum / d);
                realDefault = formatTrimmedReal(double(m) * v.defaultValue / d);
            } else {
                realRange = kdFormat("%i &ndash; %i", int(int32_t(m * uint32_t(v.minimum))),
                                     int(int32_t(m * uint32_t(v.maximum))));
                realDefault = kdFormat("%i", int(int32_t(m * uint32_t(v.defaultValue))));
            }
        } else {
            const uint32_t lo = uint32_t(v.minimum), hi = uint32_t(v.maximum), def = uint32_t(v.defaultValue);
            if (isCanIdRole(v.role)) {
                rawRange = (lo == 0 && hi == 0xFFFFFFFFu) ? wxString("any") : kdFormat("0x%03X &ndash; 0x%03X", lo, hi);
                rawDefault = kdFormat("0x%03X", def);
                realRange = rawRange;
                realDefault = rawDefault;
            } else {
                rawRange = kdFormat("%u &ndash; %u", lo, hi);
                rawDefault = kdFormat("%u", def);
                if (d > 1) {
                    realRange = formatTrimmedRealRange(double(m) * lo / d, double(m) * hi / d);
                    realDefault = formatTrimmedReal(double(m) * def / d);
                } else {
                    realRange = kdFormat("%u &ndash; %u", m * lo, m * hi);
                    realDefault = kdFormat("%u", m * def);
                }
            }
        }
        wxString nameCell = name;
        if (v.type & kdTypeEnumBit) {
            enumerations.push_back({name, v.format});
            nameCell += kdFormat("<SUP>%u)</SUP>", unsigned(enumerations.size()));
            rawRange = realRange = "enumeration";
        }
        const wxString cells[11] = {
            nameCell,
            kdFormat("%i", int(category)),
            kdFormat("%i", int(property)),
            code == 6 ? "bool" : isSigned ? "signed" : "unsigned",
            rawRange,
            rawDefault,
            kdFormat("%u / %u", m, d),
            formatTrimmedReal(double(m) / d),
            realDefault,
            realRange,
            kdEscapeHtml(rawUnit),
        };
        out << "\t<TR VALIGN=TOP>\n";
        for (const wxString& cell : cells)
            out << "\t\t<TD> <P> <FONT size=\"2\"> " << cell << " </FONT> <P> </TD>\n";
        out << "\t</TR>\n";
        ++property;
    }
    out << "</TABLE>\n";
    unsigned number = 0;
    for (const eEnumeratedParameter& e : enumerations) {
        out << valuesHead(++number, e.name);
        for (const eKDValueTextEntry* text : descriptor.valueTextList(e.list))
            out << "<TR VALIGN=TOP>\n\t<TD> <P> <FONT size=\"2\"> " << kdFormat("%i", int(text->value))
                << " </FONT> <P> </TD>\n\t<TD> <P> <FONT size=\"2\"> " << kdEscapeHtml(kdValueText(*text))
                << " </FONT> <P> </TD>\n</TR>\n";
        out << "</TABLE>\n";
    }
    out << kdHtmlDocumentTail;
    if (out.save(path, parent) && openInBrowser)
        openFileInDefaultBrowser(path);
}
