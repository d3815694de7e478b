// The pages "基本" (gloss, smoothness, speed, force, picture quality) and "効果" (how many drops
// and where): they show the stored values when they are created and are read back by the dialog's
// OK.
#pragma once

#include "platform/win32/ui_controls.h"
#include "platform/win32/ui_dialog.h"

class CBasicPage : public winui::CDialog {
public:
    CBasicPage();
    winui::CComboBox smooth, light, speed, decay, quality;  // 1021, 1019, 1020, 1022, 1029

    // The selected item of the model's choice list `choiceIndex` (config::kGloss ...).
    int Selection(int choiceIndex) const;
    winui::CComboBox* ComboFor(int choiceIndex);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

protected:
    void DoDataExchange(winui::CDataExchange* dx) override;
};

class CEffectPage : public winui::CDialog {
public:
    CEffectPage();
    winui::CComboBox drops;                 // 1028
    winui::CComboBox monitors;              // 1030
    winui::CButton corner, center, random;  // 1027, 1026, 1025

    // Whether the model's flag box `flagIndex` (config::kRandom ...) is checked.
    bool Checked(int flagIndex) const;
    winui::CButton* BoxFor(int flagIndex);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

protected:
    void DoDataExchange(winui::CDataExchange* dx) override;
};

// Fills a choice list with the model's items of list `choiceIndex`, in their order.
void FillChoiceList(winui::CComboBox& combo, int choiceIndex);
