// The production forms under Xvfb: their rows, initial contents and ranges, standard button
// identifiers, and a layout that fits at 1.0 and 1.5 times the DPI.
#include "ui/production/edit_batch_dialog_base.h"

#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Looks at direct children only, so a label inside a nested panel isn't found. GetLabel keeps the
// & of a mnemonic, which is why some expected texts contain it.
std::set<wxString> staticTexts(wxWindow* top)
{
    std::set<wxString> texts;
    for (wxWindow* w : top->GetChildren())
        if (auto* s = dynamic_cast<wxStaticText*>(w))
            texts.insert(s->GetLabel());
    return texts;
}

class ProductionForms : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so the DPI set by useScreenDpi doesn't carry over to later
    // tests. The override is cleared before the scale is set up again.
    void TearDown() override
    {
        clearDisplayOverride();
        initDpiScale();
    }

    // Shows the form, checks its layout and saves its picture.
    void showAndCheck(wxDialog& form, const std::string& screenshot)
    {
        // Show, unlike ShowModal, returns at once and leaves control with the test. Events are
        // then pumped so that the window can be laid out and drawn before it is checked and
        // photographed.
        form.Show();
        eTestEnv::pumpEvents(150);
        EXPECT_LAYOUT_OK(&form);
        // FindWindow searches nested windows as well, so the buttons may sit inside a panel.
        // wxDialog handles these two standard identifiers by itself.
        EXPECT_NE(form.FindWindow(wxID_OK), nullptr);
        EXPECT_NE(form.FindWindow(wxID_CANCEL), nullptr);
        eTestEnv::saveScreenshot(&form, screenshot);
        form.Hide();
    }
};

// Wide literals, because a narrow one reaches wxString through the current locale, which may lose
// letters such as ł.
const wxString ownProduction = L"(słowo BRAK dla produkcji w ZENTRAVOL)";
const wxString locked = L"(nie można zmienić, bo wyprodukowano już urządzenia)";

} // namespace

TEST_F(ProductionForms, BatchSeriesAndRevisionAtBothScales)
{
    for (unsigned dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        // Has to come before a form is built: the comment height is checked before the form is
        // shown, so the scale must already apply in the constructor.
        useScreenDpi(dpi);
        // Keeps the pictures taken at 144 DPI from overwriting those taken at 96.
        const std::string suffix = dpi == 96 ? "" : "_dpi150";
        // 200 pixels at 96 DPI, times 144 / 96 = 1.5, gives 300.
        const int commentHeight = dpi == 96 ? 200 : 300;
        {
            // The inner scope destroys each form before the next one is built.
            eEditBatchDialogBase form(nullptr, wxID_ANY, "Production order");
            const auto texts = staticTexts(&form);
            for (const wxString& t : {wxString("Numer &ZP:"), wxString("/"), ownProduction,
                                      wxString("&Liczba sztuk:"), wxString("&Produkt:"), locked,
                                      wxString("&Dostawy:"), wxString("&Komentarz:")})
                EXPECT_TRUE(texts.count(t)) << t;
            EXPECT_EQ(form.orderNumber->GetValue(), "####");
            EXPECT_EQ(form.orderYear->GetValue(), "2017");
            EXPECT_EQ(form.quantity->GetMin(), 0);
            EXPECT_EQ(form.quantity->GetMax(), 999);
            EXPECT_EQ(form.quantity->GetValue(), 0);
            // An ASSERT, since the GetString calls below need both items. The first may hold any
            // non-empty text, the second is fixed.
            ASSERT_EQ(form.product->GetCount(), 2u);
            EXPECT_FALSE(form.product->GetString(0).empty());
            EXPECT_EQ(form.product->GetString(1), "<NOWA>");
            EXPECT_EQ(form.product->GetSelection(), 0);
            EXPECT_TRUE(form.deliveries->HasFlag(wxLC_REPORT));
            EXPECT_EQ(form.newDelivery->GetId(), wxID_NEW);
            EXPECT_EQ(form.newDelivery->GetLabel(), "&Nowa");
            EXPECT_EQ(form.editDelivery->GetId(), wxID_EDIT);
            EXPECT_EQ(form.editDelivery->GetLabel(), "&Edycja");
            EXPECT_EQ(form.deleteDelivery->GetId(), wxID_DELETE);
            EXPECT_EQ(form.deleteDelivery->GetLabel(), wxString(L"&Usuń"));
            EXPECT_TRUE(form.comment->IsMultiLine());
            EXPECT_EQ(form.comment->GetSize().y, commentHeight);
            showAndCheck(form, "production_batch" + suffix);
        }
        {
            eEditSeriesDialogBase form(nullptr, wxID_ANY, "Device series");
            const auto texts = staticTexts(&form);
            for (const wxString& t : {wxString("Numer serii:"), ownProduction, wxString("Liczba sztuk:"),
                                      wxString("Design:"), wxString("Rewizja:"), locked, wxString("Komentarz:")})
                EXPECT_TRUE(texts.count(t)) << t;
            EXPECT_EQ(form.seriesNumber->GetValue(), "###");
            EXPECT_EQ(form.seriesYear->GetValue(), "2017");
            // Four digits here, against three in the batch form.
            EXPECT_EQ(form.quantity->GetMax(), 9999);
            EXPECT_EQ(form.design->GetId(), 1000);
            EXPECT_EQ(form.revision->GetCount(), 0u);
            EXPECT_EQ(form.comment->GetSize().y, commentHeight);
            showAndCheck(form, "production_series" + suffix);
        }
        {
            eEditRevisionDialogBase form(nullptr, wxID_ANY, "Device revision");
            const auto texts = staticTexts(&form);
            for (const wxString& t : {wxString("Nazwa:"), wxString("Rev."), locked, wxString("Design:"),
                                      wxString("Komentarz:")})
                EXPECT_TRUE(texts.count(t)) << t;
            EXPECT_EQ(form.produced->GetLabel(), "Produkowana: ");
            // Ticked from the start, while the name and the design list begin empty.
            EXPECT_TRUE(form.produced->GetValue());
            EXPECT_EQ(form.design->GetCount(), 0u);
            EXPECT_TRUE(form.name->GetValue().empty());
            EXPECT_EQ(form.comment->GetSize().y, commentHeight);
            showAndCheck(form, "production_revision" + suffix);
        }
    }
}
