#pragma once

class QWidget;

namespace ovira {

class ProgramServices;

// "Show Accuracy Analysis" on the Recommendations page: the farm's irrigation accuracy analysis, saved as a PDF
// under Reports in the data folder and opened. Only a whole PDF is offered for saving.
void imgAccuracyClick(ProgramServices& services, QWidget* page);

} // namespace ovira
