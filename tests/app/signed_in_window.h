#pragma once

#include "app/program_font.h"

#include "app/tfrm_main.h"
#include "graphs/graphs_page.h"
#include "recommendations/recommendations_page.h"
#include "signin/farm_list.h"
#include "signin/login_page.h"
#include "signin/newsletter.h"
#include "temperatures/temperatures_page.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/services_fixture.h"
#include "ui/wait/tfrm_wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVariantAnimation>

#include <optional>

#include <gtest/gtest.h>

namespace ovira::test {

// The main window signed in as demo, on the first farm's recommendations (or as another user, on their farm).
class SignedInWindowTest : public ServicesTest {
protected:
    void SetUp() override
    {
        using namespace Qt::StringLiterals;
        startServices(std::make_unique<MemorySecrets>());
        ASSERT_FALSE(HasFatalFailure());
        window = std::make_unique<TfrmMain>(*services);
        window->quitProgram = [] {};
        window->applyUnitsAndLanguage = [](TfrmWait*, const std::function<void()>& done) { done(); };
        window->FormCreate();
        ASSERT_TRUE(processEventsUntil([this] { return window->isVisible(); }));
        int reloads = 0;
        auto counting = QObject::connect(window->farmList(), &FarmList::reloadFinished, [&reloads] { ++reloads; });
        window->loginPage()->edtUsername->setText(signInUser());
        window->loginPage()->edtPassword->setText(signInUser());
        window->loginPage()->btnSave->click();
        ASSERT_TRUE(processEventsUntil([&] { return reloads > 0; }));
        QObject::disconnect(counting);
        ASSERT_TRUE(finishRequests(pool));
        if (opensFirstFarm())
            openFarm(firstFarm());
    }

    // Who signs in (the sample's users have their name as password) and the farm opened first, one they may see.
    virtual QString signInUser() const { return QStringLiteral("demo"); }
    virtual const standin::Farm& firstFarm() const { return service.sampleData().farms.first(); }
    // False leaves the window as the sign-in left it, with no farm opened.
    virtual bool opensFirstFarm() const { return true; }

    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                box->done(QMessageBox::Ok);
        window.reset();
        services->shutdown();
    }

    // Every request answered, its waiting window gone and the page laid out as it now stands, so the next click
    // reaches the page and a width read is the one shown.
    void settle()
    {
        ASSERT_TRUE(finishRequests(pool));
        ASSERT_TRUE(processEventsUntil([] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<TfrmWait*>(w) && w->isVisible())
                    return false;
            return true;
        }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }

    // Whether a click at `pos` of `widget` reaches it, as a user would see to it: the newsletter the sign-in shows
    // (whenever its page comes) is closed first, and nothing moves any more. A slow machine may still be sliding
    // the farm pane shut, or have a width still to lay out: either moves what is under the pointer.
    bool reachable(QWidget* widget, const QPoint& pos, int timeoutMs = kWaitCeilingMs)
    {
        std::optional<QPoint> last;
        return processEventsUntil(
            [&] {
                for (NewsletterPopup* newsletter : window->findChildren<NewsletterPopup*>())
                    if (newsletter->isVisible())
                        newsletter->btnCloseNewsletter->click();
                for (const QVariantAnimation* slide : window->findChildren<QVariantAnimation*>())
                    if (slide->state() == QAbstractAnimation::Running)
                        return false;
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                const QPoint at = widget->mapTo(window.get(), pos);
                const bool still = last == at;
                last = at;
                const QWidget* under = window->childAt(at);
                return still && under && (under == widget || widget->isAncestorOf(under));
            },
            timeoutMs);
    }

    // The window laid out as it now stands, once the farm pane has ended its slide.
    void layOutSlidesEnded()
    {
        ASSERT_TRUE(processEventsUntil([this] {
            for (const QVariantAnimation* slide : window->findChildren<QVariantAnimation*>())
                if (slide->state() == QAbstractAnimation::Running)
                    return false;
            return true;
        }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }

    // Loads a farm's recommendations and returns once the list is drawn and every request has ended.
    void openFarm(const standin::Farm& farm)
    {
        int drawn = 0;
        auto counting =
            QObject::connect(window->recommendationsPage(), &RecommendationsPage::listDrawn, [&drawn] { ++drawn; });
        window->KryAanbevelings(farm.groepnaam, farm.plaasnaam);
        const bool ready = processEventsUntil([&] { return drawn > 0 && finishRequests(pool, 100); });
        QObject::disconnect(counting);
        ASSERT_TRUE(ready);
    }

    // Opens a field's graphs as its row on the recommendations does, and returns once they are drawn and every
    // request has ended.
    void openGraphs(const standin::Field& field)
    {
        bool drawn = false;
        auto done = QObject::connect(window->graphsPage(), &GraphsPage::graphsLoaded, [&drawn](bool d) { drawn = d; });
        Q_EMIT window->recommendationsPage()->fieldGraphsRequested(field.groepnaam, field.plaasnaam, field.land);
        const bool ready = processEventsUntil([&] { return drawn; }) && finishRequests(pool);
        QObject::disconnect(done);
        ASSERT_TRUE(ready);
    }

    // The first field's cold units, opened from its temperatures as the user does, with the reply drawn.
    void openColdUnits()
    {
        window->signIn().sCurrentLand = service.sampleData().farms.first().fields.first().land;
        window->ShowTab(Tab::tabSoilTemps);
        ASSERT_NO_FATAL_FAILURE(settle());
        window->temperaturesPage()->Button3->click();
        ASSERT_TRUE(service.waitForRequests(QStringLiteral("/actcode/apps/coldunits.php"), 1, 10000));
        ASSERT_TRUE(processEventsUntil([this] { return window->activeTab() == Tab::tabColdUnits; }));
        ASSERT_NO_FATAL_FAILURE(settle());
    }

    std::unique_ptr<TfrmMain> window;
};

// The signed-in window as it stands on a 1366x768 screen (or the size a test gives), in the program's own font;
// the font goes back after.
class SignedInWindowAt1366Test : public SignedInWindowTest {
protected:
    virtual QSize windowSize() const { return {1366, 768}; }

    void SetUp() override
    {
        QApplication::setFont(programFont());
        SignedInWindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        window->showNormal();
        window->resize(windowSize());
        ASSERT_TRUE(processEventsUntil([this] { return window->size() == windowSize(); }));
    }

    void TearDown() override
    {
        SignedInWindowTest::TearDown();
        QApplication::setFont(m_font);
    }

private:
    const QFont m_font = QApplication::font();
};

} // namespace ovira::test
