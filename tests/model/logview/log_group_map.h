#pragma once
// The small log map of the channel list tests. u8 channels from 0: 0 "zero", 1 "one", 2 "two"
// (Switches), 3 "pad" (the number that stands for no channel), 4 "bits" (bitfield b), 5 "mode"
// (list a), 6 "hid" (hidden), 7 "can0", 8 "can1", 9 "volt" [V] (Switches), 10 "late" (group
// "Custom 7"); the u16 "wide" (bitfield b, Analog inputs) comes first in definition order.
#include "model/logmap/log_map_test_support.h"

inline bool loadLogGroupMap(eTestLogMapHost& host)
{
    host.items[0] = {{0, "Off"}, {1, "On"}};
    host.items[1] = {{0, "low"}, {3, "high"}, {20, "far"}, {15, "top"}};
    host.bitfields[1] = true;
    return loadDefinition(definitionWith(R"(<group name="Analog inputs">
        <symbol name="wide" type="u16" paramList="b"/>
        <symbol name="zero" type="u8"/><symbol name="one" type="u8"/></group>
        <group name="Switches"><symbol name="two" type="u8"/></group>
        <group name="Debug"><symbol name="pad" type="u8"/></group>
        <group name="Analog inputs"><symbol name="bits" type="u8" paramList="b"/>
        <symbol name="mode" type="u8" paramList="a"/><symbol name="hid" type="u8" hidden="1"/>
        <symbol name="can0" type="u8"/><symbol name="can1" type="u8"/></group>
        <group name="Switches"><symbol name="volt" type="u8" unit="V"/></group>
        <group name="Custom 7"><symbol name="late" type="u8"/></group>)",
                                         R"(<paramlist name="a"/><paramlist name="b" bitfield="1"/>)"));
}
