#include "application/childrenmanager/graph_tab_record.h"

#include "application/logmap/log_map.h"

void eChannelReference::resolve()
{
    if (index != unresolved && int(index) < g_logMap.getChannelCount() && g_logMap.channel(index).name == name)
        return;
    index = g_logMap.findChannel(name);
}
