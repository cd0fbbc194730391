// KestrelDeskFull-jqt: the full front end built for the engine-control-unit family.
#include "foundation/build_settings.h"

extern const unsigned char kvqFamilyBuild = 0;
extern const unsigned char zdxFamilyBuild = 0;
extern const unsigned char jqtFamilyBuild = 1;
