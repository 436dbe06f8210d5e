#pragma once

#include <QByteArray>
#include <QFrame>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTabWidget;

class QMimeData;

namespace ovira {

class ChartPlot;
class FieldSetupPage;
class ProgramServices;

// The two lists of "getgfdata.php" "lys", or the text to show when the reply is not usable.
struct CropFactorSetLists {
    QStringList thisDatabase;
    QStringList saved;
    QString problem; // empty on success
};
CropFactorSetLists readCropFactorSetLists(const QByteArray& reply);

// One set's "Irri Factor" and "Leaf Activity" points (days after planting, factor), in the order received.
// A stage at 0 days adds nothing; a value that is no number ends that stage's reading.
struct CropFactorSetPoints {
    QList<QPointF> factor;
    QList<QPointF> leaf;
    QString problem;   // shown to the user; empty otherwise
    bool usable = false; // "load_sukses" was "true"
};
CropFactorSetPoints readCropFactorSet(const QByteArray& reply);

// The crop-factor set chooser under the Field Setup grid: the database's and the user's saved sets, the chosen
// set's chart, the "Drag to field" handle that gives the set to a field of the General page, and deleting a saved
// set. The newest set clicked wins; while it loads, or when it could not be loaded, no set is in hand, and a deleted
// set can no longer be given to a field.
class CropFactorSetChooser : public QFrame {
    Q_OBJECT
public:
    static constexpr const char* kMimeType = "application/x-ovira-crop-set";

    CropFactorSetChooser(ProgramServices& services, FieldSetupPage& page);

    void loadgewasfaktore();
    void KiesGewasfaktorThisDatabaseclick(QListWidgetItem* item);
    void rectDeleteSavedCropfactorClick();
    // A drop of the handle on a field name of the General page: asks, then gives the set to the field.
    void landnaamDragDrop(const QString& land);
    // The set drawn now (name and list), empty when none may be given to a field.
    QString chosenSet() const { return m_setName; }
    // What a drag of the "Drag to field" handle carries (the chosen set); none while no set is chosen.
    QMimeData* dragMimeData() const;
    QString chosenList() const { return m_setList; }

    QTabWidget* TabControl2 = nullptr;
    QListWidget* lbThisDatabaseCrops = nullptr;
    QListWidget* lbSavedCropfactors = nullptr;
    QLineEdit* searchThisDatabase = nullptr;
    QLineEdit* searchSaved = nullptr;
    QFrame* RoundRect1 = nullptr;
    ChartPlot* chrtCropFactorDetails = nullptr;
    QPushButton* rectDeleteSavedCropfactor = nullptr;
    QPushButton* btnHideChangeCropFactor = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* addList(const QString& caption, QLineEdit** search);
    void fillList(QListWidget* list, const QStringList& names, const QString& tag);
    void clearChart(const QString& title);
    bool stillOnFarm(const QString& groep, const QString& plaas) const;

    ProgramServices& m_services;
    FieldSetupPage& m_page;
    QString m_setName;
    QString m_setList;
    QString m_deletable;
    // The set asked for last, drawn or still on its way.
    QString m_askedName;
    QString m_askedList;
    int m_listNumber = 0;
    int m_setNumber = 0;
};

// The "Drag to field" handle: dragged onto a field name of the General page, it gives the chosen set to that field;
// Return, Space or a screen reader's press show the page's fields to choose from instead.
class CropSetHandle : public QFrame {
    Q_OBJECT
public:
    CropSetHandle(CropFactorSetChooser& chooser, FieldSetupPage& page, QWidget* parent);

    // Shows the General page's fields; the one chosen takes the set as a drop on it does.
    void offerFields();
    // The fields a set may be given to now: the General page's, none on another page.
    QStringList fields() const;
    QMenu* fieldsMenu() const { return m_menu; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    CropFactorSetChooser& m_chooser;
    FieldSetupPage& m_page;
    QPoint m_pressedAt;
    QMenu* m_menu = nullptr;
};

// Puts the chooser under the Field Setup grid and lets the General page's field names take its handle.
CropFactorSetChooser* installCropFactorSetChooser(FieldSetupPage& page, ProgramServices& services);

} // namespace ovira
