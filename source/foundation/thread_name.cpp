#include "foundation/thread_name.h"

#include <pthread.h>

#include <cstring>
#include <string>

void setThreadName(const char* name)
{
    if (!name)
        return;
    std::string cut(name, strnlen(name, 15));
    pthread_setname_np(pthread_self(), cut.c_str());
}
