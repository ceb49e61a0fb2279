// Escape and the close box of a program-constant editor that holds an edit
// not applied, answered as a user answers the question they bring.
#pragma once

#include "platform/dialog.hpp"
#include "platform/headless.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace zanto::test {

// In the running editor `r`, with an edit pending: Escape and then the
// close box, each answered No, ask "Discard the changes not applied?" (Yes
// and No, No the default) and leave the editor open with the edit (pending
// true); then Escape answered Yes ends the editor. What the edit left in the
// program data is the caller's to check.
inline void ExpectCloseAsksAboutThePendingEdit(platform::DialogRecord& r, const std::function<bool()>& pending) {
    ASSERT_TRUE(pending());
    for (bool close_box : {false, true}) {
        SCOPED_TRACE(close_box ? "close box" : "Escape");
        headless().boxes.clear();
        headless().boxes.script({platform::BoxAnswer::No});
        EXPECT_TRUE(close_box ? platform::act::CloseBox(r) : platform::act::Press(r, platform::Key::Escape));
        const auto& shown = headless().boxes.records();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].request.text, "Discard the changes not applied?");
        EXPECT_EQ(shown[0].request.buttons, platform::BoxButtons::YesNo);
        EXPECT_EQ(shown[0].request.default_button, platform::BoxDefault::No);
        EXPECT_TRUE(r.running());
        EXPECT_TRUE(pending());
    }
    headless().boxes.clear();
    headless().boxes.script({platform::BoxAnswer::Yes});
    EXPECT_TRUE(platform::act::Press(r, platform::Key::Escape));
    EXPECT_EQ(headless().boxes.records().size(), 1u);
    EXPECT_FALSE(r.running());
    EXPECT_FALSE(pending());
    headless().boxes.clear();
}

}  // namespace zanto::test
