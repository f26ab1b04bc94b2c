#include "AnnexCDForms.h"

#include "annex/CurrencyEdit.h"
#include "annex/DateEdit.h"
#include "app/MessageService.h"
#include "app/Settings.h"
#include "document/IniFile.h"
#include "households/CoverPage.h"
#include "text/Rounding.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tav {

// ---- Annex C ----

TFAnxBCD::TFAnxBCD(AnnexHost &host, CodeTables codes)
    : BusinessAnnexForm(host, BusinessAnnex::C, QStringLiteral("FAnxBCD"), QStringLiteral("Anexo C - Categoria B (Com escrita Organizada)"), codes)
{
    buildPanel();
    // The accountant's taxpayer number kept in the program's options.
    auto *toc = findChild<QLineEdit *>(QStringLiteral("NFC_TOC"));
    btnGetTOC_ = new QPushButton(QStringLiteral("..."), generalPanel());
    btnGetTOC_->setObjectName(QStringLiteral("btnGetTOC"));
    btnGetTOC_->setToolTip(QStringLiteral("Preencher estes campos automaticamente, se preenchidos na configuração."));
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    panelGrid()->getItemPosition(panelGrid()->indexOf(toc), &row, &column, &rowSpan, &columnSpan);
    panelGrid()->addWidget(btnGetTOC_, row, 2, Qt::AlignLeft);
    connect(btnGetTOC_, &QPushButton::clicked, this, [toc] { toc->setText(Settings::instance().readMachine(QStringLiteral("NifTOC"))); });

    addQuadroButton(1, QStringLiteral("Apuramento\r\ndo\r\nLucro Tibutável"), QStringLiteral("Dados1"),
                    [this] {
                        return openQuadroPage(QStringLiteral("FAnxBCD1"), QStringLiteral("Anexo C - Quadro 4"), {AnnexCProfitQuadro(section())},
                                              QStringLiteral("Dados1"));
                    });
    addQuadroButton(2, QStringLiteral("Regimes Tributação"), QStringLiteral("Dados2"), [this] { return OpenEntryForm<TFAnxBCD2>(this->host(), this); });
    addQuadroButton(3, QStringLiteral("Deduções à Colecta\r\nReinvestimento"), QStringLiteral("Dados3"),
                    [this] { return OpenEntryForm<TFAnxBCD3>(this->host(), this); });
    addQuadroButton(4, QStringLiteral("Prejuízos Fiscais"), QStringLiteral("Dados4"), [this] { return OpenEntryForm<TFAnxBCD4>(this->host(), this); });
    addMapButtons();
    connect(findChild<QCheckBox *>(QStringLiteral("chkCessacao")), &QCheckBox::toggled, this, &TFAnxBCD::cessationChanged);
}

void TFAnxBCD::generalLoaded() { cessationChanged(findChild<QCheckBox *>(QStringLiteral("chkCessacao"))->isChecked()); }

// The date of cessation is only there for a cessation.
void TFAnxBCD::cessationChanged(bool checked)
{
    auto *date = findChild<TDateEdit *>(QStringLiteral("DataCessacao"));
    if (!checked)
        date->setDate(QDate());
    date->setEnabled(checked);
    findChild<QLabel *>(QStringLiteral("lblDataCessacao"))->setEnabled(checked);
}

void TFAnxBCD::generalWritten()
{
    document().writeAmount(section(), QStringLiteral("216"), ExpenseCostCap(document().readAmount(section(), QStringLiteral("PSTNI"))));
}

TFAnxBCD2::TFAnxBCD2(AnnexHost &host, BusinessAnnexForm *menu)
    : BusinessQuadroPage(host, menu, QStringLiteral("FAnxBCD2"), QStringLiteral("Anexo C - Quadros 5 e 6"),
                         {AnnexCExpensesQuadro(menu->section()), AnnexCRegimesQuadro(menu->section())}, QStringLiteral("Dados2"))
{
    auto *compute = new QPushButton(QStringLiteral("Calcular correcções e custo fiscal"), this);
    compute->setObjectName(QStringLiteral("btnCalcular"));
    page().buttons->insertWidget(1, compute);
    connect(compute, &QPushButton::clicked, this, &TFAnxBCD2::computeCosts);
}

