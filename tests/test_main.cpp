#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/process_state.h"
#include "config_ui/texts.h"

namespace {

// Every test leaves the process as it found it: a test that changes the environment or leaves
// SDL or the window layer holding something fails, so that no later test depends on the order.
class ProcessStateCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { before_ = State(); }
    // The comparison leaves out what the test declared as set for the whole process.
    void OnTestEnd(const ::testing::TestInfo&) override {
        // Listeners appended after the printers see the end of a test first: this failure is
        // the test's own, printed and reported with it.
        before_ = testenv::WithoutKept(before_);
        const std::string after = testenv::WithoutKept(State());
        if (after != before_) ADD_FAILURE() << "the test changed the process:\n" << Diff(after);
    }
    // The process's state, with the language the texts are shown in.
    static std::string State() {
        const bool japanese = config::CurrentLanguage() == config::Language::kJapanese;
        return testenv::ProcessState() + "text language: " + (japanese ? "ja" : "en") + "\n";
    }
    std::string Diff(const std::string& after) const {
        std::string out;
        std::istringstream was(before_), is(after);
        const std::string wasText = "\n" + before_, isText = "\n" + after;
        std::string line;
        while (std::getline(was, line))
            if (isText.find("\n" + line + "\n") == std::string::npos)
                out += "  before: " + line + "\n";
        while (std::getline(is, line))
            if (wasText.find("\n" + line + "\n") == std::string::npos)
                out += "  after:  " + line + "\n";
        return out;
    }
    std::string before_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The dialogs' own language, whatever the machine's: a test of the English texts chooses
    // English itself and gives Japanese back.
    config::SetLanguage(config::Language::kJapanese);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateCheck);
    return RUN_ALL_TESTS();
}
