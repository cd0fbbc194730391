#pragma once
// Screen DPI factors and the sizing of dialogs: designs are made at 96 DPI and scaled by
// dpiScaleX / dpiScaleY; every dialog stays inside the work area minus a 6-pixel margin.
// Sizes are the toolkit's logical pixels (on GTK the window manager's scale is never
// multiplied in). GUI thread only.
#include <wx/gdicmn.h>

class wxWindow;
class wxSizer;

constexpr int designDpi = 96;
constexpr int workAreaMargin = 6;
// Used when the system cannot report the work area.
constexpr int fallbackWorkAreaWidth = 1366;
constexpr int fallbackWorkAreaHeight = 724;

// Screen DPI / 96, set by initDpiScale (1 until then).
extern float dpiScaleX;
extern float dpiScaleY;

// The screen's logical DPI (96 x 96 when the screen cannot be asked).
struct eScreenDpi {
    unsigned x = designDpi;
    unsigned y = designDpi;
};
eScreenDpi getScreenDpi();

// The DPI initDpiScale stored (96 until then).
int screenDpiX();
int screenDpiY();

// What tests put in place of the display: DPI, work area and window decorations.
struct eDisplayOverride {
    unsigned dpiX = 0;          // 0: ask the screen
    unsigned dpiY = 0;
    bool workAreaSet = false;   // true: use workArea; an empty rectangle means "cannot be reported"
    wxRect workArea;
    int frameBorder = -1;       // -1: from the window
    int captionHeight = -1;
};
void setDisplayOverride(const eDisplayOverride& values);
void clearDisplayOverride();

// Reads the screen DPI into the factors and traces the work area (or its failure).
void initDpiScale();

// Design pixels to screen pixels and back (horizontal DPI, rounded); 65535 and more unchanged.
int scaleByDpi(int value);
int unscaleByDpi(int value);

// Decorations of a top-level window: outer minus client width, outer minus client height.
// 0 for no window and until the window manager reports decorations.
int getFrameBorderWidth(const wxWindow* window = nullptr);
int getCaptionHeight(const wxWindow* window = nullptr);

// The work area of the window's display (else display 0); on failure the fallback area,
// with ok set to false.
wxRect getWorkArea(const wxWindow* window = nullptr, bool* ok = nullptr);
// A size limited to the work area minus the margin; sizes compare as unsigned numbers, so a
// negative component counts as too large.
wxSize clampToWorkArea(const wxSize& size, const wxWindow* window = nullptr);

// Multiplies the client size by the DPI factors, each product truncated. Set as the outer size
// with the decorations added, because GTK loses a client size set before the first showing.
void scaleClientSizeByDpi(wxWindow* window);

// Grows the window (never shrinks it) until its client area holds its sizer's minimum size.
void growToSizerMinimum(wxWindow* window);

// Sizes the window within the work area and centres it.
void setSizeWithinWorkArea(wxWindow* dialog, int width, int height);

// Sizes the dialog to the shown items of its top sizer; width -1 keeps the current width.
// centre false grows or shrinks the dialog around its centre.
void fitDialogToSizer(wxWindow* dialog, bool centre, int width = -1);

// The sizer's minimum height becomes the tallest item's height (hidden items too).
void setSizerMinHeightToTallest(wxSizer* sizer);

// The intermediate size layoutGeneratedDialog gives a dialog of the given design size
// (before fitting), with the decorations given.
wxSize generatedDialogSize(const wxSize& designSize, bool fixedBand, int frameBorder, int captionHeight);

// Standard sizing of a dialog built by a generated form class. fixedBand: the dialog has a
// band of 28 design pixels (an element toolbar) that is not scaled.
void layoutGeneratedDialog(wxWindow* dialog, bool fixedBand);

// Multiplies the minimum sizes of the windows in the sizer tree by the DPI factors and fixes
// them as maximum sizes too; unset components (-1) stay unset.
void scaleSizerTreeByDpi(wxSizer* sizer);
