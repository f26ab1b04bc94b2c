#include "PreviousYearsDialog.h"
#include "ScreenText.h"

#include "annex/GeneralInfoFields.h"
#include "text/Helpers.h"
#include "annex/AnnexHost.h"
#include "annex/CurrencyEdit.h"
#include "annex/DateEdit.h"
#include "annex/FieldBinder.h"
#include "annex/FieldWidgets.h"
#include "annex/QuadroGrid.h"
#include "annex/EntryPage.h"
#include "ScreenFit.h"
#include "document/IniFile.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tav {

TRendAnosAntForm::TRendAnosAntForm(AnnexHost &host, QWidget *parent) : QDialog(parent), host_(host)
{
    setObjectName(QStringLiteral("RendAnosAntForm"));
    setWindowTitle(QStringLiteral("Rendimentos de Anos Anteriores"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(QuadroHeading(QStringLiteral("13"), QStringLiteral("RENDIMENTOS DE ANOS ANTERIORES"), this));
    // One paragraph that wraps to the dialog's width, so that a narrow screen does not break it twice.
    auto *explanation = new QLabel(
        ScreenText(QStringLiteral(" Se os valores declarados como rendimentos brutos das categorias A e H incluírem rendimentos produzidos em anos anteriores e se\r\n pretender fazer a correspondente imputação, indique :"))
            .replace(QStringLiteral("\n "), QStringLiteral(" ")),
        this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    // The boxes show the largest amount whole.
    auto *boxes = new QWidget;
    auto *grid = new QGridLayout(boxes);
    grid->setContentsMargins(0, 0, 0, 0);
    const QStringList headings = {QStringLiteral("Sujeito A"), QStringLiteral("Sujeito B"), QStringLiteral("Dependente 1"),
                                  QStringLiteral("Dependente 2"), QStringLiteral("Dependente 3")};
    for (int c = 0; c < headings.size(); ++c) {
        auto *h = new QLabel(headings[c], this);
        h->setAlignment(Qt::AlignCenter);
        grid->addWidget(h, 0, 2 + c);
    }
    const QString subjects = QStringLiteral("ABCDE");
    int row = 1;
    for (const QChar category : {QLatin1Char('A'), QLatin1Char('H')}) {
        grid->addWidget(MakeBoldLabel(QStringLiteral("Cat. ") + category, this), row, 0, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("Rendimento Bruto"), this), row, 1);
        grid->addWidget(new QLabel(QStringLiteral("Anos"), this), row + 1, 1);
        for (int c = 0; c < subjects.size(); ++c) {
            const QString base = QString(category) + subjects[c];
            auto *value = new TNFCurrencyEdit(this);
            value->setObjectName(QStringLiteral("edt") + base + QStringLiteral("Val"));
            value->setMinimumWidth(value->wholeAmountWidth());
            auto *years = new QDoubleSpinBox(this);
            years->setObjectName(QStringLiteral("edt") + base + QStringLiteral("Anos"));
            years->setRange(0, 9);
            years->setSingleStep(0.5);
            years->setDecimals(1);
            grid->addWidget(value, row, 2 + c);
            grid->addWidget(years, row + 1, 2 + c);
        }
        row += 2;
    }
    // The subjects' columns scroll sideways on a small screen; the captions stay beside them.
    layout->addWidget(MakeColumnsScroll(boxes, this));
    AddDialogFinishButton(this, layout, [this] { finish(); });
    // As wide as the columns need within the screen (the wrapping paragraph would otherwise keep the dialog
    // at two thirds of the screen), as high as the paragraph needs at that width.
    const int width = std::min(layout->sizeHint().width(), AvailableClientSize(this).width());
    resize(width, layout->totalHeightForWidth(width));

    // Filled first; changes count only afterwards.
    binder_ = new FieldBinder(this, host_);
    binder_->setFields(PreviousYearsFields());
    binder_->setFlags({PreviousYearsFlag()});
    binder_->setSubjectColumns(false);
    binder_->load();
    connect(binder_, &FieldBinder::fieldChanged, this, [this] { changed_ = true; });
}

void TRendAnosAntForm::finish()
{
    if (changed_) {
        if (QWidget *focused = focusWidget())
            focused->clearFocus(); // the field being edited is committed
        binder_->write();
        binder_->writeFlags();
        host_.document().flush();
    }
    accept();
}

TIdadesForm::TIdadesForm(AnnexHost &host, QChar subject, QWidget *parent) : QDialog(parent), host_(host), subject_(subject)
{
    setObjectName(QStringLiteral("IdadesForm"));
    setWindowTitle(QStringLiteral("Idade do Sujeito"));
    auto *layout = new QVBoxLayout(this);
    QLabel *title = MakeBoldLabel(QStringLiteral("Idade do Sujeito Passivo ") + subject, this);
    title->setObjectName(QStringLiteral("lblSujeito"));
    layout->addWidget(title);
    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *date = new TDateEdit(this);
    date->setObjectName(QStringLiteral("edtDataNasc"));
    // With no date stored the calendar opens where the birth dates of taxpayers fall.
    date->setCalendarStart(QDate(1960, 1, 1));
    date_ = date;
    auto *dateLabel = new QLabel(QStringLiteral(" Data de nascimento do Sujeito Passivo :"), this);
    dateLabel->setBuddy(date);
    left->addWidget(dateLabel);
    left->addWidget(date);
    left->addStretch();
    row->addLayout(left);
    auto *explanation = new QLabel(ScreenText(QStringLiteral(" A idade serve apenas para efectuar o cálculo do \r\n benefício fiscal correspondente a P.P.R. \r\n Se não tiver efectuado quaisquer aplicações deste \r\n tipo não é necessário preencher este campo.")),
                                   this);
    explanation->setFrameShape(QFrame::StyledPanel);
    row->addWidget(explanation);
    layout->addLayout(row);
    AddDialogFinishButton(this, layout, [this] { finish(); });

    binder_ = new FieldBinder(this, host_);
    binder_->setFields({BirthDateField(subject)});
    binder_->setSubjectColumns(false);
    binder_->load();
}

void TIdadesForm::finish()
{
    // A text that is no date is never stored as "no date": the user is told and corrects it.
    if (!date_->check())
        return;
    binder_->write();
    host_.document().flush();
    age_ = AgeOn1January2001(binder_->value(QStringLiteral("edtDataNasc")).toDouble());
    accept();
}

} // namespace tav
