#include "MarginsDialog.h"

#include "DialogRunner.h"
#include "FormPrinting.h"
#include "app/MessageService.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace tav {

// A small page with a frame over it; the frame sits at its designed place moved by the offsets, one pixel
// per millimetre.
class MarginPicture : public QWidget {
public:
    explicit MarginPicture(QWidget *parent) : QWidget(parent) { setFixedSize(110, 150); }
    void setOffsets(double left, double top)
    {
        offset_ = QPoint(qRound(left), qRound(top));
        update();
    }
    QPoint framePosition() const { return Designed + offset_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(QRect(QPoint(20, 20), QSize(70, 99)).adjusted(0, 0, -1, -1));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::red, 1, Qt::DashLine));
        p.drawRect(QRect(framePosition(), QSize(50, 75)));
    }

private:
    static constexpr QPoint Designed{30, 32};
    QPoint offset_;
};

namespace {

struct Family {
    const char *caption;
    const char *prefix;
    bool back;
    bool negative; // fields may go down to -20
};

const Family Families[] = {{" MOD. 3 ", "M3", true, false},  {" Anexo E ", "E", false, true}, {" Anexo F ", "F", true, true},
                           {" Anexo G ", "G", true, true},   {"Anexo G1", "G1", false, true}, {" Anexo H ", "H", true, false},
                           {" Anexo B ", "B", true, true},   {"Anexo C ", "C", true, true},   {" Anexo D ", "D", true, true},
                           {" Anexo J ", "J", true, false}};

} // namespace

QString MarginsHelpText()
{
    return QStringLiteral("Afinação de margens de impressão\n"
                          "Para imprimir em impressos de modelo oficial é impossível para qualquer aplicação \"saber\" \n"
                          "quais as margens que cada impressora tem definidas. Estes valores variam conforme a\n"
                          "impressora, podendo inclusive ser diferentes em impressoras iguais.\n"
                          "\n"
                          "Para preencher correctamente estes campos, deve fazer o seguinte:\n"
                          "1.Imprimir em folha branca com as margens a 0,0\n"
                          "2.Confrontar (contra luz) com o modelo oficial e deslocar as folhas até posicionar nos campos\n"
                          "correctos.\n"
                          "3.Medir (com uma régua) a distância  entre as duas folhas, no topo e no lado esquerdo. Estes\n"
                          "valores, em milímetros são exactamente os valores que tem que colocar nos campos Topo e\n"
                          "Esq. do respectivo modelo.\n"
                          "\n"
                          "Nota: Aumentar o topo faz descer a impressão. Aumentar em Esq. imprime mais à direita.");
}

