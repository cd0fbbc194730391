#ifndef __dashboardSystemBank_h__
#define __dashboardSystemBank_h__
#pragma once

struct eSystemTextureID
{
	enum
	{
		RPM_BAR_STENCIL_PNG = 0x80 + 0,
		RPM_BAR_FRAME_PNG = 0x80 + 1,
		RPM_BAR_FRAME2_PNG = 0x80 + 2,
		RPM_BAR_FRAME3_PNG = 0x80 + 3,
		TRIANGLE_UP_PNG = 0x80 + 4,
		TRIANGLE_DOWN_PNG = 0x80 + 5,
		TIRE_PNG = 0x80 + 6,
		AXLES_PNG = 0x80 + 7,
		OVERLAY_PNG = 0x80 + 8,
		GAUGE_CLASSIC_PNG = 0x80 + 9,
		BIG_R_PNG = 0x80 + 10,
		BIG_N_PNG = 0x80 + 11,
		BIG_1_PNG = 0x80 + 12,
		BIG_2_PNG = 0x80 + 13,
		BIG_3_PNG = 0x80 + 14,
		BIG_4_PNG = 0x80 + 15,
		BIG_5_PNG = 0x80 + 16,
		BIG_6_PNG = 0x80 + 17,
		BIG_7_PNG = 0x80 + 18,
		BIG_8_PNG = 0x80 + 19,
		ROBOTO190_RAW = 0x80 + 20,
		ROBOTO150_RAW = 0x80 + 21,
		RPM_BAR_GRADIENT_PNG = 0x80 + 22,
		BAR_GRADIENT_PNG = 0x80 + 23,
		LINE_V1_PNG = 0x80 + 24,
		BUBLES_PNG = 0x80 + 25,
		THEME1BKG2_PNG = 0x80 + 26,
		TRACK_PNG = 0x80 + 27,
		LOGO_WATERMARK_PNG = 0x80 + 28,
		LINE_H1_PNG = 0x80 + 29,
		BAR_GRADIENT_H_PNG = 0x80 + 30,
		BAR_GRADIENT_TOP_PNG = 0x80 + 31,
		BAR_GRADIENT_H_TOP_PNG = 0x80 + 32,
		METER2_PNG = 0x80 + 33,
		POINTER2_PNG = 0x80 + 34,
		TRACK_BKG4BITS_V2_PNG = 0x80 + 35,
		TRACK_BKG_RED_PNG = 0x80 + 36,
		CHECKER_FLAG4BIT_PNG = 0x80 + 37,
		GRADIENT_PNG = 0x80 + 38,
		LINE_GRADIENT_PNG = 0x80 + 39,
		LINE_GRADIENT_TWO_SIDED_PNG = 0x80 + 40,
		LINE_GRADIENT_V_PNG = 0x80 + 41,
		LINE_GRADIENT_TWO_SIDED_V_PNG = 0x80 + 42,
		NEEDLE = 0x80 + 43,
		DIAL = 0x80 + 44,
		GLYPHS = 0x80 + 45,
		SHADE = 0x80 + 46,
		PALETTE = 0x80 + 47,
		WARNING = 0x80 + 48,
		FUEL = 0x80 + 49,
		OIL = 0x80 + 50,
		BATTERY = 0x80 + 51,
		LIGHT = 0x80 + 52,
		META_END = 0x80 + 53
	};
};

extern "C" const eTextureDescription g_systemTexturesDescriptors[53];
extern "C" const uint8_t g_systemTexturesZlibData[15132];

#endif
