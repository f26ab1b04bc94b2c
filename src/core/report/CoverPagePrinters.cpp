#include "CoverPagePrinters.h"

#include "document/DocumentNames.h"
#include "document/IniFile.h"
#include "text/Helpers.h"

#include <cmath>

namespace tav::report {

namespace {

const QString Household = section::Household;
const QColor FormBlue(0, 102, 153);
const QColor FormTint(214, 232, 240);
// The disabled dependants' taxpayer numbers of quadro 8 (04, 05, 06): first box of each group and the pitch.
const double DisabledSlotX[] = {6.1, 42.6, 80.2};
constexpr double DisabledSlotPitch = 3.31;

QString Key(const PageSource &s, const QString &key) { return s.document->readString(Household, key); }
int Int(const PageSource &s, const QString &key, int def = 0) { return s.document->readInteger(Household, key, def); }
bool Flag(const PageSource &s, const QString &key) { return s.document->readBool(Household, key); }
int Dependants(const PageSource &s, const QString &key) { return s.document->readCount(Household, key, countLimit::DependantsWithoutIncome); }
bool Present(const PageSource &s, QChar letter) { return s.subjectPresent && s.subjectPresent(letter); }

TextRule KeyText(const QString &key)
{
    return [key](const PageSource &s) { return Key(s, key); };
}

TextRule NifBoxes(const QString &key)
{
    return [key](const PageSource &s) { return PadNif(Key(s, key)); };
}

// A disabled subject of row A (60% to 79%, over80 false) or B (over 80%, over80 true); armed forces when
// the disability is 2.
MarkRule DisabledMark(QChar letter, bool over80, bool armedForces)
{
    return [=](const PageSource &s) {
        const int disability = Int(s, DisabilityKey(letter));
        const bool inRow = Flag(s, Over80DisabilityKey(letter)) == over80;
        if (!armedForces && over80)
            return inRow; // over 80% is marked from its own flag
        return inRow && (armedForces ? disability == 2 : disability != 0);
    };
}

// Dependants of a row: those with a disability in it, plus the disabled dependants without income counted there.
TextRule DisabledDependantsCount(bool over80)
{
    return [over80](const PageSource &s) {
        int count = Dependants(s, over80 ? QStringLiteral("DepsSemRendDefs80") : QStringLiteral("DepsSemRendDefs"));
        for (QChar letter : {QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('E')})
            if (Flag(s, Over80DisabilityKey(letter)) == over80 && Int(s, DisabilityKey(letter)) != 0)
                ++count;
        return QString::number(count);
    };
}

void DrawFrontForm(LayoutTable &t)
{
    // Heading.
    t.caption(QRectF(0, -6, 58, 4), QStringLiteral("MINISTÉRIO DAS FINANÇAS"), 6.5, Align::Left, true);
    t.caption(QRectF(0, -2.5, 58, 3.5), QStringLiteral("DIRECÇÃO-GERAL DOS IMPOSTOS"), 6);
    t.caption(QRectF(0, 2, 58, 7), QStringLiteral("IRS"), 18, Align::Left, true, QColor(), FormBlue);
    t.caption(QRectF(17, 3, 40, 4), QStringLiteral("DECLARAÇÃO DE RENDIMENTOS"), 7, Align::Left, true);
    t.caption(QRectF(17, 7, 40, 4), QStringLiteral("MODELO 3"), 9, Align::Left, true, QColor(), FormBlue);
    t.caption(QRectF(0, 12, 58, 3), QStringLiteral("Modelo oficial 1776 - Rosto"), 5);

    auto quadro = [&t](const QString &number, const QString &title, const QRectF &r) {
        t.frame(r, 0.35);
        t.band(QRectF(r.left(), r.top(), 5, 3.6), number, 7);
        t.caption(QRectF(r.left() + 5.5, r.top(), r.width() - 6, 3.6), title, 6.5, Align::Left, true, FormTint);
    };
    quadro(QStringLiteral("1"), QStringLiteral("SERVIÇO DE FINANÇAS DA ÁREA DO DOMICÍLIO FISCAL"), QRectF(60, 1, 93, 16.5));
    t.caption(QRectF(112, 12, 16, 4), QStringLiteral("CÓDIGO"), 6, Align::Right);
    quadro(QStringLiteral("2"), QStringLiteral("ANO DOS RENDIMENTOS"), QRectF(155, 1, 38, 16.5));

    quadro(QStringLiteral("3"), QStringLiteral("IDENTIFICAÇÃO DO(S) SUJEITO(S) PASSIVO(S)"), QRectF(0, 19.5, 193, 33.5));
    t.caption(QRectF(2, 23.3, 60, 3), QStringLiteral("NOME DO SUJEITO PASSIVO A"), 5.5);
    t.caption(QRectF(14, 26, 6, 4), QStringLiteral("01"), 6, Align::Left, true);
    t.caption(QRectF(145, 24, 40, 3), QStringLiteral("NÚMERO FISCAL DE CONTRIBUINTE"), 5.5);
    t.caption(QRectF(2, 33, 60, 3), QStringLiteral("NOME DO SUJEITO PASSIVO B"), 5.5);
    t.caption(QRectF(14, 37, 6, 4), QStringLiteral("02"), 6, Align::Left, true);
    t.caption(QRectF(2, 47.5, 140, 4), QStringLiteral("NÚMERO DE DEPENDENTES QUE INTEGRAM O AGREGADO FAMILIAR"), 6, Align::Right);
    t.rule(0, 33, 193, 33, 0.15);
    t.rule(0, 44, 193, 44, 0.15);

    quadro(QStringLiteral("4"), QStringLiteral("TIPO DE DECLARAÇÃO"), QRectF(0, 53.5, 193, 10));
    t.caption(QRectF(30, 58, 40, 4), QStringLiteral("1.ª Declaração do ano"), 6, Align::Right);
    t.caption(QRectF(100, 58, 43, 4), QStringLiteral("Declaração de substituição"), 6, Align::Right);

    quadro(QStringLiteral("5"), QStringLiteral("DOMICÍLIO FISCAL"), QRectF(0, 64, 193, 17));
    t.caption(QRectF(2, 69.5, 24, 4), QStringLiteral("Rua/Av./Lugar"), 5.5);
    t.caption(QRectF(147, 69.5, 14, 4), QStringLiteral("N.º/Andar"), 5.5);
    t.caption(QRectF(2, 75.9, 12, 4), QStringLiteral("Localidade"), 5);
    t.caption(QRectF(53, 75.9, 17, 4), QStringLiteral("Cód. Postal"), 5.5);
    t.caption(QRectF(84.2, 75.9, 3, 4), QStringLiteral("-"), 7, Align::Center);
    t.caption(QRectF(146, 75.9, 13, 4), QStringLiteral("Telefone"), 5.5);

    quadro(QStringLiteral("6"), QStringLiteral("RESIDÊNCIA FISCAL"), QRectF(0, 82, 193, 22));
    const char *places[] = {"Continente", "Açores", "Madeira", "Estrangeiro"};
    const double placeX[] = {24.0, 82.0, 139.0, 179.0};
    for (int i = 0; i < 4; ++i)
        t.caption(QRectF(placeX[i] - 30, 87.5, 29, 4), QString::number(i + 1) + QStringLiteral(" ") + QString::fromUtf8(places[i]), 6,
                  Align::Right);
    t.caption(QRectF(2, 94, 130, 3), QStringLiteral("NÃO RESIDENTE - REPRESENTANTE (nome)"), 5.5);
    t.caption(QRectF(134, 99, 8, 4), QStringLiteral("5"), 6, Align::Center, true);

    quadro(QStringLiteral("7"), QStringLiteral("ESTADO CIVIL DOS SUJEITOS PASSIVOS"), QRectF(0, 104.5, 193, 10.5));
    const char *states[] = {"1 Casado", "2 Solteiro, viúvo, divorciado ou separado judicialmente", "3 Separado de facto",
                            "4 Unido de facto"};
    const double stateX[] = {18.5, 95.5, 140.0, 178.5};
    const double stateW[] = {16, 72, 30, 25};
    for (int i = 0; i < 4; ++i)
        t.caption(QRectF(stateX[i] - stateW[i] - 1, 110, stateW[i], 4), QString::fromUtf8(states[i]), 5, Align::Right);

    quadro(QStringLiteral("8"), QStringLiteral("ELEMENTOS PESSOAIS E FAMILIARES"), QRectF(0, 115.5, 114, 110));
    // Rows A (60% to 79%) and B (80% or more) of disabled persons share their captions.
    const struct {
        const char *title;
        double top;
        double y;
        double slotsCaptionY;
        double armedY;
    } disabledRows[] = {{"A  DEFICIENTES COM GRAU DE INCAPACIDADE DE 60% A 79%", 120, 125.1, 131, 142.1},
                        {"B  DEFICIENTES COM GRAU DE INCAPACIDADE IGUAL OU SUPERIOR A 80%", 147.8, 152.1, 158, 168.8}};
    for (const auto &r : disabledRows) {
        t.caption(QRectF(1, r.top, 110, 3), QString::fromUtf8(r.title), 5.5, Align::Left, true);
        t.caption(QRectF(1, r.y, 24, 4), QStringLiteral("Sujeito passivo A  1"), 5, Align::Right);
        t.caption(QRectF(35, r.y, 24, 4), QStringLiteral("Sujeito passivo B  2"), 5, Align::Right);
        t.caption(QRectF(67, r.y, 31, 4), QStringLiteral("N.º de dependentes  3"), 5, Align::Right);
        t.caption(QRectF(1, r.slotsCaptionY - 1.2, 110, 2.6), QStringLiteral("NIF dos dependentes deficientes"), 5);
        // Each box number stands over its group of nine boxes.
        for (int k = 0; k < 3; ++k)
            t.caption(QRectF(DisabledSlotX[k], r.slotsCaptionY + 1.6, 9 * DisabledSlotPitch, 2.8), QStringLiteral("0%1").arg(k + 4), 5,
                      Align::Center, true);
        t.caption(QRectF(20, r.armedY, 49, 4), QStringLiteral("Deficientes das Forças Armadas   A  7"), 5, Align::Right);
        t.caption(QRectF(80, r.armedY, 22, 4), QStringLiteral("B  8"), 5, Align::Right);
    }
    t.rule(0, 147.5, 114, 147.5, 0.15);
    t.rule(0, 174, 114, 174, 0.15);
    t.caption(QRectF(1, 174.3, 110, 3), QStringLiteral("C  FALECIMENTO DE UM DOS CÔNJUGES NO ANO"), 5.5, Align::Left, true);
    t.caption(QRectF(60, 178.1, 17, 4), QStringLiteral("Sim  1"), 5.5, Align::Right);
    t.caption(QRectF(84, 178.1, 17, 4), QStringLiteral("Não  2"), 5.5, Align::Right);
    t.rule(0, 184, 114, 184, 0.15);
    t.caption(QRectF(1, 184.3, 110, 3), QStringLiteral("D  ASCENDENTES QUE VIVEM EM COMUNHÃO DE HABITAÇÃO (NIF)"), 5.5, Align::Left, true);
    t.caption(QRectF(4, 193, 6, 4), QStringLiteral("01"), 5.5);
    t.caption(QRectF(59.5, 192.9, 6, 4), QStringLiteral("02"), 5.5);
    t.caption(QRectF(4, 199, 6, 4), QStringLiteral("03"), 5.5);
    t.caption(QRectF(59.5, 199, 6, 4), QStringLiteral("04"), 5.5);
    t.rule(0, 206, 114, 206, 0.15);
    t.caption(QRectF(1, 206.3, 110, 3), QStringLiteral("E  NÚMERO DE IDENTIFICAÇÃO BANCÁRIA (NIB) PARA REEMBOLSO"), 5.5, Align::Left, true);
    t.caption(QRectF(1, 222, 110, 3), QStringLiteral("Preencha com X os campos se não pretender o reembolso por transferência bancária"), 4.5);

    quadro(QStringLiteral("9"), QStringLiteral("ANEXOS"), QRectF(116, 115.5, 77, 56.5));
    const char *annexes[] = {"Anexo B", "Anexo C", "Anexo D", "Anexo E", "Anexo F", "Anexo G", "Anexo G1", "Anexo H", "Anexo I", "Anexo J",
                             "Outros"};
    const double annexY[] = {120.0, 124.5, 129.0, 134.0, 139.0, 143.5, 148.0, 153.0, 157.5, 162.0, 167.0};
    for (int i = 0; i < 11; ++i)
        t.caption(QRectF(140, annexY[i], 38, 4), QString::number(i + 1) + QStringLiteral("  ") + QString::fromUtf8(annexes[i]), 6, Align::Left);

    quadro(QStringLiteral("10"), QStringLiteral("RESERVADO AOS SERVIÇOS"), QRectF(116, 173.5, 77, 52));

    quadro(QStringLiteral("11"), QStringLiteral("DATA E ASSINATURA"), QRectF(-3, 228, 196, 38));
    t.caption(QRectF(0, 232.5, 30, 3), QStringLiteral("Ano        Mês     Dia"), 5);
    t.caption(QRectF(32, 232.5, 60, 3), QStringLiteral("Assinatura do(s) sujeito(s) passivo(s)"), 5.5);
    t.rule(32, 244, 190, 244, 0.15);
    t.caption(QRectF(0, 253, 66, 3), QStringLiteral("NIF DO REPRESENTANTE LEGAL OU GESTOR DE NEGÓCIOS"), 5);
}

LayoutTable BuildFront()
{
    LayoutTable t(QStringLiteral("Visualizar impressão MOD.3 - Frente"), QPointF(9.5, 9.0));
    DrawFrontForm(t);

    t.text(QStringLiteral("RepFin"), 65.1, 6.9, 85, [](const PageSource &s) {
        return Key(s, QStringLiteral("ConcRepFin")) + QStringLiteral(" - ") + Key(s, QStringLiteral("BFiscRepFin"));
    }).source = QStringLiteral("ConcRepFin, BFiscRepFin");
    t.digits(QStringLiteral("CodRepFin"), 129.0, 12.0, 4.8, 4, [](const PageSource &s) {
        return PadLeft(Key(s, QStringLiteral("CodRepFin")), 4, QLatin1Char(' '));
    });
    t.digits(QStringLiteral("Ano"), 161.5, 9.0, 4.73, 4, [](const PageSource &s) {
        return PadLeft(Key(s, QStringLiteral("Ano")).isEmpty() ? s.declarationYear : Key(s, QStringLiteral("Ano")), 4, QLatin1Char(' '));
    });
    t.text(QStringLiteral("Nome_SujA"), 20.1, 25.9, 118, KeyText(QStringLiteral("Nome_SujA")));
    t.digits(QStringLiteral("NFC_A"), 145.0, 28.0, 4.43, 9, NifBoxes(QStringLiteral("NFC_A")));
    t.text(QStringLiteral("Nome_B"), 20.0, 37.0, 118, KeyText(QStringLiteral("Nome_B")));
    t.digits(QStringLiteral("NFC_B"), 145.0, 39.0, 4.43, 9, [](const PageSource &s) {
        return Key(s, QStringLiteral("Nome_B")).isEmpty() ? QString() : PadNif(Key(s, QStringLiteral("NFC_B")));
    });
    t.digits(QStringLiteral("NumDependentes"), 145.0, 47.5, 4.23, 2, [](const PageSource &s) {
        int count = Dependants(s, QStringLiteral("DepsSemRendNaoDefs")) + Dependants(s, QStringLiteral("DepsSemRendDefs"))
                    + Dependants(s, QStringLiteral("DepsSemRendDefs80"));
        for (QChar letter : {QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('E')})
            count += Present(s, letter) ? 1 : 0;
        return PadLeft(QString::number(count), 2, QLatin1Char('0'));
    }).source = QStringLiteral("DepsSemRendNaoDefs, DepsSemRendDefs, DepsSemRendDefs80, dependants present");

    t.mark(QStringLiteral("DecSubst1"), 72.0, 58.0, [](const PageSource &s) { return !Flag(s, QStringLiteral("DecSubst")); });
    t.mark(QStringLiteral("DecSubst2"), 145.0, 58.0, [](const PageSource &s) { return Flag(s, QStringLiteral("DecSubst")); });

    t.text(QStringLiteral("Rua"), 27.0, 69.5, 118, KeyText(QStringLiteral("Rua")));
    t.text(QStringLiteral("N_Andar"), 162.0, 69.5, 24, KeyText(QStringLiteral("N_Andar")));
    t.text(QStringLiteral("Localidade"), 15.0, 75.9, 37, KeyText(QStringLiteral("Localidade")));
    t.digits(QStringLiteral("CPostal1"), 71.3, 75.9, 3.13, 4, [](const PageSource &s) {
        return PadRight(Key(s, QStringLiteral("CPostal")), 7, QLatin1Char(' ')).left(4);
    }, 8);
    t.digits(QStringLiteral("CPostal2"), 88.0, 75.9, 3.23, 3, [](const PageSource &s) {
        return PadRight(Key(s, QStringLiteral("CPostal")), 7, QLatin1Char(' ')).mid(4, 3);
    }, 8);
    t.text(QStringLiteral("CPLocal"), 100.0, 75.9, 45, KeyText(QStringLiteral("CPLocal")));
    t.text(QStringLiteral("Telefone"), 159.0, 75.9, 27, KeyText(QStringLiteral("Telefone")));

    const double domicileX[] = {24.0, 82.0, 139.0, 179.0};
    for (int i = 0; i < 4; ++i)
        t.mark(QStringLiteral("DomFiscal%1").arg(i + 1), domicileX[i], 87.5, [i](const PageSource &s) {
            return Int(s, QStringLiteral("DomFiscal"), s.defaultDomicile) == i;
        });
    t.text(QStringLiteral("Nome_RepEstr"), 13.0, 99.0, 118, KeyText(QStringLiteral("Nome_RepEstr")));
    t.digits(QStringLiteral("NFC_RepEstr"), 142.5, 99.0, 4.45, 9, NifBoxes(QStringLiteral("NFC_RepEstr")));

    const double civilX[] = {18.5, 95.5, 140.0, 178.5};
    for (int i = 0; i < 4; ++i)
        t.mark(QStringLiteral("EstCivil%1").arg(i + 1), civilX[i], 110.0, [i](const PageSource &s) {
            return Int(s, QStringLiteral("EstCivil"), 1) == i;
        });

    // Quadro 8, rows A (60% to 79%) and B (over 80%).
    struct Row {
        QString name;
        bool over80;
        double y, slotsY, armedY, markAX;
    } rows[] = {{QStringLiteral("8A"), false, 125.1, 136.0, 142.1, 26.0}, {QStringLiteral("8B"), true, 152.1, 163.0, 168.8, 25.9}};
    for (const Row &r : rows) {
        t.mark(r.name + QStringLiteral("_1"), r.markAX, r.y, DisabledMark(QLatin1Char('A'), r.over80, false));
        t.mark(r.name + QStringLiteral("_2"), 59.5, r.y, DisabledMark(QLatin1Char('B'), r.over80, false));
        t.text(r.name + QStringLiteral("_3"), 103.5, r.y, 6, DisabledDependantsCount(r.over80), Align::Right).source =
            QStringLiteral("Def80x, Deficiente_x, DepsSemRendDefs/DepsSemRendDefs80");
        for (int k = 0; k < 3; ++k)
            t.digits(r.name + QStringLiteral("_0%1").arg(k + 4), DisabledSlotX[k], r.slotsY, DisabledSlotPitch, 9, [k, over80 = r.over80](const PageSource &s) {
                const DisabledDependantSlots disabledSlots = ComputeDisabledDependantSlots(*s.document);
                return (over80 ? disabledSlots.rowB : disabledSlots.rowA)[size_t(k)];
            }, 8);
        t.mark(r.name + QStringLiteral("_7"), r.over80 ? 70.1 : 70.0, r.armedY, DisabledMark(QLatin1Char('A'), r.over80, true));
        t.mark(r.name + QStringLiteral("_8"), 103.5, r.armedY, DisabledMark(QLatin1Char('B'), r.over80, true));
    }
    t.mark(QStringLiteral("Obito1"), 78.0, 178.1, [](const PageSource &s) { return Flag(s, QStringLiteral("Obito")); });
    t.mark(QStringLiteral("Obito2"), 102.1, 178.1, [](const PageSource &s) { return !Flag(s, QStringLiteral("Obito")); });

    const QPointF ascendants[] = {{10.1, 193.0}, {65.6, 192.9}, {10.1, 199.0}, {65.6, 199.0}};
    for (int n = 1; n <= 4; ++n)
        t.digits(QStringLiteral("AscNFC%1").arg(n), ascendants[n - 1].x(), ascendants[n - 1].y(), 4.43, 9,
                 NifBoxes(QStringLiteral("AscNFC%1").arg(n)));
    t.digits(QStringLiteral("NIB"), 10.1, 217.0, 4.55, 21, [](const PageSource &s) { return NibBoxesText(Key(s, QStringLiteral("NIB"))); });

    const char *annexKeys[] = {"AnxB", "AnxC", "AnxD", "AnxE", "AnxF", "AnxG", "AnxG1", "AnxH", "AnxI", "AnxJ", "Outros"};
    const double annexY[] = {120.0, 124.5, 129.0, 134.0, 139.0, 143.5, 148.0, 153.0, 157.5, 162.0, 167.0};
    for (int i = 0; i < 11; ++i) {
        LayoutRow &row = t.text(QString::fromLatin1(annexKeys[i]), 180.0, annexY[i], 6.35, [i](const PageSource &s) {
            const int count = s.annexCounts[size_t(i)];
            return count == 0 ? QString() : QString::number(count);
        }, Align::Right);
        row.outline = true;
        row.source = QStringLiteral("annex quantities");
    }
    t.date(QStringLiteral("Data"), 236.0, {0.0, 12.0, 19.0}, {9, 5, 5}, [](const PageSource &s) -> std::optional<QDate> {
        if (s.job.noDates)
            return std::nullopt;
        return s.today;
    }).source = QStringLiteral("system date");
    t.digits(QStringLiteral("NFC_Rep"), 68.0, 258.0, 4.43, 9, NifBoxes(QStringLiteral("NFC_Rep")));
    return t;
}

// --- Back page ---------------------------------------------------------------------------------------------

const QChar Subjects[] = {QLatin1Char('A'), QLatin1Char('B'), QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('E')};

double Amount(const PageSource &s, const QString &section, const QString &key) { return s.document->readAmount(section, key); }

// The section and key of fields 201 to 215 for subject letter.
std::pair<QString, QString> WorkIncomeKey(int field, QChar letter)
{
    const QString suffix = QStringLiteral("_") + letter;
    const QString deductions = QStringLiteral("Ded_Esp_") + letter;
    switch (field) {
    case 201: case 202: case 203:
        return {QStringLiteral("A") + letter, QString::number(field) + suffix};
    case 206:
        return {deductions, QStringLiteral("QSIND") + suffix};
    case 211: case 212: case 213:
        return {QStringLiteral("H") + letter, QString::number(field) + suffix};
    case 215:
        return {deductions, QStringLiteral("QSINDH") + suffix};
    default:
        return {deductions, QString::number(field) + suffix};
    }
}

void DrawBackForm(LayoutTable &t)
{
    t.caption(QRectF(0, -8, 60, 4), QStringLiteral("MODELO 3 - VERSO"), 8, Align::Left, true, QColor(), FormBlue);
    t.caption(QRectF(60, 8.5, 40, 4), QStringLiteral("NIF dos dependentes"), 6, Align::Right);
    auto quadro = [&t](const QString &number, const QString &title, const QRectF &r) {
        t.frame(r, 0.35);
        t.band(QRectF(r.left(), r.top(), 6, 3.6), number, 7);
        t.caption(QRectF(r.left() + 6.5, r.top(), r.width() - 7, 3.6), title, 6.5, Align::Left, true, FormTint);
    };
    quadro(QStringLiteral("12"), QStringLiteral("RENDIMENTOS DO TRABALHO DEPENDENTE (CATEGORIA A) E PENSÕES (CATEGORIA H)"),
           QRectF(0, 2, 194, 115));
    const char *heads[] = {"SUJEITO PASSIVO A", "SUJEITO PASSIVO B", "DEPENDENTE 1", "DEPENDENTE 2", "DEPENDENTE 3"};
    const double colX[] = {50.0, 79.0, 107.0, 136.0, 165.0};
    for (int c = 0; c < 5; ++c) {
        t.caption(QRectF(colX[c], 12.5, 28, 3), QString::fromUtf8(heads[c]), 5, Align::Center, true);
        t.rule(colX[c] - 0.5, 12, colX[c] - 0.5, 117, 0.15);
    }
    const int fields[] = {201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216};
    const double rowsY[] = {16.9, 23.0, 28.0, 34.1, 40.0, 46.0, 51.1, 56.9, 63.0, 68.0, 79.1, 86.0, 92.9, 99.0, 105.0, 111.9};
    for (int i = 0; i < 16; ++i)
        t.caption(QRectF(3, rowsY[i], 40, 4), QString::number(fields[i]), 6, Align::Right, true);
    t.caption(QRectF(3, 16.9, 30, 4), QStringLiteral("Rendimentos"), 5.5);
    t.caption(QRectF(3, 34.1, 30, 4), QStringLiteral("Deduções específicas"), 5.5);
    t.caption(QRectF(3, 74.0, 40, 4), QStringLiteral("PENSÕES"), 5.5, Align::Left, true);
    t.caption(QRectF(3, 79.1, 30, 4), QStringLiteral("Rendimentos"), 5.5);
    t.caption(QRectF(3, 111.9, 30, 4), QStringLiteral("TOTAL"), 6, Align::Left, true);
    t.rule(0, 73.5, 194, 73.5, 0.15);
    t.rule(0, 110.5, 194, 110.5, 0.15);

    quadro(QStringLiteral("13"), QStringLiteral("RENDIMENTOS DE ANOS ANTERIORES"), QRectF(0, 124, 194, 30));
    const double earlierX[] = {18.3, 51.3, 84.4, 118.3, 152.4};
    const char *letters[] = {"A", "B", "C", "D", "E"};
    for (int c = 0; c < 5; ++c)
        t.caption(QRectF(earlierX[c], 130, 28, 3), QString::fromLatin1(letters[c]) + QStringLiteral("   Valor / N.º anos"), 5, Align::Left, true);
    t.caption(QRectF(1, 135.5, 16, 4), QStringLiteral("Cat. A"), 6, Align::Left, true);
    t.caption(QRectF(1, 147.1, 16, 4), QStringLiteral("Cat. H"), 6, Align::Left, true);

    quadro(QStringLiteral("14"), QStringLiteral("RENDIMENTOS DO CÔNJUGE FALECIDO"), QRectF(0, 158, 194, 27));
    t.caption(QRectF(46, 163.5, 45, 3), QStringLiteral("NIF do cônjuge falecido"), 5);
    t.caption(QRectF(98.7, 163.5, 30, 3), QStringLiteral("Rendimento bruto"), 5);
    t.caption(QRectF(134.9, 163.5, 40, 3), QStringLiteral("Contribuições obrigatórias"), 5);
    t.caption(QRectF(1, 168.5, 40, 4), QStringLiteral("Cat. A"), 6, Align::Left, true);
    t.caption(QRectF(1, 179.0, 40, 4), QStringLiteral("Cat. H"), 6, Align::Left, true);

    quadro(QStringLiteral("15"), QStringLiteral("ABATIMENTOS E DEDUÇÕES À COLECTA"), QRectF(0, 187.5, 194, 85));
    const double abatementY[] = {192.6, 198.4, 204.0, 210.1, 215.1, 222.0, 228.1, 233.6, 238.9, 245.0, 250.0, 256.1, 261.9};
    for (int i = 0; i < 13; ++i)
        t.caption(QRectF(150, abatementY[i], 13, 4), QString::number(229 + i), 6, Align::Right, true);
    t.caption(QRectF(40, 267.2, 54, 4), QStringLiteral("N.º de dependentes com despesas de educação"), 5, Align::Right);
}

LayoutTable BuildBack()
{
    LayoutTable t(QStringLiteral("Visualizar impressão MOD.3 - Verso"), QPointF(5.0, 14.0));
    DrawBackForm(t);

    const double headerX[] = {103.7, 131.2, 159.8};
    for (int d = 0; d < 3; ++d) {
        const QChar letter = Subjects[d + 2];
        LayoutRow &row = t.digits(QStringLiteral("NFC_") + letter, headerX[d], 8.5, 3.1, 9, [letter](const PageSource &s) {
            return Present(s, letter) ? PadNif(Key(s, NifKey(letter))) : Repeat(9, QLatin1Char(' '));
        }, 8);
        row.align = Align::Center;
    }

    const int fields[] = {201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216};
    const double rowsY[] = {16.9, 23.0, 28.0, 34.1, 40.0, 46.0, 51.1, 56.9, 63.0, 68.0, 79.1, 86.0, 92.9, 99.0, 105.0, 111.9};
    const double columns[5][3] = {{54.2, 61.9, 70.9}, {80.7, 88.9, 97.6}, {108.7, 116.9, 127.0}, {137.3, 146.0, 156.1}, {166.2, 174.0, 183.9}};
    for (int c = 0; c < 5; ++c) {
        const QChar letter = Subjects[c];
        for (int i = 0; i < 16; ++i) {
            const int field = fields[i];
            AmountRule rule;
            if (field == 216) {
                rule = [letter](const PageSource &s) -> std::optional<double> {
                    if (!Present(s, letter))
                        return std::nullopt;
                    const QString deductions = QStringLiteral("Ded_Esp_") + letter;
                    const QString suffix = QStringLiteral("_") + letter;
                    return Amount(s, QStringLiteral("AA"), QStringLiteral("Suj") + letter + QStringLiteral("_Total"))
                           - Amount(s, deductions, QStringLiteral("206") + suffix) - Amount(s, deductions, QStringLiteral("215") + suffix)
                           + Amount(s, deductions, QStringLiteral("QSIND") + suffix) + Amount(s, deductions, QStringLiteral("QSINDH") + suffix);
                };
            } else {
                const auto [section, key] = WorkIncomeKey(field, letter);
                rule = [letter, section = section, key = key](const PageSource &s) -> std::optional<double> {
                    if (!Present(s, letter))
                        return std::nullopt;
                    return Amount(s, section, key);
                };
            }
            LayoutRow &row = t.amount(QStringLiteral("%1_%2").arg(field).arg(letter), columns[c][0], columns[c][1], columns[c][2],
                                      rowsY[i], rule, columns[c][2] - columns[c][1]);
            row.source = field == 216 ? QStringLiteral("AA/Suj%1_Total, Ded_Esp_%1").arg(letter)
                                      : WorkIncomeKey(field, letter).first + QLatin1Char('/') + WorkIncomeKey(field, letter).second;
        }
    }

    // Quadro 13: income of earlier years, categories A and H.
    const QString earlier = section::PreviousYears;
    const double earlierX[] = {18.3, 51.3, 84.4, 118.3, 152.4};
    const double yearsX[] = {38.4, 71.4, 104.5, 138.4, 172.5};
    for (const auto &[category, y] : {std::pair<QChar, double>{QLatin1Char('A'), 135.5}, {QLatin1Char('H'), 147.1}}) {
        for (int c = 0; c < 5; ++c) {
            const QChar letter = Subjects[c];
            const QString valueKey = QString(category) + letter + QStringLiteral("Val");
            const QString yearsKey = QString(category) + letter + QStringLiteral("Anos");
            t.amount(valueKey, earlierX[c], earlierX[c] + 7.1, earlierX[c] + 15.6, y, [letter, valueKey, earlier](const PageSource &s)
                     -> std::optional<double> {
                if (!Present(s, letter))
                    return std::nullopt;
                return Amount(s, earlier, valueKey);
            }, 8.5).source = earlier + QLatin1Char('/') + valueKey;
            t.text(yearsKey, yearsX[c], y, 8, [letter, yearsKey, earlier](const PageSource &s) {
                return Present(s, letter) ? s.document->readString(earlier, yearsKey) : QString();
            }, Align::Center).outline = true;
        }
    }

    // Quadro 14: the deceased spouse's income.
    const QString q14 = section::Quadro14;
    for (const auto &[category, y] : {std::pair<QChar, double>{QLatin1Char('A'), 168.5}, {QLatin1Char('H'), 179.0}}) {
        const QString subjectKey = QString(category) + QStringLiteral("Suj");
        t.digits(subjectKey, 46.0, y, 4.5, 9, [subjectKey, q14](const PageSource &s) {
            const QString subject = s.document->readString(q14, subjectKey);
            if (subject == QLatin1String("A") || subject == QLatin1String("B"))
                return PadNif(Key(s, NifKey(subject[0])));
            return Repeat(9, QLatin1Char(' '));
        });
        auto spouseAmount = [subjectKey, q14](const QString &key) -> AmountRule {
            return [subjectKey, q14, key](const PageSource &s) -> std::optional<double> {
                if (s.document->readString(q14, subjectKey).isEmpty())
                    return std::nullopt;
                return Amount(s, q14, key);
            };
        };
        const QString rend = QString(category) + QStringLiteral("Rend");
        const QString cont = QString(category) + QStringLiteral("Cont");
        t.amount(rend, 98.7, 106.9, 116.9, y, spouseAmount(rend), 10).source = q14 + QLatin1Char('/') + rend;
        t.amount(cont, 134.9, 143.1, 153.2, y, spouseAmount(cont), 10).source = q14 + QLatin1Char('/') + cont;
    }

    // Quadro 15: abatements and deductions from the tax, whatever subjects exist.
    const QString abatements = section::Abatements;
    const double abatementY[] = {192.6, 198.4, 204.0, 210.1, 215.1, 222.0, 228.1, 233.6, 238.9, 245.0, 250.0, 256.1, 261.9};
    for (int i = 0; i < 13; ++i) {
        const QString key = QString::number(229 + i);
        t.amount(key, 164.3, 172.0, 182.6, abatementY[i], [abatements, key](const PageSource &s) -> std::optional<double> {
            return Amount(s, abatements, key);
        }, 10.6).source = abatements + QLatin1Char('/') + key;
    }
    LayoutRow &education = t.text(QStringLiteral("NumDepsEdu"), 95.5, 267.2, 6, [abatements](const PageSource &s) {
        const int count = s.document->readCount(abatements, QStringLiteral("NumDepsEdu"), countLimit::DependantsWithEducation);
        if (count != 0)
            return QString::number(count);
        const double field232 = std::round(s.document->readFloat(abatements, QStringLiteral("232")) * 1000) / 1000;
        return field232 != 0 ? QStringLiteral("0") : QString();
    }, Align::Right, 8);
    education.outline = true;
    education.source = abatements + QStringLiteral("/NumDepsEdu, 232");
    return t;
}

} // namespace

DisabledDependantSlots ComputeDisabledDependantSlots(const IniFile &document)
{
    DisabledDependantSlots disabledSlots;
    disabledSlots.rowA.fill(Repeat(9, QLatin1Char(' ')));
    disabledSlots.rowB.fill(Repeat(9, QLatin1Char(' ')));
    int counter = 1;
    for (QChar letter : {QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('E')}) {
        if (document.readInteger(Household, DisabilityKey(letter)) == 0)
            continue;
        const QString nif = PadNif(document.readString(Household, NifKey(letter)));
        auto &row = document.readBool(Household, Over80DisabilityKey(letter)) ? disabledSlots.rowB : disabledSlots.rowA;
        row[size_t(counter - 1)] = nif;
        ++counter;
    }
    return disabledSlots;
}

QString NibBoxesText(const QString &nib)
{
    if (nib.size() >= 21)
        return nib.left(21);
    if (nib == QLatin1String(".") || nib == QLatin1String("?"))
        return Repeat(21, QLatin1Char(' '));
    return Repeat(21, QLatin1Char('X'));
}

const LayoutTable &CoverFrontLayout()
{
    static const LayoutTable table = BuildFront();
    return table;
}

const LayoutTable &CoverBackLayout()
{
    static const LayoutTable table = BuildBack();
    return table;
}

} // namespace tav::report
