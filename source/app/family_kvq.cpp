// KestrelDeskFull-kvq: the full front end built for the power-distribution family.
#include "foundation/build_settings.h"

extern const unsigned char kvqFamilyBuild = 1;
extern const unsigned char zdxFamilyBuild = 0;
extern const unsigned char jqtFamilyBuild = 0;
