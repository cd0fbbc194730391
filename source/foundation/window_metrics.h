#pragma once
// Thicknesses of the tab strip and of pane captions, derived from dpiScaleY by the full front
// end's start-up.
extern int tabStripMetric;
extern int paneCaptionMetric;

// dpiScaleY x 18 + 2 and dpiScaleY x 16 + 2, truncated toward zero.
void initTabStripMetric();
void initPaneCaptionMetric();
