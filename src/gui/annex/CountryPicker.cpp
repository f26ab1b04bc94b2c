#include "CountryPicker.h"

#include "DialogRunner.h"
#include "app/Startup.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tav {

TFListaPaises::TFListaPaises(const QString &listFile, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FListaPaises"));
    setWindowTitle(QStringLiteral("Lista de Países e Respectivos Códigos"));
    list_.load(listFile);

    grid_ = new QTableWidget(list_.size(), 2, this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("País"), QStringLiteral("Código")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->setTabKeyNavigation(false);
    for (int i = 0; i < list_.size(); ++i) {
        grid_->setItem(i, 0, new QTableWidgetItem(list_.countries()[i].nome));
        grid_->setItem(i, 1, new QTableWidgetItem(list_.countries()[i].codigo));
    }
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    grid_->installEventFilter(this);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        selectRow(row);
        choose();
    });

    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    const int nameWidth = grid_->fontMetrics().horizontalAdvance(QString(CountryList::NameLength, QLatin1Char('n')));
    resize(nameWidth + 140, 420);
}

int TFListaPaises::currentRow() const
{
    return grid_->currentRow();
}

void TFListaPaises::selectRow(int row)
{
    if (row < 0 || row >= grid_->rowCount())
        return;
    grid_->setCurrentCell(row, 0);
    grid_->selectRow(row);
    grid_->scrollToItem(grid_->item(row, 0), QAbstractItemView::PositionAtCenter);
}

void TFListaPaises::positionFor(const QString &fieldText)
{
    selectRow(list_.positionFor(fieldText));
}

bool TFListaPaises::jumpToLetter(QChar letter)
{
    const int row = list_.indexForLetter(letter);
    if (row < 0) {
        QApplication::beep();
        return false;
    }
    selectRow(row);
    return true;
}

void TFListaPaises::choose()
{
    const int row = currentRow();
    if (row < 0 || row >= list_.size())
        return;
    chosen_ = list_.countries()[row].codigo;
    if (field_)
        field_->setText(chosen_);
    accept();
}

bool TFListaPaises::pick(QLineEdit *field)
{
    field_ = field;
    chosen_.clear();
    setResult(QDialog::Rejected);
    positionFor(field ? field->text() : QString());
    grid_->setFocus();
    const bool ok = RunDialog(*this) == QDialog::Accepted;
    field_ = nullptr;
    return ok;
}

bool TFListaPaises::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            choose();
            return true;
        }
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if (mods == Qt::NoModifier && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) {
            jumpToLetter(QChar(key->key()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TFListaPaises &CountryPicker()
{
    static QPointer<TFListaPaises> picker;
    if (!picker) {
        picker = new TFListaPaises(FindProgramFile(CountryList::fileName()));
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete picker.data(); });
    }
    return *picker;
}

bool AcceptCountryCode(const CountryList &list, QLineEdit *field)
{
    const QString code = field->text().trimmed();
    if (code.isEmpty() || list.containsCode(code))
        return true;
    QApplication::beep();
    field->clear();
    return false;
}

bool PickCountry(QLineEdit *field)
{
    return CountryPicker().pick(field);
}

} // namespace tav
