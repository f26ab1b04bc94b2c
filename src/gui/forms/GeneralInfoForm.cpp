#include "GeneralInfoForm.h"
#include "app/NifWarning.h"

#include "annex/AnnexHost.h"
#include "annex/FieldWidgets.h"
#include "annex/GeneralInfoFields.h"
#include "app/MessageService.h"
#include "app/Settings.h"
#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "DialogRunner.h"
#include "KeyFilter.h"
#include "store/Table.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tav {

TFAgregInfoGeral::TFAgregInfoGeral(AnnexHost &host, Table *offices, Table *representatives)
    : AnnexForm(host, Kind::Main), offices_(offices), representatives_(representatives)
{
    setObjectName(QStringLiteral("FAgregInfoGeral"));
    setWindowTitle(QStringLiteral("Agregado - Informações Gerais"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setTopOffset(27);
    page_ = MakeEntryPage(this);
    page_.body->setSpacing(6);
    buildHousehold(page_.body);
    buildAddress(page_.body);
    buildRepresentatives(page_.body);

    // Bank account number and the end button; the field being typed stays focused while the questions are asked.
    QLineEdit *nib = MakeTextField(this, QStringLiteral("edtNIB"), 21);
    KeyFilter::install(nib, [](const QString &current, QChar c) { return NibKeyAccepted(current, c); });
    nib->installEventFilter(this);
    page_.buttons->addWidget(MakeBuddyLabel(QStringLiteral(" NIB :"), nib, this));
    page_.buttons->addWidget(nib);
    btnTerminar_ = AddFinishButton(this, page_, FinishFocus::Keep);

    binder().setFields(GeneralInfoFields());
    binder().setSubjectColumns(false);
    binder().decorate(postalMasked_);
    connect(&binder(), &FieldBinder::fieldChanged, this, [this] { changed_ = true; });
    FitEntryPage(this, page_, host, 27);
}

QLineEdit *TFAgregInfoGeral::checkedField(QWidget *parent, const QString &name, int maxLength, int shownChars)
{
    QLineEdit *e = MakeTextField(parent, name, maxLength, shownChars);
    KeyFilter::install(e, KeyFilter::digitsOnly());
    e->installEventFilter(this);
    return e;
}

// Civil status, dependants without income, ascendants; tax domicile and tax office.
void TFAgregInfoGeral::buildHousehold(QVBoxLayout *body)
{
    auto *top = new QHBoxLayout;
    auto *civilColumn = new QVBoxLayout;
    civilColumn->addWidget(MakeRadioGroup(this, QStringLiteral("rgEstCivil"), QStringLiteral(" E&stado Civil "),
                                          {QStringLiteral("Casado"), QStringLiteral("Solteiro, Viúvo, Divorciado, Separado Judicialmente"),
                                           QStringLiteral("Separado de Facto"), QStringLiteral("Unido de Facto")},
                                          1));
    auto *obito = new QCheckBox(QStringLiteral("Óbito de um dos cônjuges"), this);
    obito->setObjectName(QStringLiteral("chkObito"));
    civilColumn->addWidget(obito);
    civilColumn->addStretch();
    top->addLayout(civilColumn);

    auto *deps = new QGroupBox(QStringLiteral(" &Dependentes sem rendimentos "), this);
    auto *depsGrid = new QGridLayout(deps);
    const std::pair<const char *, const char *> depRows[] = {
        {"seDepsNaoDefs", "Não Deficientes"},
        {"seDepsDefs", "Deficientes, com grau de invalidez entre 60% e 79%"},
        {"seDepsDefs80", "Deficientes, com grau de invalidez igual ou superior a 80%"}};
    for (int i = 0; i < 3; ++i) {
        QSpinBox *s = MakeCountBox(deps, QString::fromLatin1(depRows[i].first), 15);
        QLabel *l = MakeBuddyLabel(QString::fromUtf8(depRows[i].second), s, deps);
        l->setWordWrap(true);
        depsGrid->addWidget(l, i, 0);
        depsGrid->addWidget(s, i, 1, Qt::AlignTop);
    }
    deps->setMaximumWidth(270);
    top->addWidget(deps, 1);

    auto *asc = new QGroupBox(QStringLiteral(" Ascendentes "), this);
    auto *ascGrid = new QGridLayout(asc);
    ascGrid->addWidget(new QLabel(QStringLiteral("Nº Contribuinte :"), asc), 0, 0, 1, 2);
    for (int i = 1; i <= 4; ++i) {
        QLineEdit *e = checkedField(asc, QStringLiteral("edtAscNFC%1").arg(i), 9);
        ascGrid->addWidget(MakeBuddyLabel(QStringLiteral("&%1").arg(i), e, asc), i, 0);
        ascGrid->addWidget(e, i, 1);
    }
    top->addWidget(asc);
    body->addLayout(top);

    auto *middle = new QHBoxLayout;
    auto *domicile = new QGroupBox(QStringLiteral(" Domicílio Fiscal "), this);
    auto *domLayout = new QVBoxLayout(domicile);
    QGroupBox *rgDom = MakeRadioGroup(domicile, QStringLiteral("rgDomFiscal"), QString(),
                                      {QStringLiteral("&Continente"), QStringLiteral("&Açores"), QStringLiteral("&Madeira"), QStringLiteral("&Estrangeiro")}, 4);
    rgDom->setFlat(true);
    rgDom->setStyleSheet(QStringLiteral("QGroupBox { border: 0; }"));
    domLayout->addWidget(rgDom);
    middle->addWidget(domicile);
    for (QRadioButton *r : rgDom->findChildren<QRadioButton *>())
        connect(r, &QRadioButton::clicked, this, [this] { domicileSelected(true); });
    buildOffice(middle);
    body->addLayout(middle);
}

void TFAgregInfoGeral::buildOffice(QBoxLayout *row)
{
    auto *office = new QGroupBox(QStringLiteral(" Repartição de Finanças "), this);
    auto *officeGrid = new QGridLayout(office);
    QLineEdit *code = checkedField(office, QStringLiteral("edtCodRepFin"), 4, 5);
    code->setToolTip(QStringLiteral("Código da Repartição de Finanças\r\nF2 para lista"));
    lblNaoExiste_ = new QLabel(QStringLiteral("< não existe >"), office);
    lblNaoExiste_->setObjectName(QStringLiteral("lblNaoExiste"));
    lblNaoExiste_->setStyleSheet(QStringLiteral("color: red;"));
    lblNaoExiste_->hide();
    officeGrid->addWidget(MakeBuddyLabel(QStringLiteral("Código da Repartição :"), code, office), 0, 0);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(code);
    codeRow->addWidget(lblNaoExiste_);
    codeRow->addStretch();
    officeGrid->addLayout(codeRow, 0, 1);
    QLineEdit *conc = MakeTextField(office, QStringLiteral("edtConcRepFin"), 15);
    officeGrid->addWidget(MakeBuddyLabel(QStringLiteral("Concelho/Bairro Fiscal :"), conc, office), 1, 0);
    auto *concRow = new QHBoxLayout;
    concRow->addWidget(conc);
    concRow->addWidget(MakeTextField(office, QStringLiteral("edtBFiscRepFin"), 6));
    concRow->addStretch();
    officeGrid->addLayout(concRow, 1, 1);
    row->addWidget(office, 1);
}

void TFAgregInfoGeral::buildAddress(QVBoxLayout *body)
{
    auto *address = new QGroupBox(this);
    auto *addrGrid = new QGridLayout(address);
    QLineEdit *rua = MakeTextField(address, QStringLiteral("edtRua"), 40, 30);
    QLineEdit *andar = MakeTextField(address, QStringLiteral("edtN_Andar"), 10);
    QLineEdit *localidade = MakeTextField(address, QStringLiteral("edtLocalidade"), 20);
    postalMasked_ = new QLineEdit(address);
    postalMasked_->setObjectName(QStringLiteral("edtCPostal"));
    postalMasked_->setInputMask(QStringLiteral("0000-000; "));
    postalMasked_->setMinimumWidth(postalMasked_->fontMetrics().horizontalAdvance(QStringLiteral("0000-0000")) + 16);
    QLineEdit *postalDigits = MakeTextField(address, QStringLiteral("CPostal"), 7);
    postalDigits->setFocusPolicy(Qt::NoFocus);
    postalDigits->hide();
    QLineEdit *cpLocal = MakeTextField(address, QStringLiteral("edtCPLocal"), 20);
    QLineEdit *phone = MakeTextField(address, QStringLiteral("edtTelefone"), 15);
    KeyFilter::install(phone, [](const QString &, QChar c) { return TelephoneKey(c); });
    addrGrid->addWidget(MakeBuddyLabel(QStringLiteral("Rua/Av. :"), rua, address), 0, 0);
    addrGrid->addWidget(rua, 0, 1, 1, 3);
    addrGrid->addWidget(MakeBuddyLabel(QStringLiteral("Nº e Andar :"), andar, address), 0, 4);
    addrGrid->addWidget(andar, 0, 5);
    addrGrid->addWidget(MakeBuddyLabel(QStringLiteral("Localidade :"), localidade, address), 1, 0);
    addrGrid->addWidget(localidade, 1, 1);
    addrGrid->addWidget(MakeBuddyLabel(QStringLiteral("Telefone :"), phone, address), 1, 4);
    addrGrid->addWidget(phone, 1, 5);
    addrGrid->addWidget(MakeBuddyLabel(QStringLiteral("Cód.Postal :"), postalMasked_, address), 2, 0);
    auto *postalRow = new QHBoxLayout;
    postalRow->addWidget(postalMasked_);
    postalRow->addWidget(cpLocal);
    postalRow->addStretch();
    addrGrid->addLayout(postalRow, 2, 1, 1, 3);
    addrGrid->setColumnStretch(3, 1);
    body->addWidget(address);
    // The masked edit shows the seven digits kept in the hidden field.
    connect(postalDigits, &QLineEdit::textChanged, this, [this](const QString &digits) {
        if (PostalCodeDigits(postalMasked_->text()) != digits)
            postalMasked_->setText(digits);
    });
    connect(postalMasked_, &QLineEdit::textEdited, postalDigits,
            [postalDigits](const QString &text) { postalDigits->setText(PostalCodeDigits(text)); });
}

void TFAgregInfoGeral::buildRepresentatives(QVBoxLayout *body)
{
    // Each with the button that fills it from the office's settings.
    const struct {
        const char *title, *nifName, *nameName, *buttonName, *nifSetting, *nameSetting;
    } groups[] = {{" Representante nomeado por residentes no Estrangeiro ", "edtNFC_RepEstr", "edtNome_RepEstr", "btnRepEstr", "NFC_RE", "Nome_RE"},
                  {" Representante ou Gestor de Negócios ", "edtNFC_Rep", "edtNome_Rep", "btnRep", "NFC_RL", "Nome_RL"}};
    auto *reps = new QHBoxLayout;
    for (const auto &r : groups) {
        auto *g = new QGroupBox(QString::fromUtf8(r.title), this);
        auto *grid = new QGridLayout(g);
        QLineEdit *nif = checkedField(g, QString::fromLatin1(r.nifName), 9);
        QLineEdit *name = MakeTextField(g, QString::fromLatin1(r.nameName), 45, 24);
        auto *fill = new QPushButton(QStringLiteral("..."), g);
        fill->setObjectName(QString::fromLatin1(r.buttonName));
        fill->setToolTip(QStringLiteral("Preencher estes campos automaticamente, se preenchidos na configuração."));
        fill->setFocusPolicy(Qt::NoFocus);
        fill->setFixedWidth(fill->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
        grid->addWidget(MakeBuddyLabel(QStringLiteral("N.F.C. :"), nif, g), 0, 0);
        auto *row = new QHBoxLayout;
        row->addWidget(nif);
        row->addStretch();
        row->addWidget(fill);
        grid->addLayout(row, 0, 1);
        grid->addWidget(MakeBuddyLabel(QStringLiteral("Nome :"), name, g), 1, 0);
        grid->addWidget(name, 1, 1);
        reps->addWidget(g);
        connect(fill, &QPushButton::clicked, this, [nif, name, nifKey = QString::fromLatin1(r.nifSetting), nameKey = QString::fromLatin1(r.nameSetting)] {
            nif->setText(Settings::instance().readMachine(nifKey));
            name->setText(Settings::instance().readMachine(nameKey));
        });
    }
    body->addLayout(reps);
    // The representative of non-residents waits for a tax domicile.
    edit("edtNFC_RepEstr")->setEnabled(false);
    edit("edtNome_RepEstr")->setEnabled(false);
}

void TFAgregInfoGeral::beforeLoad() { FitEntryPage(this, page_, host(), 27); }

QLineEdit *TFAgregInfoGeral::edit(const char *name) const { return findChild<QLineEdit *>(QString::fromLatin1(name)); }

void TFAgregInfoGeral::afterLoad()
{
    // Loading fills every control; an older "Acores" or a missing domicile is settled and written at once.
    binder().setLoaded(false);
    std::optional<int> settled = TakeOlderDomicile(document());
    if (!settled && binder().value(QStringLiteral("rgDomFiscal")).toInt() == -1)
        settled = Settings::instance().readMachineInteger(QStringLiteral("DomFiscal"));
    if (settled)
        binder().setValue(QStringLiteral("rgDomFiscal"), *settled);
    binder().setLoaded(true);
    if (settled) {
        changed_ = true;
        writeDocument();
    }
    if (binder().value(QStringLiteral("rgDomFiscal")).toInt() >= 0)
        domicileSelected(false);
    lblNaoExiste_->hide();
    const QList<QRadioButton *> civil = findChild<QGroupBox *>(QStringLiteral("rgEstCivil"))->findChildren<QRadioButton *>();
    const auto checked = std::find_if(civil.begin(), civil.end(), [](QRadioButton *r) { return r->isChecked(); });
    if (!civil.isEmpty())
        (checked != civil.end() ? *checked : civil.first())->setFocus();
    changed_ = host().modified();
}

void TFAgregInfoGeral::afterWrite()
{
    WriteGeneralInfoConstants(document());
    if (changed_)
        document().writeBool(section::Household, QStringLiteral("DadosAgreg"), true);
}

void TFAgregInfoGeral::closing()
{
    const QString warning = CivilStatusWarning(binder().value(QStringLiteral("rgEstCivil")).toInt(), host().subjectPresent(QLatin1Char('B')));
    if (!warning.isEmpty())
        Tell(warning, MessageKind::Warning);
    if (changed_)
        host().setModified(true);
}

void TFAgregInfoGeral::domicileSelected(bool byClick)
{
    QLineEdit *nif = edit("edtNFC_RepEstr");
    nif->setEnabled(true);
    edit("edtNome_RepEstr")->setEnabled(true);
    changed_ = true;
    if (byClick)
        nif->setFocus();
}

void TFAgregInfoGeral::focusLater(QWidget *w)
{
    // The focus moves once the field being left has finished losing it.
    QPointer<QWidget> target(w);
    QTimer::singleShot(0, this, [target] {
        if (target)
            target->setFocus();
    });
}

QString TFAgregInfoGeral::representativeName(const QString &nif) const
{
    try {
        if (representatives_ && representatives_->isOpen()) {
            if (const auto row = representatives_->findFirst(QStringLiteral("Num_Cont"), nif))
                return row->value(QStringLiteral("Nome")).toString();
        }
    } catch (...) {
    }
    return QString();
}

void TFAgregInfoGeral::managerNifLeft()
{
    const QString nif = edit("edtNFC_Rep")->text().trimmed();
    if (nif.isEmpty()) {
        focusLater(btnTerminar_);
        return;
    }
    if (!CheckNif(nif, true)) {
        focusLater(edit("edtNome_Rep"));
        return;
    }
    const QString name = representativeName(nif);
    if (!name.isEmpty()) {
        edit("edtNome_Rep")->setText(name);
        focusLater(btnTerminar_);
    } else {
        focusLater(edit("edtNome_Rep"));
    }
}

void TFAgregInfoGeral::abroadNifLeft()
{
    const QString nif = edit("edtNFC_RepEstr")->text().trimmed();
    if (nif.size() == 9) {
        const QString name = representativeName(nif);
        if (!name.isEmpty())
            edit("edtNome_RepEstr")->setText(name);
    }
    CheckNif(nif, true);
}

void TFAgregInfoGeral::nibLeft()
{
    const QString nib = edit("edtNIB")->text();
    if (NibNeedsCheck(nib) && NibSuspect(nib))
        ShowMessage(MessageKind::Warning, NibWarning(), int(MessageButton::Ok));
}

void TFAgregInfoGeral::lookUpOffice()
{
    const QString code = edit("edtCodRepFin")->text().trimmed();
    std::optional<QVariantMap> row;
    try {
        if (offices_ && offices_->isOpen() && !code.isEmpty())
            row = offices_->findFirst(QStringLiteral("Codigo"), code);
    } catch (...) {
        row.reset();
    }
    if (row) {
        edit("edtConcRepFin")->setText(row->value(QStringLiteral("Descricao")).toString().left(15));
        edit("edtBFiscRepFin")->setText(row->value(QStringLiteral("Descricao2")).toString().left(6));
        lblNaoExiste_->hide();
    } else {
        lblNaoExiste_->show();
    }
}

void TFAgregInfoGeral::openOfficeList()
{
    QLineEdit *code = edit("edtCodRepFin");
    TaxOfficeList list(offices_, code->text().trimmed(), this);
    const QPoint below = code->mapToGlobal(QPoint(0, code->height()));
    list.move(below);
    if (RunDialog(list) == QDialog::Accepted && !list.chosenCode().isEmpty())
        code->setText(list.chosenCode());
    lookUpOffice();
}

bool TFAgregInfoGeral::eventFilter(QObject *watched, QEvent *event)
{
    const QString name = watched->objectName();
    if (event->type() == QEvent::KeyPress && name == QLatin1String("edtCodRepFin")) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F2) {
            openOfficeList();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && name == QLatin1String("edtCodRepFin")) {
        lblNaoExiste_->hide();
    } else if (event->type() == QEvent::FocusOut && loaded()) {
        auto *focus = static_cast<QFocusEvent *>(event);
        // A focus lost to another window (a message box, the list) is not leaving the field.
        if (focus->reason() == Qt::ActiveWindowFocusReason || focus->reason() == Qt::PopupFocusReason)
            return false;
        // The check each field runs when left.
        static const std::pair<QLatin1String, void (TFAgregInfoGeral::*)()> checks[] = {
            {QLatin1String("edtCodRepFin"), &TFAgregInfoGeral::lookUpOffice},
            {QLatin1String("edtNFC_Rep"), &TFAgregInfoGeral::managerNifLeft},
            {QLatin1String("edtNFC_RepEstr"), &TFAgregInfoGeral::abroadNifLeft},
            {QLatin1String("edtNIB"), &TFAgregInfoGeral::nibLeft}};
        for (const auto &[field, check] : checks)
            if (name == field)
                (this->*check)();
        if (name.startsWith(QLatin1String("edtAscNFC")))
            CheckNif(static_cast<QLineEdit *>(watched)->text().trimmed(), true);
    }
    return AnnexForm::eventFilter(watched, event);
}

bool TFAgregInfoGeral::mayFinish()
{
    GeneralInfoEntry entry;
    entry.officeCode = edit("edtCodRepFin")->text();
    entry.municipality = edit("edtConcRepFin")->text();
    entry.postalCode = PostalCodeDigits(postalMasked_->text());
    entry.postalLocality = edit("edtCPLocal")->text();
    entry.domicile = binder().value(QStringLiteral("rgDomFiscal")).toInt();
    entry.abroadNif = edit("edtNFC_RepEstr")->text();
    entry.abroadName = edit("edtNome_RepEstr")->text();
    entry.managerNif = edit("edtNFC_Rep")->text();
    entry.managerName = edit("edtNome_Rep")->text();
    for (const EntryIssue &issue : GeneralInfoIssues(entry)) {
        if (AskKind(issue.message, MessageKind::Warning) != MessageButton::Yes) {
            if (QWidget *w = findChild<QWidget *>(issue.focus))
                w->setFocus();
            return false;
        }
    }
    return true;
}

} // namespace tav
