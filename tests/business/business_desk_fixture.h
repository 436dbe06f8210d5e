#pragma once

#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

#include <QStringList>

namespace ovira::test {

// A business desk against the stand-in: who is signed in, the requests it got, and the clean-up every desk needs.
class BusinessDeskTest : public ServicesTest {
protected:
    // Signs `user` in; the stand-in takes the name as its own password.
    SignInState& signInAs(const QString& user)
    {
        SignInState& state = services->signIn();
        state.sCurrentUser = user;
        state.sCurrentPassword = user;
        return state;
    }

    // Signs `user` in on the stand-in's first farm, allowed to see quotes.
    void signInOnFarm(const QString& user, bool mayCaptureStock)
    {
        SignInState& state = signInAs(user);
        state.sCurrentGroep = QStringLiteral("Groep A");
        state.sCurrentPlaas = QStringLiteral("Plaas A");
        state.bMaySeeQuotes = true;
        state.bMayCaptureStock = mayCaptureStock;
    }

    // A message box shown while the last replies arrive is closed too.
    void TearDown() override
    {
        closeMessages();
        ASSERT_TRUE(finishRequests(pool));
        closeMessages();
    }

    // The requests of one action of a script, in the order sent.
    QList<standin::JournalEntry> sent(const QString& path, const QString& action) const
    {
        QList<standin::JournalEntry> found;
        for (const standin::JournalEntry& e : service.journalFor(path))
            if (e.value(QStringLiteral("action")) == action)
                found << e;
        return found;
    }

    // The values of one field for one action of a script, in the order sent.
    QStringList sent(const QString& path, const QString& action, const QString& field) const
    {
        QStringList values;
        for (const standin::JournalEntry& e : sent(path, action))
            values << e.value(field);
        return values;
    }
};

} // namespace ovira::test
