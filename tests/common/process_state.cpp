/*
 * Drops the lines of registered variables from a state text, matching the part before the first
 * '='.
 */
#include "common/process_state.h"

#include <set>
#include <sstream>

namespace testenv {

namespace {
std::set<std::string>& Kept() {
    static std::set<std::string> names;
    return names;
}
}  // namespace

void KeepForTheProcess(const std::string& variable) {
    Kept().insert(variable);
}

std::string WithoutKept(const std::string& state) {
    std::istringstream in(state);
    std::string line, out;
    while (std::getline(in, line)) {
        const std::string name = line.substr(0, line.find('='));
        // Without '=' the name is the whole line, so the first test keeps such state lines.
        if (line.find('=') != std::string::npos && Kept().count(name) != 0) continue;
        out += line + "\n";
    }
    return out;
}

}  // namespace testenv
