#include "compact/change_log_preview.h"

#include "foundation/trace.h"

// The preview dialog comes with the change-log viewer; until then the request is traced.
void previewChangeLogFile(const wxString& path) { tracePrintfWide("change-log preview: %ls\n", path.wc_str()); }
