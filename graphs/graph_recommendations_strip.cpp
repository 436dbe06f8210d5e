#include "graphs/graph_recommendations_strip.h"

#include "core/convert/numbers.h"
#include "ui/menu_popup.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>

#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb kBlockColour = 0xFF0B313B;
constexpr int kDaysShown = 7;
constexpr double kHeadingShare = 0.35;
constexpr int kHeadingPoints = 9;
constexpr int kValuePoints = 12;
// A day narrower than its texts draws them smaller, down to this, rather than cut them.
constexpr qreal kSmallestPoints = 5;

// The largest size from `points` down at which the label's text fits `width`.
qreal fittingPoints(const QLabel* label, qreal points, int width)
{
    QFont font = label->font();
    for (qreal size = points;; size -= 0.5) {
        font.setPointSizeF(std::max(size, kSmallestPoints));
        if (size <= kSmallestPoints || QFontMetrics(font).horizontalAdvance(label->text()) <= width)
            return font.pointSizeF();
    }
}

void setPoints(QLabel* label, qreal points)
{
    QFont font = label->font();
    font.setPointSizeF(points);
    label->setFont(font);
}

QLabel* dayLabel(QWidget* block, const QString& name, const QString& text, int pointSize, bool bold)
{
    auto* label = new QLabel(block);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setText(text);
    // Fixed sizes of their own, so the days read the same under any style or program font size.
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

// A day: the heading in the top part, the recommendation below it.
class DayBlock : public QWidget {
public:
    DayBlock(QWidget* parent, const QString& heading, const QString& value, bool valueShown) : QWidget(parent)
    {
        setObjectName(u"graphRecommendationDay"_s);
        // The strip's menu opens over the blocks too.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAutoFillBackground(true);
        QPalette fill = palette();
        fill.setColor(QPalette::Window, QColor::fromRgba(kBlockColour));
        setPalette(fill);
        m_heading = dayLabel(this, u"lblHeading"_s, heading, kHeadingPoints, true);
        m_value = dayLabel(this, u"lblValue"_s, value, kValuePoints, false);
        m_value->setVisible(valueShown);
    }

    // The size at which the heading fits a block `width` wide, and the size it is drawn at: the strip draws every
    // day's heading at one size.
    qreal headingPointsFor(int width) const { return fittingPoints(m_heading, kHeadingPoints, width); }
    void setHeadingPoints(qreal points) { setPoints(m_heading, points); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int headingHeight = int(roundHalfEven(height() * kHeadingShare));
        m_heading->setGeometry(0, 0, width(), headingHeight);
        m_value->setGeometry(0, headingHeight, width(), std::max(0, height() - headingHeight));
        setPoints(m_value, fittingPoints(m_value, kValuePoints, width()));
    }

private:
    QLabel* m_heading;
    QLabel* m_value;
};

} // namespace

GraphRecommendationsStrip::GraphRecommendationsStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"graphRecommendationsStrip"_s);
    setTranslatableToolTip(this, u"Recommendations"_s);
    popGraphsRecommendations = new QMenu(this);
    popGraphsRecommendations->setObjectName(u"popGraphsRecommendations"_s);
    mnuGraphsShowPerHectare = popGraphsRecommendations->addAction(QString());
    mnuGraphsShowPerHectare->setObjectName(u"mnuGraphsShowPerHectare"_s);
    mnuGraphsShowPerHectare->setCheckable(true);
    mnuGraphsShowPerHectare->setText(translated(u"Show per hectare"_s));
    // Translated when it opens, so a language chosen later shows too.
    connect(popGraphsRecommendations, &QMenu::aboutToShow, this,
            [this] { mnuGraphsShowPerHectare->setText(translated(u"Show per hectare"_s)); });
    connect(mnuGraphsShowPerHectare, &QAction::triggered, this, &GraphRecommendationsStrip::refreshRequested);
}

bool GraphRecommendationsStrip::perHectare() const
{
    return mnuGraphsShowPerHectare->isChecked();
}

void GraphRecommendationsStrip::clear()
{
    qDeleteAll(m_blocks);
    m_blocks.clear();
}

int GraphRecommendationsStrip::blockEdge(int index) const
{
    // Each edge rounded on its own, so the seven blocks share the strip's width exactly: none is drawn past its end.
    return int(roundHalfEven(width() * index / double(kDaysShown)));
}

void GraphRecommendationsStrip::showDays(const QList<OneFieldReply::Day>& days, bool perHectare)
{
    clear();
    for (const OneFieldReply::Day& day : days) {
        const QString value = perHectare ? day.value + u'*' : day.value;
        auto* block = new DayBlock(this, day.heading, value, day.value != u"0"_s);
        m_blocks.append(block);
    }
    layOutBlocks();
    for (QWidget* block : std::as_const(m_blocks))
        block->show();
    setTranslatableToolTip(this, perHectare ? u"Recommendations Per Hectare"_s : u"Recommendations"_s);
}

void GraphRecommendationsStrip::layOutBlocks()
{
    int index = 0;
    qreal headingPoints = kHeadingPoints;
    for (QWidget* block : std::as_const(m_blocks)) {
        if (block->isHidden() && block->testAttribute(Qt::WA_WState_ExplicitShowHide))
            continue;
        const int width = blockEdge(index + 1) - blockEdge(index);
        block->setGeometry(blockEdge(index), 0, width, height());
        headingPoints = std::min(headingPoints, static_cast<DayBlock*>(block)->headingPointsFor(width));
        ++index;
    }
    for (QWidget* block : std::as_const(m_blocks))
        static_cast<DayBlock*>(block)->setHeadingPoints(headingPoints);
}

void GraphRecommendationsStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A hidden strip keeps its blocks as they were until it is resized again while shown.
    if (isVisible())
        layOutBlocks();
}

void GraphRecommendationsStrip::contextMenuEvent(QContextMenuEvent* event)
{
    popUpMenu(*popGraphsRecommendations, event->globalPos());
}

} // namespace ovira

#include "moc_graph_recommendations_strip.cpp"
