#pragma once

#include <QLineEdit>
#include <QPointer>

namespace ovira {

class FieldSetupPage;
class ProgramServices;

// The client database's crop-factor adjustment, typed in the "CF Adjust" heading of the Irrigation System page
// and saved at the client level when typing ends.
class CropFactorAdjustEdit : public QLineEdit {
    Q_OBJECT
public:
    CropFactorAdjustEdit(FieldSetupPage& page, ProgramServices& services);

    // Shown over the heading while the Irrigation System page is shown, with the value of its reply.
    void follow();

private:
    void place();
    void save();

    FieldSetupPage& m_page;
    ProgramServices& m_services;
    QString m_saved;
};

void installCropFactorAdjust(FieldSetupPage& page, ProgramServices& services);

} // namespace ovira
