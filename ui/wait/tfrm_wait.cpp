#include "ui/wait/tfrm_wait.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>

namespace ovira {

namespace {
constexpr int kLogoHeight = 73;
constexpr int kStatusHeight = 69;
} // namespace

// A tool window of its owner: over the main window, but never over the messages of the program or the windows of
// other programs.
TfrmWait::TfrmWait(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmWait"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(371, 247);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, kLogoHeight, 12, 0);
    layout->setSpacing(4);
    // The memo goes above this stretch when it is made.
    layout->addStretch();

    // White on the window's own blue, its last line 16 pixels above the bottom edge.
    Label1 = new QLabel(QStringLiteral("Please wait"), this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    Label1->setWordWrap(true);
    Label1->setFixedHeight(kStatusHeight);
    Label1->setContentsMargins(0, 0, 0, 16);
    QPalette white = Label1->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(white);
    layout->addWidget(Label1);
}

void TfrmWait::showEvent(QShowEvent* event)
{
    // Over the program's window, wherever that stands; the screen's centre only for a window of no owner.
    QRect over;
    if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr; owner && owner->isVisible())
        over = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    if (over.isValid())
        move(over.center() - rect().center());
    QWidget::showEvent(event);
}

void TfrmWait::setStatus(const QString& text)
{
    Label1->setText(text);
}

QString TfrmWait::status() const
{
    return Label1->text();
}

void TfrmWait::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(0x1d, 0x5f, 0x8c));
    background.setColorAt(1, QColor(0x0e, 0x3a, 0x57));
    painter.fillRect(rect(), background);

    // The logo band: a drop and the service's name.
    QFont font = painter.font();
    font.setPointSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.setBrush(QColor(0x5c, 0xc8, 0xf0));
    QPainterPath drop;
    drop.moveTo(34, 18);
    drop.cubicTo(46, 34, 50, 40, 50, 48);
    drop.arcTo(18, 32, 32, 32, 0, -180);
    drop.cubicTo(18, 40, 22, 34, 34, 18);
    painter.drawPath(drop);
    painter.drawText(QRect(62, 0, width() - 70, kLogoHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Hydrovale"));
}

QPlainTextEdit* TfrmWait::lines()
{
    if (!m_lines) {
        m_lines = new QPlainTextEdit(this);
        m_lines->setReadOnly(true);
        m_lines->hide();
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_lines, 1);
    }
    return m_lines;
}

bool TfrmWait::linesShown() const
{
    return m_lines && m_lines->isVisible();
}

void TfrmWait::showLines()
{
    lines()->show();
}

void TfrmWait::setLinesHeight(int height)
{
    lines()->setFixedHeight(height);
}

void TfrmWait::addLine(const QString& line)
{
    lines()->appendPlainText(line);
}

void TfrmWait::replaceLastLine(const QString& line)
{
    QTextCursor cursor(lines()->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(line);
}

} // namespace ovira

#include "moc_tfrm_wait.cpp"
