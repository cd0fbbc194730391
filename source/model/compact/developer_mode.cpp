#include "compact/developer_mode.h"

bool developerMode = false;
