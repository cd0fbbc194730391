#include "foundation/product.h"

const wxString productTitle = "Zentravol Kestrel Desk";
const wxString productShortName = "KESTREL";
