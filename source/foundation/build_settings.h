#pragma once
// Constant build settings, compiled in and never written at run time.

// 1: the compact front end runs (the delivered configuration); 0: the full front end.
inline constexpr unsigned char frontEndBuildSetting = 1;
