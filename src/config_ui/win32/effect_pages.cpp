/*
 * Fills the controls of two settings pages from SaverSettings and reports what is selected or
 * checked in them. Control ids, list items and settings fields come from the config model by
 * index, and ComboFor and BoxFor lead from the same indexes to the member controls. Each
 * OnInitDialog calls the base class, fills the lists, clamps the settings and then shows them.
 * User choices are not stored here; they are read through Selection and Checked.
 */
#include "config_ui/win32/effect_pages.h"

#include "config_ui/config_model.h"
#include "config_ui/win32/dialog_language.h"
#include "config_ui/win32/resource_ids.h"
#include "platform/win32/wide_text.h"

void FillChoiceList(winui::CComboBox& combo, int choiceIndex) {
    const config::ChoiceList& list = config::Choice(choiceIndex);
    // A list that already has items is left alone, so a second call adds no duplicates.
    if (combo.GetCount() > 0) return;
    // The settings hold item positions, so the strings must go in in the model's order.
    for (int i = 0; i < list.count; ++i) combo.AddString(winui::Widen(list.items[i]));
}

CBasicPage::CBasicPage()
    : winui::CDialog(config_ids::kBasicPage, nullptr, config_ids::TemplateLanguage()) {}

// The member names differ from the model's: light goes with kGloss and decay with kForce. ComboFor
// must keep the same pairs, or one setting's value would appear in another's list.
void CBasicPage::DoDataExchange(winui::CDataExchange* dx) {
    winui::DDX_Control(dx, config::Choice(config::kSmoothness).controlId, smooth);
    winui::DDX_Control(dx, config::Choice(config::kGloss).controlId, light);
    winui::DDX_Control(dx, config::Choice(config::kSpeed).controlId, speed);
    winui::DDX_Control(dx, config::Choice(config::kForce).controlId, decay);
    winui::DDX_Control(dx, config::Choice(config::kQuality).controlId, quality);
}

winui::CComboBox* CBasicPage::ComboFor(int choiceIndex) {
    switch (choiceIndex) {
        case config::kGloss:
            return &light;
        case config::kSmoothness:
            return &smooth;
        case config::kSpeed:
            return &speed;
        case config::kForce:
            return &decay;
        case config::kQuality:
            return &quality;
        default:
            return nullptr;
    }
}

// Gives -1 for a list that is not on this page. The cast only lets a const method reuse ComboFor.
int CBasicPage::Selection(int choiceIndex) const {
    auto* combo = const_cast<CBasicPage*>(this)->ComboFor(choiceIndex);
    return combo != nullptr ? combo->GetCurSel() : -1;
}

BOOL CBasicPage::OnInitDialog() {
    winui::CDialog::OnInitDialog();
    for (int i :
         {config::kGloss, config::kSmoothness, config::kSpeed, config::kForce, config::kQuality}) {
        FillChoiceList(*ComboFor(i), i);
    }
    // Clamped before the selection, because an index past the last item leaves a combo box with
    // nothing selected.
    config::ClampBasicPage(SaverSettings);
    for (int i :
         {config::kForce, config::kSpeed, config::kGloss, config::kSmoothness, config::kQuality}) {
        // The model's setting is a pointer to member, so this reads the SaverSettings field that
        // belongs to list i.
        ComboFor(i)->SetCurSel(SaverSettings.*config::Choice(i).setting);
    }
    return TRUE;
}

CEffectPage::CEffectPage()
    : winui::CDialog(config_ids::kEffectPage, nullptr, config_ids::TemplateLanguage()) {}

void CEffectPage::DoDataExchange(winui::CDataExchange* dx) {
    winui::DDX_Control(dx, config::Choice(config::kDropCount).controlId, drops);
    winui::DDX_Control(dx, config::Choice(config::kMonitors).controlId, monitors);
    winui::DDX_Control(dx, config::Flag(config::kCorner).controlId, corner);
    winui::DDX_Control(dx, config::Flag(config::kCenter).controlId, center);
    winui::DDX_Control(dx, config::Flag(config::kRandom).controlId, random);
}

winui::CButton* CEffectPage::BoxFor(int flagIndex) {
    switch (flagIndex) {
        case config::kRandom:
            return &random;
        case config::kCenter:
            return &center;
        case config::kCorner:
            return &corner;
        default:
            return nullptr;
    }
}

bool CEffectPage::Checked(int flagIndex) const {
    auto* box = const_cast<CEffectPage*>(this)->BoxFor(flagIndex);
    return box != nullptr && box->GetCheck() == BST_CHECKED;
}

BOOL CEffectPage::OnInitDialog() {
    winui::CDialog::OnInitDialog();
    FillChoiceList(drops, config::kDropCount);
    FillChoiceList(monitors, config::kMonitors);
    config::ClampEffectPage(SaverSettings);
    drops.SetCurSel(SaverSettings.eBPS);
    monitors.SetCurSel(SaverSettings.wMonitors);
    // BoxFor's result is used without a null test, so each index below kFlagCount needs a case
    // there.
    for (int i = 0; i < config::kFlagCount; ++i) {
        BoxFor(i)->SetCheck(SaverSettings.*config::Flag(i).setting != 0 ? BST_CHECKED
                                                                        : BST_UNCHECKED);
    }
    return TRUE;
}
