/*
 * Fills g_ecuChannelRange from the numbers the log map gives a few fixed channel names, counting a
 * name as found only when its number is below 1024.
 */
#include "model/logmap/ecu_channel_range.h"

#include "model/logmap/log_map.h"

void resolveEcuChannelRange(bool engineControlFamily)
{
    g_ecuChannelRange = eEcuChannelRange();
    const uint16_t rpm = g_logMap.findChannel("ecu.rpm");
    const uint16_t end = g_logMap.findChannel("ecu.end");
    if (engineControlFamily && rpm < 1024 && end < 1024) {
        g_ecuChannelRange.ruleFirst = rpm;
        g_ecuChannelRange.ruleLast = end;
    }
    if (!g_logMapFamily.zdx)
        return;
    if (rpm < 1024 && end < 1024 && end >= rpm) {
        g_ecuChannelRange.firstChannel = rpm;
        g_ecuChannelRange.endChannel = end;
        // The end channel is outside the range: "ecu.rpm" at 600 and "ecu.end" at 640 give 40.
        g_ecuChannelRange.count = uint16_t(end - rpm);
    }
    const uint16_t errors = g_logMap.findChannel("ecu.errorFlags");
    const uint16_t flags5 = g_logMap.findChannel("ecu.flags5");
    if (errors < 1024 && flags5 < 1024) {
        g_ecuChannelRange.firstFlagChannel = errors;
        g_ecuChannelRange.lastFlagChannel = flags5;
    }
}
