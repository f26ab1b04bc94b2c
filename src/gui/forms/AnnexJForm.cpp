#include "AnnexJForm.h"

#include "annex/AnnexJFields.h"
#include "annex/CountryPicker.h"
#include "annex/CurrencyEdit.h"
#include "annex/LineTableGrid.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tav {

namespace {

constexpr int BelowSubjectStrip = 25;

} // namespace

TFAnxJ::TFAnxJ(AnnexHost &host) : AnnexForm(host, Kind::PerSubject)
{
    setObjectName(QStringLiteral("FAnxJ"));
    setWindowTitle(QStringLiteral("Rendimentos Obtidos no Estrangeiro - Anexo J"));
    setTopOffset(BelowSubjectStrip);
    CountryPicker(); // read once, kept for every later Annex J form
    page_ = MakeEntryPage(this);

    const LineTable table = AnnexJTable(subject());
    page_.body->addWidget(BuildLineTable(table, page_.page, [this](int line, int) { pickCountry(country(AnnexJFirstRow + line)); }));
    page_.body->addStretch();
    btnTerminar_ = AddFinishButton(this, page_);

    for (int n = AnnexJFirstRow; n <= AnnexJLastRow; ++n)
        country(n)->installEventFilter(this);
    binder().addQuadro(BindLineTable(table));
    binder().setFlags({AnnexJFlag(subject())});
    binder().setSubjectColumns(false);
    binder().attach();
    beforeLoad();
}

QLineEdit *TFAnxJ::entity(int row) const { return findChild<QLineEdit *>(AnnexJControl(row, "Ent")); }
QLineEdit *TFAnxJ::country(int row) const { return findChild<QLineEdit *>(AnnexJControl(row, "P")); }
QToolButton *TFAnxJ::countryButton(int row) const { return findChild<QToolButton *>(AnnexJControl(row, "Btn")); }
QComboBox *TFAnxJ::nature(int row) const { return findChild<QComboBox *>(AnnexJControl(row, "N")); }
TNFCurrencyEdit *TFAnxJ::amount(const QString &name) const { return findChild<TNFCurrencyEdit *>(name); }

void TFAnxJ::beforeLoad() { FitEntryPage(this, page_, host(), BelowSubjectStrip); }

void TFAnxJ::afterLoad() { entity(AnnexJFirstRow)->setFocus(); }

void TFAnxJ::pickCountry(QLineEdit *field)
{
    field->setFocus();
    if (PickCountry(field))
        field->setFocus();
}

// A code typed by hand must be exactly one of the list: otherwise it is cleared and the field keeps the focus.
void TFAnxJ::checkCountry(QLineEdit *field)
{
    if (AcceptCountryCode(CountryPicker().list(), field))
        return;
    QPointer<QLineEdit> keep(field);
    QTimer::singleShot(0, this, [keep] {
        if (keep)
            keep->setFocus();
    });
}

// Closed while a country is still being typed: the code is checked as when the field is left, so that a code
// outside the list never reaches the document.
void TFAnxJ::closeEvent(QCloseEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(focusWidget());
    if (field && field->objectName().endsWith(QLatin1String("_P")))
        AcceptCountryCode(CountryPicker().list(), field);
    AnnexForm::closeEvent(event);
}

bool TFAnxJ::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field && field->objectName().endsWith(QLatin1String("_P"))) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Insert) {
            pickCountry(field);
            return true;
        }
        // Leaving for the picker of this very field is not leaving it.
        if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason
            && !CountryPicker().isVisible())
            checkCountry(field);
    }
    return AnnexForm::eventFilter(watched, event);
}

} // namespace tav
