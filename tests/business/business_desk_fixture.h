#pragma once

#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QByteArray>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace ovira::test {

// What assistive technology does: walks the accessible objects down from `root`'s window to the first one named
// `name` that has a press (a column's heading of that name has none) and presses it. False when none is found.
inline bool accessiblePress(QWidget* root, const QString& name)
{
    const auto pressable = [](QAccessibleInterface* node) {
        QAccessibleActionInterface* actions = node->actionInterface();
        return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
    };
    const std::function<QAccessibleInterface*(QAccessibleInterface*, int)> find =
        [&](QAccessibleInterface* node, int depth) -> QAccessibleInterface* {
        if (!node || depth > 60 || node->state().invisible)
            return nullptr;
        if (node->text(QAccessible::Name) == name && pressable(node))
            return node;
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* found = find(node->child(i), depth + 1))
                return found;
        return nullptr;
    };
    QAccessibleInterface* found = find(QAccessible::queryAccessibleInterface(root->window()), 0);
    QAccessibleActionInterface* actions = found ? found->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

// What a broken service sends in place of an answer: an error page with its status, garbage with a success status,
// nothing at all, and a reply cut off before its announced length.
inline constexpr standin::Fault::Kind kBadReplies[] = {standin::Fault::Http500, standin::Fault::Garbage,
                                                       standin::Fault::Empty, standin::Fault::Truncated};

// A PDF cut off after the end-of-file marker of its first revision: it starts as a PDF and the marker is near its
// end, but the document goes on past it.
inline const QByteArray kCutOffPdf = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n"
                                     "%%EOF\n2 0 obj << /Type /Page /Parent 1 0 R";

// The names a business request posts, in order, when it carries no extra lines.
inline QStringList businessFieldNames(bool forUser, const QString& flag)
{
    QStringList names{QStringLiteral("username")};
    if (forUser)
        names << QStringLiteral("foruser");
    names << QStringLiteral("password") << QStringLiteral("groepnaam") << QStringLiteral("plaasnaam");
    // The request fields, every one posted even when empty.
    for (const char* name :
         {"q", "action", "item", "itemserial", "qty", "sid", "newvalue", "fieldtoupdate", "status", "consultant",
          "warehouse", "waybill", "reason", "invoice", "viewwhat", "viewcode", "stockitem", "purchaseorder"})
        names << QString::fromLatin1(name);
    return names << flag << QStringLiteral("id");
}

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

    // Answers the question on screen with Yes and waits for the message that follows: its text, once closed.
    static QString messageAfterYes()
    {
        if (!answerQuestion(QMessageBox::Yes))
            return QStringLiteral("(no question)");
        processEventsUntil([] { return shownMessage() != nullptr; });
        const QString text = messageText();
        closeMessages();
        return text;
    }

    // The service does the work of `action`, but its reply arrives cut by `cut`, with a success status and nothing
    // to say that the rest is missing, as through a proxy that lost the end of it.
    void cutReplies(const QString& path, const QString& action, std::function<QByteArray(const QByteArray&)> cut)
    {
        const standin::Script whole = service.script(path);
        service.answer(path, [whole, action, cut](const standin::JournalEntry& r) {
            standin::Reply reply = whole(r);
            if (r.value(QStringLiteral("action")) == action)
                reply.body = cut(reply.body);
            return reply;
        });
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
