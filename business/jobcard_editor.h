#pragma once

#include "core/business/jobcard_replies.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace ovira {

class ClickLabel;
class JobCardSender;
struct BusinessResult;

// The "Create New" page of the job cards (tabJCCreateNew): a new card being built, or the open card with its
// items, parcels, comment and the submit of its stage. A card exists on the service once its first item or
// parcel is saved; one "newjobcard" runs at a time and the saves made meanwhile wait for its number.
class JobCardEditor : public QWidget {
    Q_OBJECT
public:
    JobCardEditor(JobCardSender& sender, QWidget* parent = nullptr);
    ~JobCardEditor() override;

    // The open card's number (lblJCNew's tag); empty while a new card is being built.
    QString openCard() const { return m_openCard; }

    // "Job Cards" opened the page: no card is open and the lists are empty.
    void resetForPageOpen(int tabWidth);
    // The "Create New" tab: a new card, with placeholders in both lists.
    void tabJCCreateNewClick();
    // Opens a card from a number link; (re)loads the open card.
    void edtLoadJobcardClick(const QString& number);
    void GetJobCardDetail();
    // The courier addresses of the list reply.
    void setAddresses(const std::vector<JobCardAddress>& addresses);

    QLabel* lblJCNew;
    QLabel* lblJCStatus;
    QComboBox* cbJCcollectPickup;
    QComboBox* cbJCcollectdropoff;
    QFrame* rectCreateAddress;
    QLineEdit* edtJCName;
    QLineEdit* edtJCContact;
    QLineEdit* edtJCAddress[5];
    QPushButton* btnJCSaveAddress;
    QPushButton* btnJCAddItem;
    QFrame* rectJCAddItem;
    QLineEdit* edtJCClient;
    QLineEdit* edtJCUnitDescription;
    QLineEdit* edtJCSerialNumber;
    QLineEdit* edtJCProblem;
    QPushButton* btnJCAddItemToJC;
    ClickLabel* lblJCCancelAdd;
    QLabel* lbJCItemsPlaceholder;
    QTableWidget* lbJCItems;
    QPushButton* btnJCAddParcel;
    QPushButton* btnSubmitJobcard[4];
    QFrame* rectJCParcels;
    QLineEdit* edtJCParcelW;
    QLineEdit* edtJCParcelH;
    QLineEdit* edtJCParcelL;
    QLineEdit* edtJCParcelWeight;
    QPushButton* btnJCParcelsAdd;
    ClickLabel* lblJCParcelsAddCancel;
    QLabel* lbJCParcelsPlaceholder;
    QTableWidget* lbJCParcels;
    QFrame* rectJCComment;
    QPlainTextEdit* memJCComment;

    // The rows built from the last reply: what a delete or a value save of that row sends.
    struct RowTag {
        QString id, jobcard;
        QStringList deleteLines; // groepnaam, plaasnaam, jobcard, parcelid, itemtype
    };
    const std::vector<RowTag>& itemRows() const { return m_itemRows; }
    const std::vector<RowTag>& parcelRows() const { return m_parcelRows; }
    // The edit of an item row that shows `field` ("quotecomment", ...); null when the row has none.
    QLineEdit* itemCell(int row, const QString& field) const;
    QPushButton* deleteButton(bool parcel, int row) const;

Q_SIGNALS:
    // The page must show this tab (a card is loading).
    void showMe();
    // A new address was saved: the lists (with the addresses) are wanted again.
    void listsWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class SaveKind { Item, Parcel };
    struct PendingSave {
        SaveKind kind;
        QStringList lines;
        quint64 session;
        quint64 fill; // the opening of the form it was typed in
    };

    void btnJCSaveAddressClick();
    void btnJCAddITemClick();
    void btnJCAddItemToJCClick();
    void btnJCAddParcelClick();
    void btnJCParcelsAddClick();
    void memJCCommentChange();
    void submitClick(int stage);
    bool addressesChosen();
    QStringList courierLines() const;
    void save(SaveKind kind, QStringList lines);
    void createNextCard();
    void createdCard(const BusinessResult& result, quint64 session);
    void sendToCard(const PendingSave& save, const QString& number);
    void saveFailed(const PendingSave& save);
    void saveDone(const PendingSave& save, const BusinessResult& result, const QString& number);
    // The item or parcel form shows empty, for the next one; what it held before was saved or left.
    void openForm(SaveKind kind);
    // The form still holds what `save` sent: nothing new was begun in it since.
    bool formHolds(const PendingSave& save) const { return m_formFill[int(save.kind)] == save.fill; }
    void LoadJobCardDetail(const BusinessResult& result, quint64 token);
    void showHeader(const JobCardHeader& header, JobCardStage stage);
    void buildItems(const JobCardDetail& detail, const QString& number);
    void buildParcels(const JobCardDetail& detail, const QString& number);
    void changejobcardvalue(QLineEdit* cell, const RowTag& row);
    void imgDeleteParcel(const RowTag& row, bool parcel, QPushButton* icon);
    void setOpenCard(const QString& number);
    void clearLists(bool placeholders);
    QPushButton* formButton(SaveKind kind) const;

    JobCardSender& m_sender;
    QString m_openCard;
    quint64 m_session = 0;   // a new card or another open card starts a new one
    quint64 m_loadToken = 0; // only the newest load draws
    // Pickup and delivery chosen when the last load began (null: none), put back should that load fail.
    std::pair<QString, QString> m_addressesBeforeLoad;
    bool m_creating = false; // a "newjobcard" is under way
    std::vector<PendingSave> m_waitingForNumber;
    quint64 m_formFill[2] = {0, 0}; // each opening of the item and the parcel form counts one
    bool m_editable = false;
    QString m_commentShown;
    std::vector<RowTag> m_itemRows;
    std::vector<RowTag> m_parcelRows;
};

} // namespace ovira
