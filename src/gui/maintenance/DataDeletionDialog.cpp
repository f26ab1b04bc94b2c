#include "DataDeletionDialog.h"

#include "DialogRunner.h"
#include "MainWindow.h"
#include "app/MessageService.h"
#include "document/DataDeletion.h"
#include "store/DataModule.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tav {

TFEliminarDados::TFEliminarDados(TFMain &main, DataModule *data, QWidget *parent)
    : QDialog(parent), main_(main), data_(data)
{
    setObjectName(QStringLiteral("FEliminarDados"));
    setWindowTitle(QStringLiteral("Eliminação de Dados"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Seleccione os Dados que deseja Eliminar :"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    // The boxes in their groups: the common parts two to a line, the per-subject ones one row a kind of income.
    QGroupBox *group = nullptr;
    QGridLayout *grid = nullptr;
    QString row;
    int line = -1, column = 0;
    int common = 0;
    for (const DeletionBox &d : DeletionBoxes()) {
        if (!group || group->title() != d.group) {
            group = new QGroupBox(d.group, this);
            grid = new QGridLayout(group);
            grid->setVerticalSpacing(2);
            layout->addWidget(group);
            line = -1;
            row = QString();
            column = 0;
            common = 0;
        }
        auto *check = new QCheckBox(d.caption, group);
        check->setObjectName(d.name);
        connect(check, &QCheckBox::toggled, this, &TFEliminarDados::updateDeleteButton);
        boxes_.push_back(check);
        if (d.row.isEmpty() && d.group == DeletionBoxes().first().group) {
            grid->addWidget(check, common / 2, common % 2);
            ++common;
            continue;
        }
        if (line < 0 || d.row != row) {
            ++line;
            row = d.row;
            column = 0;
            if (!row.isEmpty())
                grid->addWidget(new QLabel(row, group), line, column);
        }
        grid->addWidget(check, line, ++column);
    }

    auto *buttons = new QHBoxLayout;
    delete_ = new QPushButton(QStringLiteral("Eliminar"), this);
    close_ = new QPushButton(QStringLiteral("Fechar"), this);
    for (QPushButton *b : {delete_, close_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->insertStretch(0, 1);
    layout->addLayout(buttons);
    connect(delete_, &QPushButton::clicked, this, &TFEliminarDados::erase);
    connect(close_, &QPushButton::clicked, this, &TFEliminarDados::closeCommand);

    offerBoxes();
    adjustSize();
    const QPoint at = main_.centreIn(width(), height());
    if (!at.isNull())
        move(at);
}

QCheckBox *TFEliminarDados::box(const QString &testSection) const
{
    const QVector<DeletionBox> &table = DeletionBoxes();
    for (int i = 0; i < table.size(); ++i)
        if (table[i].testSection == testSection)
            return boxes_[i];
    return nullptr;
}

void TFEliminarDados::offerBoxes()
{
    const QVector<DeletionBox> &table = DeletionBoxes();
    for (int i = 0; i < table.size(); ++i) {
        boxes_[i]->setChecked(false);
        boxes_[i]->setEnabled(DeletionAvailable(main_.document(), table[i]));
    }
    updateDeleteButton();
}

void TFEliminarDados::updateDeleteButton()
{
    bool any = false;
    for (const QCheckBox *b : boxes_)
        any = any || b->isChecked();
    delete_->setEnabled(any);
}

void TFEliminarDados::erase()
{
    if (!Ask(QStringLiteral("\rTodos os dados seleccionados serão eliminados !!!\r\r                         Continuar ?")))
        return;
    QVector<bool> checked;
    for (const QCheckBox *b : boxes_)
        checked.push_back(b->isChecked() && b->isEnabled());
    if (EraseCheckedData(main_.document(), checked) && data_)
        data_->memAnxF().clear();
    main_.document().flush();
    main_.setModified(true);
    // The tax the cover page shows was computed with what is gone now.
    main_.returnChanged();
    offerBoxes();
    Tell(QStringLiteral("\rDados Eliminados."), MessageKind::Information);
}

void TFEliminarDados::closeCommand()
{
    main_.returnChanged();
    accept();
}

void ShowDataDeletion(TFMain &main, DataModule *data)
{
    TFEliminarDados dialog(main, data, &main);
    RunDialog(dialog);
}

} // namespace tav
