/*
 * Holds the one shared flag, which is false until set.
 */
#include "model/compact/developer_mode.h"

bool developerMode = false;
