// KestrelDeskFull-zdx: the full front end built for the display family.
#include "foundation/build_settings.h"

extern const unsigned char kvqFamilyBuild = 0;
extern const unsigned char zdxFamilyBuild = 1;
extern const unsigned char jqtFamilyBuild = 0;