void TFAnxBCD2::computeCosts()
{
    const double proceeds = Round2(document().readAmount(section(), QStringLiteral("PSTNI")));
    if (proceeds == 0)
        Tell(QStringLiteral("ATENÇÃO !!!\n\rNão foi indicado o valor dos proveitos sujeitos a tributação e não isentos.\n\r"
                            "Este valor deve ser indicado no quadro de informações gerais (quadro anterior)."),
             MessageKind::Warning);
    std::array<double, 4> expenses{};
    for (int i = 0; i < 4; ++i)
        expenses[i] = binder().value(QStringLiteral("C%1").arg(201 + i)).toDouble();
    const ExpenseCosts costs = AnnexCExpenseCosts(proceeds, expenses);
    for (int i = 0; i < 4; ++i) {
        binder().setValue(QStringLiteral("C%1").arg(211 + i), costs.cost[i]);
        binder().setValue(QStringLiteral("C%1").arg(206 + i), costs.correction[i]);
    }
    binder().recomputeDerived();
}

TFAnxBCD3::TFAnxBCD3(AnnexHost &host, BusinessAnnexForm *menu)
    : BusinessQuadroPage(host, menu, QStringLiteral("FAnxBCD3"), QStringLiteral("Anexo C - Quadros 8 a 11"),
                         {AnnexCDeductionsQuadro(menu->section()), AnnexCAutonomousQuadro(menu->section()),
                          AnnexCReinvestmentQuadro(menu->section()), AnnexCMadeiraQuadro(menu->section())},
                         QStringLiteral("Dados3"))
{
}

void TFAnxBCD3::afterLoad()
{
    // The years of the reinvestment follow the year of the return, whatever was stored.
    const int year = DeclarationYear(document()).toInt();
    binder().setLoaded(false);
    for (int back = 0; back <= 3; ++back) {
        auto *edit = static_cast<QLineEdit *>(field(QStringLiteral("CN%1").arg(back)));
        edit->setText(QString::number(year - back));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        QPalette shown = edit->palette();
        shown.setColor(QPalette::Base, shown.color(QPalette::Button));
        edit->setPalette(shown);
    }
    binder().setLoaded(true);
    madeiraOnly(QStringLiteral("C258"));
    BusinessQuadroPage::afterLoad();
}

TFAnxBCD4::TFAnxBCD4(AnnexHost &host, BusinessAnnexForm *menu)
    : BusinessQuadroPage(host, menu, QStringLiteral("FAnxBCD4"), QStringLiteral("Anexo C - Quadro 7"), {AnnexCLossesQuadro(menu->section())},
                         QStringLiteral("Dados4"))
{
    checkNifOnLeave(QStringLiteral("C223"));
}

// ---- Annex D ----

TAnexoDForm::TAnexoDForm(AnnexHost &host, CodeTables codes)
    : BusinessAnnexForm(host, BusinessAnnex::D, QStringLiteral("AnexoDForm"), QStringLiteral("Anexo D - Transparência Fiscal - Herança Indivisa"), codes)
{
    buildPanel();
    addQuadroButton(1, QStringLiteral("Rendimentos"), QStringLiteral("Dados1"), [this] {
        return openQuadroPage(QStringLiteral("AnexoD1Form"), QStringLiteral("Anexo D - Quadros 4 e 5"),
                              {AnnexDIncomeQuadro(section()), AnnexDRegimesQuadro(section())}, QStringLiteral("Dados1"));
    });
    addQuadroButton(2, QStringLiteral("Deduções\r\ne\r\nPrejuízos"), QStringLiteral("Dados2"),
                    [this] { return OpenEntryForm<TAnexoD2Form>(this->host(), this); });
}

TAnexoD2Form::TAnexoD2Form(AnnexHost &host, BusinessAnnexForm *menu)
    : BusinessQuadroPage(host, menu, QStringLiteral("AnexoD2Form"), QStringLiteral("Anexo D - Quadros 6 a 8"),
                         {AnnexDDeductionsQuadro(menu->section()), AnnexDLossesQuadro(menu->section()), AnnexDMadeiraQuadro(menu->section())},
                         QStringLiteral("Dados2"))
{
    checkNifOnLeave(QStringLiteral("C24"));
}

void TAnexoD2Form::afterLoad()
{
    madeiraOnly(QStringLiteral("C45"));
    BusinessQuadroPage::afterLoad();
}

} // namespace tav
