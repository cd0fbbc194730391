// KestrelDeskFull: the same program with the full front end.
#include "foundation/build_settings.h"

extern const unsigned char frontEndBuildSetting = 0;
