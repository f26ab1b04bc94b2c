#include "GeneralInfoForm.h"
#include "app/NifWarning.h"

#include "annex/GeneralInfoFields.h"
#include "KeyFilter.h"
#include "annex/AnnexHost.h"
#include "DialogRunner.h"
#include "text/Helpers.h"
#include "document/IniFile.h"
#include "app/MessageService.h"
#include "app/Settings.h"
#include "store/Table.h"
#include "document/DocumentNames.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tav {

namespace {

QLineEdit *MakeEdit(QWidget *parent, const char *name, int maxLength, int shownChars = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    const int chars = shownChars > 0 ? shownChars : maxLength;
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 2 / 3 * chars + 16);
    return e;
}

QSpinBox *MakeCount(QWidget *parent, const char *name)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, 15);
    s->setMinimumWidth(s->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 40);
    return s;
}

QGroupBox *RadioGroup(QWidget *parent, const char *name, const QString &title, const QStringList &items, int columns)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(QString::fromLatin1(name));
    auto *grid = new QGridLayout(g);
    for (int i = 0; i < items.size(); ++i)
        grid->addWidget(new QRadioButton(items[i], g), i / columns, i % columns);
    return g;
}

QLabel *Label(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

// ---- The tax office list ----

TaxOfficeList::TaxOfficeList(Table *offices, const QString &code, QWidget *parent) : QDialog(parent), offices_(offices)
{
    setWindowTitle(QStringLiteral("Repartições de Finanças"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("tblRepFin"));
    grid_->setColumnCount(3);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Concelho"), QStringLiteral("Bairro")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setWordWrap(false);
    layout->addWidget(grid_);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    fill(code);
    // Each column as wide as its widest text or heading; the list is 350 pixels wide unless the names need more.
    grid_->resizeColumnsToContents();
    int columns = 0;
    for (int c = 0; c < grid_->columnCount(); ++c) {
        grid_->setColumnWidth(c, grid_->columnWidth(c) + 6);
        columns += grid_->columnWidth(c);
    }
    const int chrome = 2 * grid_->frameWidth() + grid_->verticalScrollBar()->sizeHint().width() + layout->contentsMargins().left()
                       + layout->contentsMargins().right();
    resize(std::max(350, columns + chrome), 300);
}

void TaxOfficeList::fill(const QString &positionOn)
{
    grid_->setRowCount(0);
    QVector<QVariantMap> rows;
    try {
        if (offices_ && offices_->isOpen())
            rows = offices_->rows(byDescription_ ? QStringLiteral("idxDescricao") : QString());
    } catch (...) {
        rows.clear();
    }
    if (!byDescription_)
        std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value(QStringLiteral("Codigo")).toString() < b.value(QStringLiteral("Codigo")).toString();
        });
    grid_->setRowCount(int(rows.size()));
    int current = rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < rows.size(); ++r) {
        const QString c = rows[r].value(QStringLiteral("Codigo")).toString();
        grid_->setItem(r, 0, new QTableWidgetItem(c));
        grid_->setItem(r, 1, new QTableWidgetItem(rows[r].value(QStringLiteral("Descricao")).toString()));
        grid_->setItem(r, 2, new QTableWidgetItem(rows[r].value(QStringLiteral("Descricao2")).toString()));
        if (!positionOn.isEmpty() && c == positionOn)
            current = r;
    }
    if (current >= 0)
        grid_->selectRow(current);
}

QString TaxOfficeList::chosenCode() const
{
    const int row = grid_->currentRow();
    return row >= 0 && grid_->item(row, 0) ? grid_->item(row, 0)->text() : QString();
}

void TaxOfficeList::switchOrder()
{
    const QString code = chosenCode();
    byDescription_ = !byDescription_;
    fill(code);
}

