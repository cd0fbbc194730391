// The full front end as delivered, and every program built for no device family.
#include "foundation/build_settings.h"

extern const unsigned char kvqFamilyBuild = 0;
extern const unsigned char zdxFamilyBuild = 0;
extern const unsigned char jqtFamilyBuild = 0;
