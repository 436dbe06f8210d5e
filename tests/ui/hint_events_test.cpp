#include "ui/hint_events.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// What a tool tip shows of its text: Qt reads it as markup when it looks like markup.
QString shownText(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// Names from the service show letter for letter in every hint, whether or not they look like markup; a name
// that does not is left as it is.
TEST(HintEventsTest, ServiceTextShowsLetterForLetter)
{
    const QString names[] = {u"<b>Noord</b> Blok"_s, u"<img src=\"file:///etc/hosts\">Suid"_s, u"<table><tr><td>x"_s,
                             u"Blok <5 ha & nat"_s, u"Boonste Wing"_s};
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(shownText(plainHint(name)), name);
        if (!Qt::mightBeRichText(name)) {
            EXPECT_EQ(plainHint(name), name);
        }
        // A painted list's hint, through the tool tip event as the pointer rests on it.
        QHelpEvent rest(QEvent::ToolTip, QPoint(10, 10), owner.mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(answerHintEvent(&rest, &owner, [&](QPoint) { return name; }));
        EXPECT_EQ(shownText(QToolTip::text()), name);
        QToolTip::hideText();
    }
}

} // namespace
