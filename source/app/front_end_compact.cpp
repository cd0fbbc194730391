// KestrelDesk as delivered: the compact front end starts.
#include "foundation/build_settings.h"

extern const unsigned char frontEndBuildSetting = 1;
