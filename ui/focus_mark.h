#pragma once

#include <QWidget>

namespace ovira {

// The program's mark of where the keys are: a 2 px ring in the highlight colour just inside its own edge, standing
// over what its parent paints. It takes no mouse, no focus and no part in what a reader is told. Made hidden: whoever
// owns it places and shows it. The ring over a focused list or scroll area is one, and so is the frame round a
// painted list's current item.
class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Whether `widget` is drawn with the focus mark when it holds the focus. Controls that show a caret (text boxes,
// spin boxes, editable combo boxes) and browsers do without it; a list, table or other scroll area has the ring
// drawn over its viewport instead, since what it shows covers its own paint.
bool takesFocusMark(const QWidget* widget);

// The program's rule for visible focus: a control that got the focus by keys (Tab, Shift+Tab, the arrows, or any
// key that moved it) is drawn with a ring in the highlight colour along its edge, whatever paints it (a flat
// button, a tool button, a chart, a painted tile). A mouse press takes the ring away until the next key: a pointer
// user sees the program as before. Installed once for the program's whole run.
void installFocusMark();

} // namespace ovira
