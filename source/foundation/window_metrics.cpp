#include "foundation/window_metrics.h"

#include "foundation/dialog_sizing.h"

int tabStripMetric = 20;
int paneCaptionMetric = 18;

void initTabStripMetric() { tabStripMetric = int(dpiScaleY * 18.0f + 2.0f); }

void initPaneCaptionMetric() { paneCaptionMetric = int(dpiScaleY * 16.0f + 2.0f); }
