#include "core/log/log_store.h"

eLogStore theLogStore;

void eLogStore::compareLaps(int, int, bool, bool, bool) {}