void TaxOfficeList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2 && (event->modifiers() & Qt::ControlModifier)) {
        switchOrder();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- The general information form ----

TFAgregInfoGeral::TFAgregInfoGeral(AnnexHost &host, Table *offices, Table *representatives)
    : AnnexForm(host, Kind::Main), offices_(offices), representatives_(representatives)
{
    setObjectName(QStringLiteral("FAgregInfoGeral"));
    setWindowTitle(QStringLiteral("Agregado - Informações Gerais"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setTopOffset(27);

    page_ = MakeEntryPage(this);
    QVBoxLayout *main = page_.body;
    main->setSpacing(6);

    // Civil status, dependants without income, ascendants.
    auto *top = new QHBoxLayout;
    auto *civilColumn = new QVBoxLayout;
    civilColumn->addWidget(RadioGroup(this, "rgEstCivil", QStringLiteral(" E&stado Civil "),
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
    const char *depNames[] = {"seDepsNaoDefs", "seDepsDefs", "seDepsDefs80"};
    const QString depLabels[] = {QStringLiteral("Não Deficientes"), QStringLiteral("Deficientes, com grau de invalidez entre 60% e 79%"),
                                 QStringLiteral("Deficientes, com grau de invalidez igual ou superior a 80%")};
    for (int i = 0; i < 3; ++i) {
        QSpinBox *s = MakeCount(deps, depNames[i]);
        auto *l = Label(depLabels[i], s, deps);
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
        QLineEdit *e = MakeEdit(asc, qPrintable(QStringLiteral("edtAscNFC%1").arg(i)), 9);
        KeyFilter::install(e, KeyFilter::digitsOnly());
        e->installEventFilter(this);
        ascGrid->addWidget(Label(QStringLiteral("&%1").arg(i), e, asc), i, 0);
        ascGrid->addWidget(e, i, 1);
    }
    top->addWidget(asc);
    main->addLayout(top);

    // Tax domicile and tax office.
    auto *middle = new QHBoxLayout;
    auto *domicile = new QGroupBox(QStringLiteral(" Domicílio Fiscal "), this);
    auto *domLayout = new QVBoxLayout(domicile);
    QGroupBox *rgDom = RadioGroup(domicile, "rgDomFiscal", QString(),
                                  {QStringLiteral("&Continente"), QStringLiteral("&Açores"), QStringLiteral("&Madeira"), QStringLiteral("&Estrangeiro")}, 4);
    rgDom->setFlat(true);
    rgDom->setStyleSheet(QStringLiteral("QGroupBox { border: 0; }"));
    domLayout->addWidget(rgDom);
    middle->addWidget(domicile);
    for (QRadioButton *r : rgDom->findChildren<QRadioButton *>())
        connect(r, &QRadioButton::clicked, this, [this] { domicileSelected(true); });

    auto *office = new QGroupBox(QStringLiteral(" Repartição de Finanças "), this);
    auto *officeGrid = new QGridLayout(office);
    QLineEdit *code = MakeEdit(office, "edtCodRepFin", 4, 5);
    code->setToolTip(QStringLiteral("Código da Repartição de Finanças\r\nF2 para lista"));
    KeyFilter::install(code, KeyFilter::digitsOnly());
    code->installEventFilter(this);
    lblNaoExiste_ = new QLabel(QStringLiteral("< não existe >"), office);
    lblNaoExiste_->setObjectName(QStringLiteral("lblNaoExiste"));
    lblNaoExiste_->setStyleSheet(QStringLiteral("color: red;"));
    lblNaoExiste_->hide();
    officeGrid->addWidget(Label(QStringLiteral("Código da Repartição :"), code, office), 0, 0);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(code);
    codeRow->addWidget(lblNaoExiste_);
    codeRow->addStretch();
    officeGrid->addLayout(codeRow, 0, 1);
    QLineEdit *conc = MakeEdit(office, "edtConcRepFin", 15);
    QLineEdit *bfisc = MakeEdit(office, "edtBFiscRepFin", 6);
    officeGrid->addWidget(Label(QStringLiteral("Concelho/Bairro Fiscal :"), conc, office), 1, 0);
    auto *concRow = new QHBoxLayout;
    concRow->addWidget(conc);
    concRow->addWidget(bfisc);
    concRow->addStretch();
    officeGrid->addLayout(concRow, 1, 1);
    middle->addWidget(office, 1);
    main->addLayout(middle);

    // Address.
    auto *address = new QGroupBox(this);
    auto *addrGrid = new QGridLayout(address);
    QLineEdit *rua = MakeEdit(address, "edtRua", 40, 30);
    QLineEdit *andar = MakeEdit(address, "edtN_Andar", 10);
    QLineEdit *localidade = MakeEdit(address, "edtLocalidade", 20);
    postalMasked_ = new QLineEdit(address);
    postalMasked_->setObjectName(QStringLiteral("edtCPostal"));
    postalMasked_->setInputMask(QStringLiteral("0000-000; "));
    postalMasked_->setMinimumWidth(postalMasked_->fontMetrics().horizontalAdvance(QStringLiteral("0000-0000")) + 16);
    auto *postalDigits = new QLineEdit(address);
    postalDigits->setObjectName(QStringLiteral("CPostal"));
    postalDigits->setMaxLength(7);
    postalDigits->setFocusPolicy(Qt::NoFocus);
    postalDigits->hide();
    QLineEdit *cpLocal = MakeEdit(address, "edtCPLocal", 20);
    QLineEdit *phone = MakeEdit(address, "edtTelefone", 15);
    KeyFilter::install(phone, [](const QString &, QChar c) { return TelephoneKey(c); });
    addrGrid->addWidget(Label(QStringLiteral("Rua/Av. :"), rua, address), 0, 0);
    addrGrid->addWidget(rua, 0, 1, 1, 3);
    addrGrid->addWidget(Label(QStringLiteral("Nº e Andar :"), andar, address), 0, 4);
    addrGrid->addWidget(andar, 0, 5);
    addrGrid->addWidget(Label(QStringLiteral("Localidade :"), localidade, address), 1, 0);
    addrGrid->addWidget(localidade, 1, 1);
    addrGrid->addWidget(Label(QStringLiteral("Telefone :"), phone, address), 1, 4);
    addrGrid->addWidget(phone, 1, 5);
    addrGrid->addWidget(Label(QStringLiteral("Cód.Postal :"), postalMasked_, address), 2, 0);
    auto *postalRow = new QHBoxLayout;
    postalRow->addWidget(postalMasked_);
    postalRow->addWidget(cpLocal);
    postalRow->addStretch();
    addrGrid->addLayout(postalRow, 2, 1, 1, 3);
    addrGrid->setColumnStretch(3, 1);
    main->addWidget(address);
    // The masked edit shows the seven digits kept in the hidden field.
    connect(postalDigits, &QLineEdit::textChanged, this, [this](const QString &digits) {
        if (PostalCodeDigits(postalMasked_->text()) != digits)
            postalMasked_->setText(digits);
    });
    connect(postalMasked_, &QLineEdit::textEdited, postalDigits,
            [postalDigits](const QString &text) { postalDigits->setText(PostalCodeDigits(text)); });

    // Representatives.
    const QString fillHint = QStringLiteral("Preencher estes campos automaticamente, se preenchidos na configuração.");
    auto representativeGroup = [&](const QString &title, const char *nifName, const char *nameName, const char *buttonName) {
        auto *g = new QGroupBox(title, this);
        auto *grid = new QGridLayout(g);
        QLineEdit *nif = MakeEdit(g, nifName, 9);
        QLineEdit *name = MakeEdit(g, nameName, 45, 24);
        KeyFilter::install(nif, KeyFilter::digitsOnly());
        nif->installEventFilter(this);
        auto *fill = new QPushButton(QStringLiteral("..."), g);
        fill->setObjectName(QString::fromLatin1(buttonName));
        fill->setToolTip(fillHint);
        fill->setFocusPolicy(Qt::NoFocus);
        fill->setFixedWidth(fill->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
        grid->addWidget(Label(QStringLiteral("N.F.C. :"), nif, g), 0, 0);
        auto *row = new QHBoxLayout;
        row->addWidget(nif);
        row->addStretch();
        row->addWidget(fill);
        grid->addLayout(row, 0, 1);
        grid->addWidget(Label(QStringLiteral("Nome :"), name, g), 1, 0);
        grid->addWidget(name, 1, 1);
        return std::make_tuple(g, nif, name, fill);
    };
    auto *reps = new QHBoxLayout;
    auto [abroadGroup, abroadNif, abroadName, abroadFill] =
        representativeGroup(QStringLiteral(" Representante nomeado por residentes no Estrangeiro "), "edtNFC_RepEstr", "edtNome_RepEstr", "btnRepEstr");
    auto [managerGroup, managerNif, managerName, managerFill] =
        representativeGroup(QStringLiteral(" Representante ou Gestor de Negócios "), "edtNFC_Rep", "edtNome_Rep", "btnRep");
    reps->addWidget(abroadGroup);
    reps->addWidget(managerGroup);
    main->addLayout(reps);
    // The representative of non-residents waits for a tax domicile.
    abroadNif->setEnabled(false);
    abroadName->setEnabled(false);
    connect(abroadFill, &QPushButton::clicked, this, [this, nif = abroadNif, name = abroadName] { fillFromSettings("NFC_RE", "Nome_RE", nif, name); });
    connect(managerFill, &QPushButton::clicked, this, [this, nif = managerNif, name = managerName] { fillFromSettings("NFC_RL", "Nome_RL", nif, name); });

    // Bank account number and the end button.
    QBoxLayout *bottom = page_.buttons;
    QLineEdit *nib = MakeEdit(this, "edtNIB", 21);
    KeyFilter::install(nib, [](const QString &current, QChar c) { return NibKeyAccepted(current, c); });
    nib->installEventFilter(this);
    bottom->addWidget(Label(QStringLiteral(" NIB :"), nib, this));
    bottom->addWidget(nib);
    bottom->addStretch();
    btnTerminar_ = new QPushButton(QStringLiteral("&Terminar"), this);
    btnTerminar_->setObjectName(QStringLiteral("btnTerminar"));
    bottom->addWidget(btnTerminar_);
    // The field being typed stays focused while the questions are asked.
    connect(btnTerminar_, &QPushButton::clicked, this, &AnnexForm::finish);

    binder().setFields(GeneralInfoFields());
    binder().setSubjectColumns(false);
    binder().decorate(postalMasked_);
    connect(&binder(), &FieldBinder::fieldChanged, this, [this] { changed_ = true; });
    FitEntryPage(this, page_, host, 27);
}

void TFAgregInfoGeral::beforeLoad() { FitEntryPage(this, page_, host(), 27); }

QLineEdit *TFAgregInfoGeral::edit(const char *name) const { return findChild<QLineEdit *>(QString::fromLatin1(name)); }

void TFAgregInfoGeral::afterLoad()
{
    // Loading fills every control; an older "Acores" or a missing domicile is settled and written at once.
    binder().setLoaded(false);
    if (const std::optional<int> older = TakeOlderDomicile(document())) {
        binder().setValue(QStringLiteral("rgDomFiscal"), *older);
        changed_ = true;
        binder().setLoaded(true);
        writeDocument();
    } else if (binder().value(QStringLiteral("rgDomFiscal")).toInt() == -1) {
        binder().setValue(QStringLiteral("rgDomFiscal"), Settings::instance().readMachineInteger(QStringLiteral("DomFiscal")));
        changed_ = true;
        binder().setLoaded(true);
        writeDocument();
    }
    binder().setLoaded(true);
    if (binder().value(QStringLiteral("rgDomFiscal")).toInt() >= 0)
        domicileSelected(false);
    lblNaoExiste_->hide();
    if (auto *first = findChild<QGroupBox *>(QStringLiteral("rgEstCivil"))->findChild<QRadioButton *>()) {
        const QList<QRadioButton *> items = findChild<QGroupBox *>(QStringLiteral("rgEstCivil"))->findChildren<QRadioButton *>();
        QRadioButton *checked = first;
        for (QRadioButton *r : items)
            if (r->isChecked())
                checked = r;
        checked->setFocus();
    }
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

void TFAgregInfoGeral::fillFromSettings(const char *nifSetting, const char *nameSetting, QLineEdit *nif, QLineEdit *name)
{
    nif->setText(Settings::instance().readMachine(QString::fromLatin1(nifSetting)));
    name->setText(Settings::instance().readMachine(QString::fromLatin1(nameSetting)));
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
        if (name == QLatin1String("edtCodRepFin"))
            lookUpOffice();
        else if (name == QLatin1String("edtNFC_Rep"))
            managerNifLeft();
        else if (name == QLatin1String("edtNFC_RepEstr"))
            abroadNifLeft();
        else if (name == QLatin1String("edtNIB"))
            nibLeft();
        else if (name.startsWith(QLatin1String("edtAscNFC")))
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
