/*
 * Checks that a message box is printed to stderr and answered with its default while
 * VANTORRA_NO_DIALOGS is set, and that it goes to the installed presenter once the variable is
 * unset.
 */
#include "platform/message_box.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace platform;

TEST(MessageBox, PrintsCaptionAndTextAndAnswersWithTheDefaultWhenSuppressed) {
    setenv("VANTORRA_NO_DIALOGS", "1", 1);
    bool presented = false;
    SetMessageBoxPresenter([&](const MessageBoxRequest&) {
        presented = true;
        return BoxResult::No;
    });
    testing::internal::CaptureStderr();
    BoxResult answer = ShowMessageBox(
        {"Plotwright", "Save \xEC?", BoxButtons::YesNoCancel, BoxIcon::Question, BoxResult::Yes});
    // Byte 0xEC is U+043C in code page 1251; stderr gets it as UTF-8.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Plotwright: Save \u043C?\n");
    EXPECT_EQ(answer, BoxResult::Yes);
    EXPECT_FALSE(presented);

    unsetenv("VANTORRA_NO_DIALOGS");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox({"C", "T", BoxButtons::YesNo, BoxIcon::None, BoxResult::Yes}),
              BoxResult::No);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(presented);
    // The presenter refers to the local flag above, so it must not stay installed after the test.
    SetMessageBoxPresenter(nullptr);
}
