// Writes wavelle.xml, the options file that xscreensaver's settings program reads for the hack:
// the configuration dialog's lists, switches and background kinds with the dialog's own texts
// (from the dialog model, so the two cannot drift apart), each mapped to the program's options
// for one run. Usage: xscreensaver_xml OUT.xml
//
// What xscreensaver leaves at its default (the first item of a list, a switch as the dialog
// starts it) is not passed, and the hack then uses the stored setting for it.
#include <cstdio>
#include <string>

#include "config_ui/config_model.h"

namespace {

// A dialog text without its mnemonic: "つや(&L)：" becomes "つや：", "ランダム(&R)" "ランダム".
std::string Plain(const char* text) {
    std::string s = text;
    for (;;) {
        const size_t open = s.find("(&");
        if (open == std::string::npos || open + 3 >= s.size() || s[open + 3] != ')') break;
        s.erase(open, 4);
    }
    return s;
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

struct ChoiceOption {
    int list;
    const char* id;
    const char* option;
};
const ChoiceOption kChoiceOptions[config::kChoiceCount] = {
    {config::kGloss, "light", "--light"},     {config::kSmoothness, "smooth", "--smooth"},
    {config::kSpeed, "speed", "--speed"},     {config::kForce, "force", "--force"},
    {config::kDropCount, "drops", "--drops"},
};

void WriteChoice(std::string& x, const ChoiceOption& c, const char* indent) {
    const config::ChoiceList& list = config::Choice(c.list);
    // A list has no label of its own here: each item carries the dialog's label of its list.
    x += std::string(indent) + "<select id=\"" + c.id + "\">\n";
    for (int i = 0; i < list.count; ++i) {
        x += std::string(indent) + "  <option id=\"" + c.id + std::to_string(i) + "\" _label=\"" +
             Escaped(Plain(list.label) + list.items[i]) + "\"";
        if (i != 0) x += std::string(" arg-set=\"") + c.option + " " + std::to_string(i) + "\"";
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
    std::string x;
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n";
    x += "<screensaver name=\"wavelle\" _label=\"Wavelle\">\n\n";
    x += "  <command arg=\"--root\"/>\n\n";
    x += "  <hgroup>\n";
    x += "   <vgroup>\n";
    for (int i = 0; i < 4; ++i) WriteChoice(x, kChoiceOptions[i], "    ");
    x += "   </vgroup>\n";
    x += "   <vgroup>\n";
    WriteChoice(x, kChoiceOptions[4], "    ");
    // The drop places: random is on and the others off when nothing is stored.
    static const char* const kFlagIds[config::kFlagCount] = {"random", "center", "corner"};
    for (int i = 0; i < config::kFlagCount; ++i) {
        const config::FlagBox& f = config::Flag(i);
        x += std::string("    <boolean id=\"") + kFlagIds[i] + "\" _label=\"" +
             Escaped(Plain(f.label)) + "\" ";
        x += i == config::kRandom ? "arg-unset=\"--no-random\"/>\n"
                                  : std::string("arg-set=\"--") + kFlagIds[i] + "\"/>\n";
    }
    x += "   </vgroup>\n";
    x += "  </hgroup>\n\n";

    static const char* const kKinds[config::kBackgroundKinds] = {"beach", "marine", "picture",
                                                                 "color"};
    x += "  <select id=\"background\">\n";
    for (int k = 0; k < config::kBackgroundKinds; ++k) {
        x += std::string("    <option id=\"") + kKinds[k] + "\" _label=\"" +
             Escaped("背景画像：" + Plain(config::kBackgroundLabels[k])) + "\"";
        if (k != 0) x += std::string(" arg-set=\"--background ") + kKinds[k] + "\"";
        x += "/>\n";
    }
    x += "  </select>\n";
    x += "  <file id=\"picture\" _label=\"画像：\" arg=\"--picture %\"/>\n";
    x += "  <string id=\"color\" _label=\"背景色： (#RRGGBB)\" arg=\"--color %\"/>\n\n";
    x += "  <_description>\n";
    x += "Drops fall on a water surface, rings spread, interfere and fade, and the picture\n";
    x += "under the water is refracted and glossed by the waves.\n";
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
