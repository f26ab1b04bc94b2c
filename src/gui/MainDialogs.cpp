#include "MainDialogs.h"
#include "app/NifWarning.h"
#include "ScreenText.h"

#include "text/Helpers.h"
#include "app/MessageService.h"
#include "app/Settings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tav {

TYearDialog::TYearDialog(int year, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("YearDialog"));
    setWindowTitle(QStringLiteral("Ano da Declaração"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Ano a que corresponde a declaração :"), this));
    spin_ = new QSpinBox(this);
    spin_->setRange(1996, 2001);
    spin_->setValue(year);
    row->addWidget(spin_);
    row->addStretch(1);
    layout->addLayout(row);
    auto *note = new QLabel(ScreenText(QStringLiteral("Esta aplicação permite o preenchimento de declarações cujos dados\r\nsejam referentes a anos anteriores a 2001. No entanto, e de acordo \r\ncom as disposições legais em vigor, todos os valores limite, taxas a \r\naplicar e impressos a utilizar são os correspondentes ao ano 2001.")),
                            this);
    layout->addWidget(note);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TYearDialog::year() const { return spin_->value(); }

TProgramOptionsDialog::TProgramOptionsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProgramOptionsDialog"));
    setWindowTitle(QStringLiteral("Opções do Programa"));
    Settings &settings = Settings::instance();
    auto *layout = new QVBoxLayout(this);
    auto nifEdit = [this](const QString &setting) {
        auto *e = new QLineEdit(this);
        e->setObjectName(setting);
        e->setMaxLength(9);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), e));
        e->setMaximumWidth(110);
        e->installEventFilter(this);
        return e;
    };
    auto nameEdit = [this](const QString &setting) {
        auto *e = new QLineEdit(this);
        e->setObjectName(setting);
        e->setMaxLength(45);
        e->setMinimumWidth(330);
        e->installEventFilter(this);
        return e;
    };

    auto *toc = new QHBoxLayout;
    toc->addWidget(new QLabel(QStringLiteral("Nº de Identificação Fiscal do T.O.C.: "), this));
    QLineEdit *tocEdit = nifEdit(QStringLiteral("NifTOC"));
    toc->addWidget(tocEdit);
    toc->addStretch(1);
    layout->addLayout(toc);

    auto *domicileBox = new QGroupBox(QStringLiteral(" Domicílio Fiscal "), this);
    auto *domicileRow = new QHBoxLayout(domicileBox);
    domicile_ = new QButtonGroup(this);
    const QStringList places = {QStringLiteral("Continente"), QStringLiteral("Açores"), QStringLiteral("Madeira"), QStringLiteral("Estrangeiro")};
    for (int i = 0; i < places.size(); ++i) {
        auto *rb = new QRadioButton(places[i], domicileBox);
        domicile_->addButton(rb, i);
        domicileRow->addWidget(rb);
    }
    layout->addWidget(domicileBox);

    auto representative = [&](const QString &title, const QString &nifKey, const QString &nameKey) {
        auto *box = new QGroupBox(title, this);
        auto *form = new QFormLayout(box);
        QLineEdit *n = nifEdit(nifKey);
        QLineEdit *m = nameEdit(nameKey);
        n->setText(settings.readMachine(nifKey));
        m->setText(settings.readMachine(nameKey));
        form->addRow(QStringLiteral("NFC :"), n);
        form->addRow(QStringLiteral("Nome :"), m);
        layout->addWidget(box);
    };
    representative(QStringLiteral("Representante Legal ou Gestor de Negócios :"), QStringLiteral("NFC_RL"), QStringLiteral("Nome_RL"));
    representative(QStringLiteral("Representante nomeado por residentes no Estrangeiro :"), QStringLiteral("NFC_RE"), QStringLiteral("Nome_RE"));

    initialToc_ = settings.readMachine(QStringLiteral("NifTOC"));
    tocEdit->setText(initialToc_);
    initialDomicile_ = settings.readMachineInteger(QStringLiteral("DomFiscal"));
    if (QAbstractButton *b = domicile_->button(initialDomicile_))
        b->setChecked(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *save = new QPushButton(QStringLiteral("Guardar"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    buttons->addWidget(save);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &TProgramOptionsDialog::save);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit *TProgramOptionsDialog::edit(const QString &setting) const { return findChild<QLineEdit *>(setting); }

bool TProgramOptionsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving a number field (or a name field, which checks the accountant's number) checks the number,
    // unless the focus goes to "Cancelar".
    if (event->type() == QEvent::FocusOut && QApplication::focusWidget() != cancel_) {
        const QString name = watched->objectName();
        if (name == QLatin1String("NifTOC") || name.startsWith(QLatin1String("NFC_")))
            CheckNif(static_cast<QLineEdit *>(watched)->text(), true);
        else if (name.startsWith(QLatin1String("Nome_")))
            CheckNif(edit(QStringLiteral("NifTOC"))->text(), true);
    }
    return QDialog::eventFilter(watched, event);
}

void TProgramOptionsDialog::save()
{
    Settings &settings = Settings::instance();
    if (Ask(QStringLiteral("\rConfirma alterações ?"))) {
        const QString toc = edit(QStringLiteral("NifTOC"))->text();
        if (toc != initialToc_)
            settings.writeMachine(QStringLiteral("NifTOC"), toc);
        for (const char *key : {"NFC_RL", "Nome_RL", "NFC_RE", "Nome_RE"})
            settings.writeMachine(QString::fromLatin1(key), edit(QString::fromLatin1(key))->text());
    }
    const int domicile = domicile_->checkedId();
    if (domicile >= 0 && domicile != initialDomicile_)
        settings.writeMachineInteger(QStringLiteral("DomFiscal"), domicile);
    settings.sync();
    accept();
}

} // namespace tav
