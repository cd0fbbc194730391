#include "model/candatabase/unit_map.h"

#include "model/candatabase/canx_writer.h"
#include "foundation/guarded_xml.h"
#include "foundation/number_functions.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/string_functions.h"
#include "foundation/unit_table.h"

#include <wx/defs.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>

namespace {

void error(const wxString& text)
{
    thePrompt().messageBox(text, productTitle, wxOK | wxICON_ERROR | wxCENTRE, nullptr);
}

// An empty text gives the default.
bool finiteNumber(const wxString& text, double fallback, double& out)
{
    out = fallback;
    if (text.empty())
        return true;
    double value = 0;
    if (!tryParseDouble(text, value) || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

} // namespace

bool eUnitMap::load(const wxString& file)
{
    clear();
    wxXmlDocument document;
    if (!loadGuardedXmlFile(document, file)) {
        error(wxString::Format("Could not load unit mapping file '%s'.", file));
        return false;
    }
    if (!document.GetRoot() || document.GetRoot()->GetName() != "UnitMap") {
        error(wxString::Format("Expected 'UnitMap' as the root element in file '%s'.", file));
        return false;
    }
    std::vector<wxString> problems;
    for (const wxXmlNode* n = document.GetRoot()->GetChildren(); n; n = n->GetNext()) {
        if (n->GetType() != wxXML_ELEMENT_NODE || n->GetName() != "unit")
            continue;
        eUnitMapRule rule;
        rule.from = n->GetAttribute("from");
        rule.to = n->GetAttribute("to");
        rule.caseSensitive = parseBoolOrDefault(n->GetAttribute("caseSensitive"), true);
        // A scale or offset that is no finite number would turn every value it maps into one.
        const wxString scale = n->GetAttribute("scale", "1");
        const wxString offset = n->GetAttribute("offset", "0");
        const bool scaleRead = finiteNumber(scale, 1.0, rule.scale);
        if (!scaleRead || !finiteNumber(offset, 0.0, rule.offset)) {
            problems.push_back(wxString::Format("line %d: rule '%s' to '%s': %s '%s' is not a finite number",
                                                n->GetLineNumber(), rule.from, rule.to, scaleRead ? "offset" : "scale",
                                                scaleRead ? offset : scale));
            continue;
        }
        rules.push_back(rule);
    }
    if (!problems.empty())
        error(wxString::Format("%zu rule%s of unit mapping file '%s' %s skipped:\n", problems.size(),
                               problems.size() == 1 ? "" : "s", file, problems.size() == 1 ? "was" : "were") +
              problemListText(problems));
    sortRules();
    path = file;
    return true;
}

bool eUnitMap::save(const wxString& file)
{
    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "UnitMap");
    document.SetRoot(root);
    wxXmlNode* last = nullptr;
    for (const eUnitMapRule& rule : rules) {
        auto* n = new wxXmlNode(wxXML_ELEMENT_NODE, "unit");
        n->AddAttribute("from", rule.from);
        n->AddAttribute("to", rule.to);
        n->AddAttribute("caseSensitive", formatBool(rule.caseSensitive));
        n->AddAttribute("scale", formatShortest(rule.scale));
        n->AddAttribute("offset", formatShortest(rule.offset));
        if (last)
            last->SetNext(n);
        else
            root->AddChild(n);
        n->SetParent(root);
        last = n;
    }
    if (!saveXmlDocumentAtomically(file, document)) {
        error(wxString::Format("Could not save unit mapping file '%s'.", file));
        return false;
    }
    path = file;
    modified = false;
    return true;
}

void eUnitMap::addRule(const eUnitMapRule& rule)
{
    rules.push_back(rule);
    sortRules();
    modified = true;
}

void eUnitMap::setRule(size_t index, const eUnitMapRule& rule)
{
    if (index >= rules.size())
        return;
    rules[index] = rule;
    modified = true;
}

void eUnitMap::removeRule(size_t index)
{
    if (index >= rules.size())
        return;
    rules.erase(rules.begin() + std::ptrdiff_t(index));
    modified = true;
}

void eUnitMap::clear()
{
    rules.clear();
    notConverted.clear();
    path.clear();
    modified = false;
}

void eUnitMap::sortRules()
{
    std::stable_sort(rules.begin(), rules.end(),
                     [](const eUnitMapRule& a, const eUnitMapRule& b) { return compareNatural(a.from, b.from) < 0; });
}

bool eUnitMap::convert(eUnitMapResult& result, const wxString& dbcUnit)
{
    result = eUnitMapResult{};
    wxString name = dbcUnit;
    for (const eUnitMapRule& rule : rules) {
        if (rule.from.length() == dbcUnit.length() &&
            (rule.caseSensitive ? rule.from == dbcUnit : rule.from.IsSameAs(dbcUnit, false))) {
            name = rule.to;
            result.scale = rule.scale;
            result.offset = rule.offset;
            break;
        }
    }
    if (name.empty())
        return true;
    const eUnitPair found = theUnitTable.findByXmlName(name, true);
    if (found.first != 0xFF) {
        result.quantity = found.first;
        result.unit = found.second;
        result.unitName = theUnitTable.getUnitName(found);
        return true;
    }
    if (std::find(notConverted.begin(), notConverted.end(), dbcUnit) == notConverted.end())
        notConverted.push_back(dbcUnit);
    return false;
}

wxString eUnitMap::notConvertedReport() const
{
    if (notConverted.empty())
        return "OK";
    wxString text = "Following units were not converted (using 'user'):\n";
    for (size_t i = 0; i < notConverted.size(); ++i) {
        text += notConverted[i];
        if (i + 1 < notConverted.size())
            text += (i % 10 == 9) ? ", \n" : ", ";
    }
    return text;
}

void eUnitMap::showNotConvertedUnits() const
{
    thePrompt().messageBox(notConvertedReport(), productTitle, wxOK | wxCENTRE, nullptr);
}
