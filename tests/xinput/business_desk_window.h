#pragma once

#include "business/quotes_desk.h"
#include "tests/app/signed_in_window.h"
#include "tests/xinput/x_input.h"

namespace ovira::test {

// The signed-in window at 1366x768 on the business desk, as the farm list's button opens it, with input through the
// X server.
class BusinessDeskWindowTest : public SignedInWindowAt1366Test {
protected:
    void SetUp() override
    {
        SignedInWindowAt1366Test::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(input.available()) << "no X server with XTest";
        window->Button19->click();
        ASSERT_TRUE(processEventsUntil([this] { return window->activeTab() == Tab::tabQuotes; }));
        settle();
    }

    QuotesDesk* desk() const { return window->page(Tab::tabQuotes)->findChild<QuotesDesk*>(); }

    XInput input;
};

} // namespace ovira::test
