#include "DataDeletion.h"

#include "DocumentNames.h"
#include "IniFile.h"

namespace tav {

namespace {

const QString SharesFlag = QStringLiteral("Accoes");
const QString SharesDataFlag = QStringLiteral("AnexoG1");

// The five boxes of one row: one per subject, erasing the section prefix + subject + suffix.
void AddSubjectRow(QVector<DeletionBox> &boxes, const QString &group, const QString &row, const QString &prefix,
                   const QString &suffix = QString())
{
    static const char *const captions[] = {"Sujeito A", "Sujeito B", "Dep. 1", "Dep. 2", "Dep. 3"};
    for (int i = 0; i < 5; ++i) {
        const QString section = prefix + QChar(QLatin1Char(char('A' + i))) + suffix;
        QString name = QStringLiteral("chk") + section;
        name.remove(QLatin1Char('-'));
        boxes.push_back({group, row, QString::fromLatin1(captions[i]), name, section, DeletionRule::Section});
    }
}

QVector<DeletionBox> MakeBoxes()
{
    QVector<DeletionBox> boxes;
    const QString all = QStringLiteral(" Dados Relativos a TODOS os Sujeitos Passivos");
    boxes.push_back({all, {}, QStringLiteral("Abatimentos, Donativos e Deduções"), QStringLiteral("chkAbatimentos"),
                     section::Abatements, DeletionRule::Abatements});
    boxes.push_back({all, {}, QStringLiteral("Rendimentos das Categorias A e H"), QStringLiteral("chkCatAH"),
                     QStringLiteral("AA"), DeletionRule::CategoriesAH});
    boxes.push_back({all, {}, QStringLiteral("Rendimentos Capitais - Anexo E"), QStringLiteral("chkCapitais"),
                     section::CapitalIncome, DeletionRule::Section});
    boxes.push_back({all, {}, QStringLiteral("Rendimentos Prediais - Anexo F"), QStringLiteral("chkPrediais"),
                     section::PropertyIncome, DeletionRule::PropertyIncome});
    boxes.push_back({all, {}, QStringLiteral("Mais-Valias - Acções - Anexo G1"), QStringLiteral("chkAccoes"),
                     section::Shares, DeletionRule::SharesList});
    boxes.push_back({all, {}, QStringLiteral("Mais-Valias - Anexo G"), QStringLiteral("chkAnexoG"), section::AnnexG,
                     DeletionRule::AnnexG});
    boxes.push_back({all, {}, QStringLiteral("Benefícios Fiscais - Anexo H"), QStringLiteral("chkAnexoH"),
                     section::AnnexH, DeletionRule::AnnexH});

    const QString farming = QStringLiteral(" Agrícolas, silvícolas, pecuários  ");
    const QString trade = QStringLiteral(" Prof., comerciais, industriais ");
    const QString simplified = QStringLiteral("Categoria B - Regime Simplificado / Acto Isolado");
    AddSubjectRow(boxes, simplified, farming, QStringLiteral("B1"));
    AddSubjectRow(boxes, simplified, trade, QStringLiteral("B2"));
    const QString organised = QStringLiteral("Categoria B - Com Contabilidade Organizada");
    AddSubjectRow(boxes, organised, farming, QStringLiteral("B1"), QStringLiteral("-Org"));
    AddSubjectRow(boxes, organised, trade, QStringLiteral("B2"), QStringLiteral("-Org"));
    const QString transparency = QStringLiteral("Anexo D - Transparência Fiscal / Hreança Indivisa");
    AddSubjectRow(boxes, transparency, farming, QStringLiteral("D1"));
    AddSubjectRow(boxes, transparency, trade, QStringLiteral("D2"));
    AddSubjectRow(boxes, QStringLiteral(" Anexo J "), QString(), QStringLiteral("J"));
    return boxes;
}

void EraseIfPresent(IniFile &document, const QString &section)
{
    if (document.sectionExists(section))
        document.eraseSection(section);
}

} // namespace

const QVector<DeletionBox> &DeletionBoxes()
{
    static const QVector<DeletionBox> boxes = MakeBoxes();
    return boxes;
}

bool ValueHoldsData(const QString &key, const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return false;
    double number = 0;
    if (!ParseFloat(text, &number))
        return true; // a text
    // An Annex J row without a nature stores -5 there.
    if (number == -5 && key.endsWith(QLatin1String("_Nat"), Qt::CaseInsensitive))
        return false;
    return number != 0; // an amount, a date or a flag
}

bool DeletionAvailable(const IniFile &document, const DeletionBox &box)
{
    // A section that only holds zeros, empty texts and cleared flags (as the calculation and an entry form
    // opened and closed unchanged leave behind) has nothing to erase.
    const QStringList keys = document.readSection(box.testSection);
    for (const QString &key : keys) {
        // The G1 flags stay in "Anexo-G" when Annex G is erased: alone they are no Annex G data to offer.
        if (box.rule == DeletionRule::AnnexG
            && (key.compare(SharesFlag, Qt::CaseInsensitive) == 0 || key.compare(SharesDataFlag, Qt::CaseInsensitive) == 0))
            continue;
        if (ValueHoldsData(key, document.readString(box.testSection, key)))
            return true;
    }
    return false;
}

bool EraseCheckedData(IniFile &document, const QVector<bool> &checked)
{
    const QVector<DeletionBox> &boxes = DeletionBoxes();
    bool emptyPropertyList = false;
    for (int i = 0; i < boxes.size() && i < checked.size(); ++i) {
        if (!checked[i])
            continue;
        const DeletionBox &box = boxes[i];
        switch (box.rule) {
        case DeletionRule::Section:
            document.eraseSection(box.testSection);
            break;
        case DeletionRule::Abatements:
            document.eraseSection(box.testSection);
            // The cover page's deductions button would otherwise stay pressed over erased data.
            document.writeBool(section::Household, QStringLiteral("DadosAbatDed"), false);
            break;
        case DeletionRule::CategoriesAH:
            for (const QChar x : QStringLiteral("ABCDE")) {
                EraseIfPresent(document, QStringLiteral("A") + x);
                EraseIfPresent(document, QStringLiteral("H") + x);
                EraseIfPresent(document, QStringLiteral("Ded_Esp_") + x);
            }
            document.writeBool(section::Household, QStringLiteral("DadosCatAH"), false);
            break;
        case DeletionRule::PropertyIncome:
            document.eraseSection(box.testSection);
            emptyPropertyList = true;
            break;
        case DeletionRule::SharesList:
            document.eraseSection(box.testSection);
            document.writeBool(section::AnnexG, SharesFlag, false);
            document.writeBool(section::AnnexG, SharesDataFlag, false);
            break;
        case DeletionRule::AnnexG: {
            // The G1 flags belong to the list, which this box keeps: read them, erase, write them back.
            struct Kept {
                QString key;
                bool present;
                QString value;
            };
            Kept kept[] = {{SharesFlag, false, {}}, {SharesDataFlag, false, {}}};
            for (Kept &k : kept) {
                k.present = document.valueExists(box.testSection, k.key);
                k.value = document.readString(box.testSection, k.key);
            }
            document.eraseSection(box.testSection);
            for (const Kept &k : kept)
                if (k.present)
                    document.writeString(box.testSection, k.key, k.value);
            break;
        }
        case DeletionRule::AnnexH:
            document.eraseSection(box.testSection);
            // The calculation reads the consolidated benefits before the annex: erased with it, or the
            // deleted benefits would still lower the tax.
            EraseIfPresent(document, section::AnnexHBenefits);
            break;
        }
    }
    return emptyPropertyList;
}

} // namespace tav
