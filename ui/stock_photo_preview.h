#pragma once

#include <QObject>
#include <QPointer>

#include "ui/pictures/picture_box.h"
#include <QString>

class QWidget;

namespace ovira {

class HoverDelay;

class ProgramServices;

// The photo of a stock item, shown over the business page while the pointer rests on the item's photo picture.
// It waits for the pointer to rest, sits inside the page whatever the window's size, and goes (with any photo still
// coming for it) as soon as the pointer leaves.
class StockPhotoPreview : public QObject {
    Q_OBJECT
public:
    StockPhotoPreview(ProgramServices& services, QObject* parent = nullptr);

    // The pointer rests on the picture of `itemCode`; the photo is drawn on `page`, sized by `window`.
    void enter(const QString& itemCode, QWidget* page, QWidget* window);
    void leave();
    PictureBox* picture() const { return m_picture; }

    static constexpr int kRestMs = 300;

private:
    ProgramServices& m_services;
    HoverDelay* m_hover;
    QPointer<PictureBox> m_picture;
};

} // namespace ovira
