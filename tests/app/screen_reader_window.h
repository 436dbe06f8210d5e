#pragma once

#include "tests/app/signed_in_window.h"
#include "tests/support/gui/access_guard.h"

#include <memory>

namespace ovira::test {

// The signed-in window, built while a screen reader listens (one that starts listening later is told less), and
// read through the accessibility of its own widgets, as a screen reader reads them.
class ScreenReaderWindowTest : public SignedInWindowTest {
protected:
    void SetUp() override
    {
        m_reader = std::make_unique<ListeningScreenReader>();
        SignedInWindowTest::SetUp();
    }
    void TearDown() override
    {
        SignedInWindowTest::TearDown();
        m_reader.reset();
    }

private:
    std::unique_ptr<ListeningScreenReader> m_reader;
};

} // namespace ovira::test
