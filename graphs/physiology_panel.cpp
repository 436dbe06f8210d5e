#include "graphs/physiology_panel.h"

#include "ui/translation.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <utility>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// As wide as the field list it stands beside.
constexpr int kPanelWidth = 220;

} // namespace

PhysiologyPanel::PhysiologyPanel(QWidget* page, QBoxLayout* beside, QWidget* before, QBoxLayout* under,
                                 QWidget* buttonBefore)
    : QObject(page)
{
    pnlFisio = new QWidget(page);
    pnlFisio->setObjectName(u"pnlFisio"_s);
    pnlFisio->setFixedWidth(kPanelWidth);
    auto* fisio = new QFormLayout(pnlFisio);
    fisio->setContentsMargins(2, 0, 2, 0);
    // A date that would not fit beside its caption goes under it, whole, rather than cut beside it.
    fisio->setRowWrapPolicy(QFormLayout::WrapLongRows);
    dteBotDatum = new QDateEdit(pnlFisio);
    dteOesdatum = new QDateEdit(pnlFisio);
    dteVolblom = new QDateEdit(pnlFisio);
    edtSelvergroting = new QLineEdit(pnlFisio);
    const std::pair<QWidget*, QString> fisioRows[] = {{dteBotDatum, u"Bud break"_s},
                                                      {dteVolblom, u"Full bloom"_s},
                                                      {dteOesdatum, u"Harvest"_s},
                                                      {edtSelvergroting, u"Cell enlargement days"_s}};
    for (const auto& [editor, caption] : fisioRows) {
        auto* label = new QLabel(pnlFisio);
        setTranslatableText(label, caption);
        fisio->addRow(label, editor);
    }
    lbFisio = new QListWidget(pnlFisio);
    fisio->addRow(lbFisio);
    pnlFisio->hide();
    beside->insertWidget(beside->indexOf(before), pnlFisio);
    btnFisio = new QPushButton(page);
    btnFisio->setObjectName(u"btnFisio"_s);
    setTranslatableText(btnFisio, u"Physiology"_s);
    btnFisio->setFlat(true);
    btnFisio->setCheckable(true);
    under->insertWidget(under->indexOf(buttonBefore), btnFisio);
    connect(btnFisio, &QPushButton::toggled, this, [this](bool shown) {
        if (shown && std::exchange(m_resetWhenShown, false))
            resetNow();
        pnlFisio->setVisible(shown);
    });
}

void PhysiologyPanel::resetPhysiology()
{
    // A closed panel is put back as it opens: a load, the first after start above all, makes and fills no rows that
    // nobody sees.
    if (pnlFisio->isHidden()) {
        m_resetWhenShown = true;
        return;
    }
    m_resetWhenShown = false;
    resetNow();
}

void PhysiologyPanel::resetNow()
{
    const QDate today = QDate::currentDate();
    for (QDateEdit* date : {dteBotDatum, dteOesdatum, dteVolblom}) {
        // Only the user's own changes are sent.
        const QSignalBlocker quiet(date);
        date->setDate(today);
    }
    edtSelvergroting->setText(u"54"_s);
    constexpr int rows = 11;
    if (lbFisio->count() == rows) {
        // Made at the first load: every later load puts them back as they were made.
        for (int i = 0; i < rows; ++i) {
            QWidget* row = lbFisio->itemWidget(lbFisio->item(i));
            if (auto* text = row ? row->findChild<QLineEdit*>() : nullptr)
                text->setText(u"text"_s);
            if (auto* date = row ? row->findChild<QDateEdit*>() : nullptr)
                date->setDate(today);
        }
        return;
    }
    lbFisio->clear();
    for (int i = 0; i < rows; ++i) {
        auto* item = new QListWidgetItem(lbFisio);
        item->setFlags(Qt::ItemIsEnabled);
        item->setSizeHint(QSize(0, 20));
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* text = new QLineEdit(u"text"_s, row);
        setTranslatableText(text, u"Description"_s);
        text->setText(u"text"_s);
        auto* date = new QDateEdit(today, row);
        date->setAlignment(Qt::AlignCenter);
        layout->addWidget(text, 1);
        layout->addWidget(date, 1);
        lbFisio->setItemWidget(item, row);
    }
}

} // namespace ovira
