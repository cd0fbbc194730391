#pragma once
// The thanks screen: the thanks picture with a fixed list of fourteen names.
#include "ui/dialogs/text_splash_screen.h"

class ContributorsSplashScreen : public TextSplashScreen {
public:
    ContributorsSplashScreen(const wxBitmap& bitmap, long splashStyle, int milliseconds, wxWindow* parent);
    ~ContributorsSplashScreen() override;

    void setText(const wxString& text) override;

    static constexpr int contributorCount = 14;
    static const char* const contributors[contributorCount];
};
