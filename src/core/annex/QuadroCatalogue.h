#pragma once

#include "Quadro.h"

#include <QString>
#include <vector>

namespace tav {

// Every quadro table of the entry forms, with the page that shows it (its object name) and the per-subject
// form's subject it is bound for ("%1"; null for the others). The business annexes' tables are given for the
// first activity of subject A; their keys are the same for every activity and subject.
struct CataloguedQuadro {
    QString page;
    Quadro quadro;
    QChar subject;
};
std::vector<CataloguedQuadro> AllQuadros();

} // namespace tav
