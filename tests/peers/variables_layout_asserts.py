#!/usr/bin/python3
"""static_assert lines for a generated variablesStructs.h, from layout_crc.py's own layout of
the definition file: every variable's offset in eVariables (scope.member, array elements as
member[k]), sizeof(eVariables) as the variables quota, each concrete structure's size (a
dashboard control's 100 more with variable-length fields, their string pool) and the
project check value.

usage: variables_layout_asserts.py DEFINITION > asserts.h
"""
import os
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import crcmod.predefined  # noqa: E402
import layout_crc  # noqa: E402

ZERO_SIZED = {"zero", "name", "category"}


def quota(memorymap, name, default):
    element = memorymap.find(name) if memorymap is not None else None
    if element is None or not element.get("value"):
        return default
    text = element.get("value").upper()
    before, _, after = text.partition("K")
    return layout_crc.number(before, 0) * 1024 + layout_crc.number(after, 0) if "K" in text else \
        layout_crc.number(text, 0)


def main():
    path = sys.argv[1]
    root = ElementTree.parse(path).getroot()
    layout = layout_crc.layout_of_definition(path, 84)
    definition = layout_crc.Definition(root)
    definition.lay_out_structures()
    scopes, _ = layout_crc.configuration_layout(definition, root)
    names = [item.get("scope", "") for c in root.findall("configuration") for item in c.findall("item")]
    arrays = {}
    for c in root.findall("configuration"):
        for a in c.iter("array"):
            arrays[a.get("id", "undefined id")] = layout_crc.number(a.get("count"), 10)
        for s in c.iter("switch"):
            arrays[s.get("stateId", "undefined stateId")] = layout_crc.number(s.get("numSwitches"), 10)
    offsets = {}
    for v in layout["variables"]:
        offsets.setdefault(v["id"], v["offset"])
    out = []
    for name, scope in zip(names, scopes):
        for vid, vtype in scope:
            if vtype in ZERO_SIZED:
                continue
            member = vid
            for a, n in arrays.items():
                for k in range(n):
                    if vid == a + str(k):
                        member = "%s[%d]" % (a, k)
            out.append('static_assert(offsetof(eVariables, %s.%s) == %d, "%s.%s");'
                       % (name, member, offsets[vid], name, member))
    variables = quota(root.find("memorymap"), "variableQuota", 0x7800)
    out.append('static_assert(sizeof(eVariables) == %d, "eVariables");' % max(variables, layout["variablesUsed"]))
    abstract = {st.get("id", st.get("name")): st.get("abstract") in ("1", "true")
                for st in root.iter("struct")}
    for s in definition.structures:
        if abstract.get(s["id"]):
            continue
        # A dashboard control keeps its texts' 100-byte pool after the laid-out bytes.
        size = s["size"] + (100 if s["variable"] and s["id"].startswith("eUI") else 0)
        out.append('static_assert(sizeof(%s) == %d, "%s");' % (s["id"], size, s["id"]))
    crc = crcmod.predefined.mkCrcFun("modbus")(layout_crc.sequence(layout))
    out.append('static_assert(EXPORTED_PROJECT_CRC16 == 0x%04X, "project check value");' % crc)
    print("\n".join(out))


if __name__ == "__main__":
    main()