TFMargens::TFMargens(Table &margins, const QString &printer, QWidget *parent) : QDialog(parent), store_(margins)
{
    setObjectName(QStringLiteral("FMargens"));
    setWindowTitle(QStringLiteral("Margens de Impressão (em milimetros)"));
    auto *layout = new QVBoxLayout(this);

    auto *printerGroup = new QGroupBox(QStringLiteral(" Impressora "), this);
    auto *printerRow = new QHBoxLayout(printerGroup);
    auto *nameLabel = new QLabel(QStringLiteral("Nome :"), printerGroup);
    cboxImpressoras_ = new QComboBox(printerGroup);
    cboxImpressoras_->setObjectName(QStringLiteral("cboxImpressoras"));
    // With no printer installed the offsets are kept for the PDF output, under a name that says so.
    cboxImpressoras_->addItems(MarginPrinterChoices());
    nameLabel->setBuddy(cboxImpressoras_);
    printerRow->addWidget(nameLabel);
    printerRow->addWidget(cboxImpressoras_, 1);
    layout->addWidget(printerGroup);

    auto *middle = new QHBoxLayout;
    auto *grid = new QGridLayout;
    grid->setSpacing(4);
    int index = 0;
    for (const Family &f : Families) {
        auto *group = new QGroupBox(QString::fromUtf8(f.caption), this);
        auto *g = new QGridLayout(group);
        g->setContentsMargins(4, 2, 4, 2);
        g->setSpacing(2);
        const QString prefix = QString::fromLatin1(f.prefix);
        int column = 0;
        for (const QString &side : f.back ? QStringList{QStringLiteral("F"), QStringLiteral("V")} : QStringList{QStringLiteral("F")}) {
            g->addWidget(new QLabel(side == QLatin1String("F") ? QStringLiteral("Frente") : QStringLiteral("Verso"), group), 0, column + 1);
            for (int row = 0; row < 2; ++row) {
                const QString column_name = prefix + side + (row == 0 ? QStringLiteral("T") : QStringLiteral("E"));
                auto *spin = new QDoubleSpinBox(group);
                spin->setObjectName(column_name);
                spin->setDecimals(1);
                spin->setSingleStep(0.1);
                spin->setRange(f.negative ? -20.0 : 0.0, 20.0);
                spin->setMinimumWidth(54);
                spin->installEventFilter(this);
                fields_.insert(column_name, spin);
                g->addWidget(spin, row + 1, column + 1);
                connect(spin, &QDoubleSpinBox::valueChanged, this, [this, prefix, side] {
                    if (!loading_)
                        changed_ = true;
                    showPair(prefix + side);
                });
                connect(spin, &QDoubleSpinBox::editingFinished, this, [this, prefix, side] { showPair(prefix + side); });
            }
            column += 1;
        }
        g->addWidget(new QLabel(QStringLiteral("Topo"), group), 1, 0);
        g->addWidget(new QLabel(QStringLiteral("Esq."), group), 2, 0);
        grid->addWidget(group, index / 4, index % 4);
        ++index;
    }
    middle->addLayout(grid, 1);
    picture_ = new MarginPicture(this);
    picture_->setObjectName(QStringLiteral("imgPagina"));
    middle->addWidget(picture_, 0, Qt::AlignTop);
    layout->addLayout(middle);

    auto *note = new QLabel(QStringLiteral("Os valores das margens devem ser colocados em mm, sendo que a um valor de  1,0 corresponde 1 mm"), this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto *buttons = new QHBoxLayout;
    auto addButton = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(addButton("btnGuardar", QStringLiteral("Guardar")), &QPushButton::clicked, this, [this] {
        if (saveValues(cboxImpressoras_->currentText()))
            accept();
    });
    connect(addButton("btnFechar", QStringLiteral("&Fechar")), &QPushButton::clicked, this, &TFMargens::reject);
    connect(addButton("btnLimpar", QStringLiteral("&Limpar Tudo")), &QPushButton::clicked, this, &TFMargens::clearAll);
    connect(addButton("btnNegativas", QStringLiteral("Margens Negativas")), &QPushButton::clicked, this, &TFMargens::negativeMargins);
    connect(addButton("btnAjuda", QStringLiteral("Ajuda")), &QPushButton::clicked, this, &TFMargens::showHelp);
    layout->addLayout(buttons);

    int at = cboxImpressoras_->findText(printer);
    if (at < 0)
        at = cboxImpressoras_->findText(CurrentPrinter());
    cboxImpressoras_->setCurrentIndex(at >= 0 ? at : 0);
    edited_ = cboxImpressoras_->currentText();
    loadValues(edited_);
    connect(cboxImpressoras_, &QComboBox::currentIndexChanged, this, &TFMargens::printerChosen);
}

QPoint TFMargens::framePosition() const { return picture_->framePosition(); }

void TFMargens::showPair(const QString &page)
{
    const QDoubleSpinBox *left = fields_.value(page + QLatin1Char('E'));
    const QDoubleSpinBox *top = fields_.value(page + QLatin1Char('T'));
    if (left && top)
        picture_->setOffsets(left->value(), top->value());
}

bool TFMargens::eventFilter(QObject *watched, QEvent *event)
{
    // Entering a field shows its page's pair on the picture.
    if (event->type() == QEvent::FocusIn)
        if (auto *spin = qobject_cast<QDoubleSpinBox *>(watched))
            showPair(spin->objectName().chopped(1));
    return QDialog::eventFilter(watched, event);
}

void TFMargens::loadValues(const QString &printer)
{
    loading_ = true;
    const std::optional<MarginValues> row = printer.isEmpty() ? std::nullopt : store_.find(printer);
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it)
        it.value()->setValue(row && row->count(it.key()) ? row->at(it.key()) : 0.0);
    loading_ = false;
    changed_ = false;
}

bool TFMargens::saveValues(const QString &printer)
{
    if (printer.isEmpty())
        return false;
    MarginValues values;
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it)
        values[it.key()] = it.value()->value();
    if (!store_.save(printer, values, [] { return Ask(QStringLiteral("\rSubstituir valores das margens ?")); }))
        return false;
    changed_ = false;
    return true;
}

void TFMargens::clearAll()
{
    for (QDoubleSpinBox *f : fields_)
        f->setValue(0.0);
}

void TFMargens::negativeMargins()
{
    // The spin boxes hold each value within their range: the cover page, H and J stay at 0.
    for (QDoubleSpinBox *f : fields_)
        f->setValue(-5.0);
}

void TFMargens::printerChosen(int)
{
    if (changed_ && Ask(QStringLiteral("\rGuardar alterações das margens ?")))
        saveValues(edited_);
    edited_ = cboxImpressoras_->currentText();
    loadValues(edited_);
}

void TFMargens::reject()
{
    if (changed_ && Ask(QStringLiteral("\rGuardar alterações dos valores das margens ?")))
        saveValues(cboxImpressoras_->currentText());
    changed_ = false;
    QDialog::reject();
}

void TFMargens::showHelp()
{
    QDialog help(this);
    help.setWindowTitle(QStringLiteral("Ajuda da configuração das margens"));
    auto *layout = new QVBoxLayout(&help);
    auto *text = new QPlainTextEdit(MarginsHelpText(), &help);
    text->setObjectName(QStringLiteral("txtAjuda"));
    text->setReadOnly(true);
    // The lines are fixed: each shows whole, none wraps, and all fourteen show without scrolling.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics metrics(text->font());
    int widest = 0;
    const QStringList lines = MarginsHelpText().split(QLatin1Char('\n'));
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int frame = 2 * (text->frameWidth() + int(text->document()->documentMargin())) + 8;
    text->setMinimumSize(widest + frame, int(lines.size()) * metrics.lineSpacing() + frame);
    layout->addWidget(text);
    auto *ok = new QDialogButtonBox(QDialogButtonBox::Ok, &help);
    connect(ok, &QDialogButtonBox::accepted, &help, &QDialog::accept);
    layout->addWidget(ok);
    RunDialog(help);
}

} // namespace tav
