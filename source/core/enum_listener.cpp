#include "core/enum_listener.h"

namespace {
eIEnumListener* currentListener = nullptr;
}

void setEnumListener(eIEnumListener* listener) { currentListener = listener; }

eIEnumListener* enumListener() { return currentListener; }

void notifyEnumListener(bool deviceFound)
{
    if (currentListener)
        currentListener->onEnumProgress(deviceFound);
}
