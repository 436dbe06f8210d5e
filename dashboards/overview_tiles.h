#pragma once

#include "core/dashboards/overview_reply.h"
#include "ui/painted_items_accessible.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QLineEdit;

namespace ovira {

class ClickSequence;

// The Overview's list: one painted row per farm under a header per client database, its tiles laid from x 200 and
// hit-tested, so a farm of 200 fields costs no widgets. It also lists the questions to choose from, or one line.
// A screen reader finds each row by its text and, after a farm's row, each of its tiles (or crop-factor check boxes
// and factor box) by its field; pressing a question, a tile, a check box or a factor box does what a click does,
// pressing a farm's row what its double-click does. The keyboard walks the same items with the arrows and presses
// them with Space or Enter.
class OverviewTiles : public QAbstractScrollArea, public PaintedItems {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;
    static constexpr int kTilesLeft = 200;
    static constexpr int kTilesRightMargin = 4;

    struct Entry {
        enum Kind { Header, Farm, Message, Question } kind = Message;
        QString text;
        int group = -1;
        int farm = -1;
        int number = 0; // a question's number
    };
    // What lies under a point of the viewport.
    struct Hit {
        enum Part { None, Row, Tile, Factor, Check } part = None;
        int entry = -1; // into entries()
        int tile = -1;
    };

    explicit OverviewTiles(QWidget* parent = nullptr);

    void clearRows();
    void showMessage(const QString& text);
    void showQuestions(const std::vector<std::pair<int, QString>>& questions);
    // The tiles share the list's width as shown, and again at every change of it.
    void showReply(OverviewReply reply, OverviewQuestion question);
    // Rows whose text holds the filter stay, with their client database's header.
    void setFilter(const QString& filter);

    const std::vector<Entry>& entries() const { return m_entries; }
    // The entries shown, in order (the filter leaves some out).
    const std::vector<int>& shown() const { return m_shown; }
    QStringList shownTexts() const;
    const OverviewReply& reply() const { return m_reply; }
    OverviewQuestion question() const { return m_question; }
    int tileWidth() const { return m_tileWidth; }
    OverviewTile& tile(int group, int farm, int tile);

    // Viewport geometry of a shown entry's tile, check box or factor edit.
    QRect rowRect(int entry) const;
    QRect tileRect(int entry, int tile) const;
    QRect factorRect(int entry) const;
    Hit hitAt(const QPoint& pos) const;
    QString hintAt(const QPoint& pos) const;

    void setTileDot(int group, int farm, int tile, OverviewDot dot);
    // A crop-factor check box or factor box shown again as the service holds it, found by its names (the list may
    // have been drawn again since); nothing is posted.
    void showChecked(const QString& groep, const QString& plaas, const QString& land, bool checked);
    void showFactor(const QString& groep, const QString& plaas, const QString& factor);
    QLineEdit* factorEditor() const { return m_editor; }

    int countItems() const override;
    QRect itemRectAt(int index) const override;
    QString itemNameAt(int index) const override;
    QString itemIdentityAt(int index) const override;
    bool itemPressableAt(int index) const override;
    void pressItemAt(int index) override;
    std::optional<bool> itemCheckedAt(int index) const override;

Q_SIGNALS:
    void questionChosen(int number, const QString& text);
    void tileClicked(int group, int farm, int tile);
    void farmDoubleClicked(int group, int farm);
    void checkToggled(int group, int farm, int tile, bool checked);
    // A farm's factor edit finished with a changed value; before is what the box showed.
    void factorEdited(int group, int farm, const QString& value, const QString& before);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    int shownIndexAt(int y) const;
    // x of each field's control, and of the factor edit, in a crop-factor row.
    std::vector<int> cropFactorLefts(const OverviewFarm& farm, int* factorLeft) const;
    // A tile of questions 0 to 3 in the row whose top is at y.
    QRect tileBox(int rowTop, int tile) const;
    void paintFarm(QPainter& p, const QRect& row, int entry, const QFont& small);
    // A farm's name as its row shows it, cut short before the tiles; laid out once, not at every paint.
    const QString& farmCaption(int entry, const QFontMetrics& metrics);
    // The tile's rounded picture for its colours, drawn once per colour pair and tile size. Over a plain background
    // it is laid on that background once: its corners then need no blending at each paint.
    const QPixmap& roundedTile(const OverviewTile& tile, const QSize& size);
    // The viewport's background when it is one opaque colour the viewport fills itself with; none otherwise.
    std::optional<QRgb> plainBackground() const;
    // A farm's factor box as a screen reader names it, less the factor in it.
    static QString factorBoxName(const Entry& farm);
    void openFactorEditor(int entry);
    void closeFactorEditor();
    // A crop-factor check box clicked or pressed: ticked or cleared, and the change handed on.
    void toggleCheck(int entry, int tile);
    // Repaints a check box and tells a screen reader its state.
    void checkShown(int entry, int tile);
    // The entry of a farm's row by its names; -1 when the list does not show it.
    int farmEntry(const QString& groep, const QString& plaas) const;
    void dropKeptItems() override;

    // A shown entry (tile -1) or one of its tiles, check boxes or its factor box, as a screen reader walks them.
    struct AccessItem {
        int entry = -1;
        int tile = -1;
        bool factor = false;
    };
    const std::vector<AccessItem>& accessItems() const;

    std::vector<Entry> m_entries;
    std::vector<int> m_shown;
    mutable std::vector<AccessItem> m_accessItems;
    mutable bool m_accessKept = false;
    OverviewReply m_reply;
    OverviewQuestion m_question = OverviewQuestion::Start;
    int m_tileWidth = 20;
    QString m_filter;
    QLineEdit* m_editor = nullptr;
    int m_editorEntry = -1;
    ClickSequence* m_clicks = nullptr;
    // Pictures of the tiles as painted now: the five dots, and the rounded tiles keyed by their colours (whole
    // tiles by the top colour, split ones by both), all of one size.
    std::array<QPixmap, 5> m_dots;
    // The farms' names as painted, by name, for the font and pixel ratio painted now: kept from reply to reply,
    // which name the same farms again.
    QHash<QString, QString> m_captions;
    std::array<QHash<quint64, QPixmap>, 2> m_rounded;
    QSize m_pictureSize;
    qreal m_pictureRatio = 0;
    std::optional<QRgb> m_pictureGround;
    OverviewQuestion m_pictureQuestion = OverviewQuestion::Start;
};

} // namespace ovira
