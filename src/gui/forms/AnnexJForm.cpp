#include "AnnexJForm.h"

#include "annex/AnnexHost.h"
#include "annex/AnnexJFields.h"
#include "annex/CountryPicker.h"
#include "annex/CurrencyEdit.h"
#include "annex/QuadroGrid.h"
#include "document/IniFile.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tav {

namespace {

constexpr int NatureClosedWidth = 56;
constexpr int NatureOpenWidth = 265;
constexpr int BelowSubjectStrip = 25;

// The nature list shows only its code while closed and the whole entry while dropped down.
class NatureList : public QComboBox {
public:
    explicit NatureList(QWidget *parent) : QComboBox(parent)
    {
        addItems(AnnexJNatures());
        setCurrentIndex(-1);
        setFixedWidth(NatureClosedWidth);
        view()->setMinimumWidth(NatureOpenWidth);
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
            setCurrentIndex(-1);
            return;
        }
        QComboBox::keyPressEvent(event);
    }
};

enum Column { EntityColumn, NumberColumn, CountryColumn, NatureColumn, AmountColumn, TaxColumn };

} // namespace

TFAnxJ::TFAnxJ(AnnexHost &host) : AnnexForm(host, Kind::PerSubject)
{
    setObjectName(QStringLiteral("FAnxJ"));
    setWindowTitle(QStringLiteral("Rendimentos Obtidos no Estrangeiro - Anexo J"));
    setTopOffset(BelowSubjectStrip);
    CountryPicker(); // read once, kept for every later Annex J form
    page_ = MakeEntryPage(this);

    page_.body->addWidget(QuadroHeading(QStringLiteral("5"), QStringLiteral("Discriminação dos Rendimentos Obtidos no Estrangeiro"),
                                        page_.page));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    auto heading = [&](const QString &text, int row, int column, int span = 1) {
        auto *l = new QLabel(text, page_.page);
        l->setAlignment(Qt::AlignCenter);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        grid->addWidget(l, row, column, 1, span);
    };
    heading(QStringLiteral("Entidade Devedora / Sede"), 0, EntityColumn);
    heading(QStringLiteral("País"), 0, CountryColumn);
    heading(QStringLiteral("Rendimentos"), 0, NatureColumn, 2);
    heading(QStringLiteral("Imposto Pago\nno Estrangeiro"), 0, TaxColumn);
    heading(QStringLiteral("Natureza"), 1, NatureColumn);
    heading(QStringLiteral("Valor"), 1, AmountColumn);

    int line = 2;
    for (int n = AnnexJFirstRow; n <= AnnexJLastRow; ++n, ++line) {
        auto *entity = new QLineEdit(page_.page);
        entity->setObjectName(AnnexJControl(n, "Ent"));
        auto *countryBox = new QWidget(page_.page);
        auto *countryLayout = new QHBoxLayout(countryBox);
        countryLayout->setContentsMargins(0, 0, 0, 0);
        countryLayout->setSpacing(0);
        auto *country = new QLineEdit(countryBox);
        country->setObjectName(AnnexJControl(n, "P"));
        country->setMaxLength(3);
        country->setFixedWidth(country->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 10);
        country->installEventFilter(this);
        auto *pick = new QToolButton(countryBox);
        pick->setObjectName(AnnexJControl(n, "Btn"));
        pick->setText(QStringLiteral("..."));
        pick->setToolTip(QStringLiteral("Seleccionar País da lista de países"));
        pick->setFocusPolicy(Qt::NoFocus);
        connect(pick, &QToolButton::clicked, this, [this, country] { pickCountry(country); });
        countryLayout->addWidget(country);
        countryLayout->addWidget(pick);
        auto *nature = new NatureList(page_.page);
        nature->setObjectName(AnnexJControl(n, "N"));
        connect(nature, &QComboBox::currentIndexChanged, this, [this] {
            if (loaded())
                this->host().setModified(true);
        });
        auto *amount = new TNFCurrencyEdit(page_.page);
        amount->setObjectName(AnnexJControl(n, "Val"));
        amount->setMinimumWidth(amount->wholeAmountWidth());
        auto *tax = new TNFCurrencyEdit(page_.page);
        tax->setObjectName(AnnexJControl(n, "Imp"));
        tax->setMinimumWidth(tax->wholeAmountWidth());
        grid->addWidget(entity, line, EntityColumn);
        grid->addWidget(BoxNumber(QString::number(n), page_.page), line, NumberColumn);
        grid->addWidget(countryBox, line, CountryColumn);
        grid->addWidget(nature, line, NatureColumn);
        grid->addWidget(amount, line, AmountColumn);
        grid->addWidget(tax, line, TaxColumn);
    }
    auto *total = new QLabel(QStringLiteral("TOTAL"), page_.page);
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    grid->addWidget(total, line, EntityColumn, Qt::AlignRight);
    grid->addWidget(BoxNumber(QStringLiteral("52"), page_.page), line, NumberColumn);
    for (const auto &[name, column] : {std::pair{"C_5_Tot_Val", AmountColumn}, std::pair{"C_5_Tot_Imp", TaxColumn}}) {
        auto *sum = new TNFCurrencyEdit(page_.page);
        sum->setObjectName(QString::fromLatin1(name));
        sum->setMinimumWidth(sum->wholeAmountWidth());
        grid->addWidget(sum, line, column);
    }
    grid->setColumnStretch(EntityColumn, 1);
    page_.body->addLayout(grid);
    page_.body->addStretch();

    btnTerminar_ = AddFinishButton(this, page_);

    binder().setFields(AnnexJFields(subject()));
    binder().setSums(AnnexJSums(subject()));
    binder().setFlags({AnnexJFlag(subject())});
    binder().setSubjectColumns(false);
    binder().attach();
    for (int n = AnnexJFirstRow; n <= AnnexJLastRow; ++n)
        binder().decorate(nature(n));
    beforeLoad();
}

