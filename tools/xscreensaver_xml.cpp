// Writes wavelle.xml, the options file that xscreensaver's settings program reads for the hack:
// the configuration dialog's lists, switches and background kinds with the dialog's own texts
// (from the dialog model, so the two cannot drift apart), each mapped to the program's options
// for one run (from the settings table, as the program reads them). The labels are in English,
// as xscreensaver's own are (the file has one language). Usage: xscreensaver_xml OUT.xml
//
// What xscreensaver leaves at its default (the first item of a list, a switch as the dialog
// starts it) is not passed, and the hack then uses the stored setting for it.
#include <cstdio>
#include <string>

#include "config_ui/config_model.h"
#include "settings/settings.h"

namespace {

// A dialog text without its mnemonic: "つや(&L)：" becomes "つや：", "Sp&eed:" "Speed:", and
// "&&" a plain "&".
std::string Plain(const char* text) {
    std::string s = text;
    for (;;) {
        const size_t open = s.find("(&");
        if (open == std::string::npos || open + 3 >= s.size() || s[open + 3] != ')') break;
        s.erase(open, 4);
    }
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return out;
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A setting's option, and its name without the dashes, which names its widget here.
template <class Field>
std::string OptionOf(Field field) {
    return SettingRowOf(field)->option;
}
template <class Field>
std::string IdOf(Field field) {
    return OptionOf(field).substr(2);
}

void WriteChoice(std::string& x, int index, const char* indent) {
    const config::ChoiceList& list = config::Choice(index);
    const std::string id = IdOf(list.setting);
    // A list has no label of its own here: each item carries the dialog's label of its list.
    x += std::string(indent) + "<select id=\"" + id + "\">\n";
    for (int i = 0; i < list.count; ++i) {
        x += std::string(indent) + "  <option id=\"" + id + std::to_string(i) + "\" _label=\"" +
             Escaped(Plain(list.label) + " " + list.items[i]) + "\"";
        if (i != 0) x += " arg-set=\"" + OptionOf(list.setting) + " " + std::to_string(i) + "\"";
        x += "/>\n";
    }
    x += std::string(indent) + "</select>\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: xscreensaver_xml OUT.xml\n", stderr);
        return 2;
    }
    config::SetLanguage(config::Language::kEnglish);
    const std::string background = std::string(config::Text(config::TextId::BackgroundTab)) + ": ";
    std::string x;
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n";
    x += "<screensaver name=\"wavelle\" _label=\"Wavelle\">\n\n";
    x += "  <command arg=\"--root\"/>\n\n";
    x += "  <hgroup>\n";
    x += "   <vgroup>\n";
    for (int i :
         {config::kGloss, config::kSmoothness, config::kSpeed, config::kForce, config::kQuality})
        WriteChoice(x, i, "    ");
    x += "   </vgroup>\n";
    x += "   <vgroup>\n";
    WriteChoice(x, config::kDropCount, "    ");
    WriteChoice(x, config::kMonitors, "    ");
    // The drop places, each shown as the dialog starts it when nothing is stored: a switch that
    // is on by default gives its --no- option when turned off.
    for (int i = 0; i < config::kFlagCount; ++i) {
        const config::FlagBox& f = config::Flag(i);
        const std::string id = IdOf(f.setting);
        x += "    <boolean id=\"" + id + "\" _label=\"" + Escaped(Plain(f.label)) + "\" ";
        x += SettingDefaults().*f.setting != 0 ? "arg-unset=\"--no-" + id + "\"/>\n"
                                               : "arg-set=\"--" + id + "\"/>\n";
    }
    x += "   </vgroup>\n";
    x += "  </hgroup>\n\n";

    const SettingRow& kinds = *SettingRowOf(&SaverSettingsRecord::bkType);
    x += "  <select id=\"" + IdOf(kinds.number) + "\">\n";
    for (int k = 0; k < config::kBackgroundKinds; ++k) {
        x += std::string("    <option id=\"") + kinds.words[k] + "\" _label=\"" +
             Escaped(background + Plain(config::BackgroundLabel(k))) + "\"";
        if (k != 0) x += " arg-set=\"" + OptionOf(kinds.number) + " " + kinds.words[k] + "\"";
        x += "/>\n";
    }
    x += "  </select>\n";
    x += "  <file id=\"" + IdOf(&SaverSettingsRecord::bkImagePath) + "\" _label=\"" +
         Escaped(Plain(config::BackgroundLabel(2)) + ":") + "\" arg=\"" +
         OptionOf(&SaverSettingsRecord::bkImagePath) + " %\"/>\n";
    x += "  <string id=\"" + IdOf(&SaverSettingsRecord::bkColor) + "\" _label=\"" +
         Escaped(std::string(config::Text(config::TextId::ColorLabel)) + " (#RRGGBB)") +
         "\" arg=\"" + OptionOf(&SaverSettingsRecord::bkColor) + " %\"/>\n\n";
    x += "  <_description>\n";
    x += "Drops fall on a water surface, rings spread, interfere and fade, and the picture\n";
    x += "under the water is refracted and glossed by the waves.\n\n";
    x += "Other monitors: xscreensaver runs one copy of the hack on every screen, each with\n";
    x += "water of its own, whatever is chosen here; \"The same water\" and \"Water of their\n";
    x += "own\" then look alike. The choice is kept for the full-screen run (wavelle -s): black,\n";
    x += "the same water scaled to each monitor, or separate water on each.\n";
    x += "  </_description>\n";
    x += "</screensaver>\n";

    FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    const bool ok = std::fwrite(x.data(), 1, x.size(), f) == x.size();
    if (std::fclose(f) != 0 || !ok) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