QLineEdit *TFAnxJ::entity(int row) const { return findChild<QLineEdit *>(AnnexJControl(row, "Ent")); }
QLineEdit *TFAnxJ::country(int row) const { return findChild<QLineEdit *>(AnnexJControl(row, "P")); }
QToolButton *TFAnxJ::countryButton(int row) const { return findChild<QToolButton *>(AnnexJControl(row, "Btn")); }
QComboBox *TFAnxJ::nature(int row) const { return findChild<QComboBox *>(AnnexJControl(row, "N")); }
TNFCurrencyEdit *TFAnxJ::amount(const QString &name) const { return findChild<TNFCurrencyEdit *>(name); }

void TFAnxJ::beforeLoad() { FitEntryPage(this, page_, host(), BelowSubjectStrip); }

void TFAnxJ::afterLoad()
{
    const IniFile &doc = document();
    const QString where = AnnexJSection(subject());
    for (int n = AnnexJFirstRow; n <= AnnexJLastRow; ++n) {
        QComboBox *list = nature(n);
        const QSignalBlocker block(list);
        list->setCurrentIndex(NaturePosition(doc.readInteger(where, AnnexJNatureKey(n), NoNature)));
    }
    entity(AnnexJFirstRow)->setFocus();
}

void TFAnxJ::afterWrite()
{
    IniFile &doc = document();
    const QString where = AnnexJSection(subject());
    double amounts = 0, taxes = 0;
    for (int n = AnnexJFirstRow; n <= AnnexJLastRow; ++n) {
        doc.writeInteger(where, AnnexJNatureKey(n), NatureStoredValue(nature(n)->currentIndex()));
        amounts += amount(AnnexJControl(n, "Val"))->value();
        taxes += amount(AnnexJControl(n, "Imp"))->value();
    }
    // The totals stored are the sums of the rows themselves, whatever the total boxes show.
    doc.writeAmount(where, QStringLiteral("Tot_Valor"), amounts);
    doc.writeAmount(where, QStringLiteral("Tot_Imp"), taxes);
}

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
