/*
 * Builds the field tables and window-free rules for four pages: the household's general
 * information, the abatements with quadro 14, the birth dates and the previous years' income. It
 * does this on top of the FieldPanel, Quadro and LineTable descriptions. GeneralInfoPanel
 * describes the general page, and GeneralInfoFields turns it into FieldSpecs through PanelFields.
 * The abatement page's fields come from binding Quadro14Table and AbatementsQuadro, then adding
 * two loose fields. AbatementBoxes is the one list of box numbers shared by the quadro, the flag
 * and the stored total. GeneralInfoIssues and CivilStatusWarning only test values already read
 * from a form and return the texts to ask or show.
 */
#include "GeneralInfoFields.h"

#include "text/Helpers.h"
#include "document/IniFile.h"
#include "text/Rounding.h"
#include "document/DocumentNames.h"
#include "FieldPanel.h"

namespace tav {

// Band 0 holds the civil status, dependants and ascendants, band 1 the domicile and tax office,
// band 2 the address, and band 3 the two representatives; the NIB stands alone in the button row.
// The order of the groups, and of fields within them, is the order PanelFields returns and so the
// order the fields are written.
FieldPanel GeneralInfoPanel()
{
    const QString nif = QStringLiteral("N.F.C. :"), name = QStringLiteral("Nome :");
    const QString fillTip = QStringLiteral("Preencher estes campos automaticamente, se preenchidos na configuração.");
    // Each count runs from 0 to 15; the group takes a stretch share of 1 of band 0's free width,
    // and its long captions wrap and sit at the top of their cells.
    PanelGroup deps = Group(0, QStringLiteral(" &Dependentes sem rendimentos "), {
        CountField("seDepsNaoDefs", "Não Deficientes", 15).bind("DepsSemRendNaoDefs").wrapped().atTop().at(0, 0),
        CountField("seDepsDefs", "Deficientes, com grau de invalidez entre 60% e 79%", 15).bind("DepsSemRendDefs").wrapped().atTop().at(1, 0),
        CountField("seDepsDefs80", "Deficientes, com grau de invalidez igual ou superior a 80%", 15).bind("DepsSemRendDefs80").wrapped().atTop().at(2, 0)}, 1);
    // Caps the group at 270 wide so it cannot take the whole band.
    deps.maxWidth = 270;
    // The unnamed note spans two columns of row 0 as a heading; the loop puts the four taxpayer
    // numbers in rows 1 to 4, captioned "&1".."&4" and kept under "AscNFC1".."AscNFC4".
    PanelGroup ascendants = Group(0, QStringLiteral(" Ascendentes "), {NoteField(QString(), "Nº Contribuinte :").at(0, 0, 2)});
    for (int i = 1; i <= 4; ++i)
        ascendants.fields.push_back(NifField(QStringLiteral("edtAscNFC%1").arg(i), QStringLiteral("&%1").arg(i)).bind(QStringLiteral("AscNFC%1").arg(i)).at(i, 0));
    // The masked edit "edtCPostal" has no key of its own: it types into the hidden "CPostal" (7
    // characters), which is the one bound, and the postal locality stands beside it in the same
    // cell.
    PanelGroup address = Group(2, QString(), {
        TextField("edtRua", "Rua/Av. :", 40, 30).bind("Rua").at(0, 0, 3), TextField("edtN_Andar", "Nº e Andar :", 10).bind("N_Andar").at(0, 4),
        TextField("edtLocalidade", "Localidade :", 20).bind("Localidade").at(1, 0),
        MaskedField("edtCPostal", "Cód.Postal :", "0000-000; ", "CPostal").at(2, 0, 3), HiddenField("CPostal", 7).bind("CPostal"),
        TextField("edtCPLocal", QString(), 20).bind("CPLocal").next(),
        TextField("edtTelefone", "Telefone :", 15).taking(KeyRule::Telephone).bind("Telefone").at(1, 4)});
    // Column 3 is the last one under the spans of "Rua" and the postal code, so the group's free
    // width widens those fields rather than the captions.
    address.stretchColumn = 3;
    FieldPanel p;
    p.section = section::Household;
    // Civil status places are 0 "Casado", 1 single/widowed/divorced/legally separated, 2 "Separado
    // de Facto", 3 "Unido de Facto", read as 1 when missing; CivilStatusWarning relies on this
    // order. The domicile's place 3, "&Estrangeiro", is DomicileAbroad.
    p.groups = {
        Column(0, {RadioField("rgEstCivil", " E&stado Civil ", {"Casado", "Solteiro, Viúvo, Divorciado, Separado Judicialmente", "Separado de Facto", "Unido de Facto"}, 1).bind("EstCivil", 1),
                   CheckField("chkObito", "Óbito de um dos cônjuges").bind("Obito")}),
        deps, ascendants,
        // A missing domicile reads -1: the form then takes the office default.
        Group(1, QStringLiteral(" Domicílio Fiscal "), {RadioField("rgDomFiscal", QString(), {"&Continente", "&Açores", "&Madeira", "&Estrangeiro"}, 4).bind("DomFiscal", -1)}),
        Group(1, QStringLiteral(" Repartição de Finanças "), {
            DigitsField("edtCodRepFin", "Código da Repartição :", 4, 5).bind("CodRepFin").tip("Código da Repartição de Finanças\r\nF2 para lista"),
            NoteField("lblNaoExiste", "< não existe >").styled("color: red;").hide().next(),
            TextField("edtConcRepFin", "Concelho/Bairro Fiscal :", 15).bind("ConcRepFin").at(1, 0), TextField("edtBFiscRepFin", QString(), 6).bind("BFiscRepFin").next()}, 1),
        address,
        // The representative of non-residents waits for a tax domicile.
        Group(3, QStringLiteral(" Representante nomeado por residentes no Estrangeiro "), {
            DigitsField("edtNFC_RepEstr", nif, 9).bind("NFC_RepEstr").off(), FillButton("btnRepEstr", "...", fillTip, {{"edtNFC_RepEstr", "NFC_RE"}, {"edtNome_RepEstr", "Nome_RE"}}).next().right(),
            TextField("edtNome_RepEstr", name, 45, 24).bind("Nome_RepEstr").off().at(1, 0)}),
        Group(3, QStringLiteral(" Representante ou Gestor de Negócios "), {
            DigitsField("edtNFC_Rep", nif, 9).bind("NFC_Rep"), FillButton("btnRep", "...", fillTip, {{"edtNFC_Rep", "NFC_RL"}, {"edtNome_Rep", "Nome_RL"}}).next().right(),
            TextField("edtNome_Rep", name, 45, 24).bind("Nome_Rep").at(1, 0)}),
        Group(PanelGroup::ButtonRow, QString(), {NibField("edtNIB", " NIB :").bind("NIB")})};
    return p;
}

std::vector<FieldSpec> GeneralInfoFields() { return PanelFields(GeneralInfoPanel()); }

// Written with every save whatever the form holds.
void WriteGeneralInfoConstants(IniFile &doc)
{
    for (const char *key : {"Inv1", "Inv2", "Inv3"})
        doc.writeInteger(section::Household, QString::fromLatin1(key), 0);
    doc.writeInteger(section::Household, QStringLiteral("Versao"), 2001);
}

// The key is read only after it is known to exist, and deleting it makes a second call return
// nullopt, so the older value is taken over once.
std::optional<int> TakeOlderDomicile(IniFile &doc)
{
    if (!doc.valueExists(section::Household, QStringLiteral("Acores")))
        return std::nullopt;
    const int domicile = doc.readInteger(section::Household, QStringLiteral("Acores"), 0);
    doc.deleteKey(section::Household, QStringLiteral("Acores"));
    return domicile;
}

int StoredDomicile(const IniFile &doc) { return doc.readInteger(section::Household, QStringLiteral("DomFiscal"), -1); }

QString PostalCodeDigits(const QString &masked) { return DigitsOf(masked); }

// Four digits (the short form) and seven digits pass; 0 to 3, 5 and 6 fail. For example "1234-5"
// gives "12345", five digits, so it is incomplete; more than seven digits is not reported here.
bool PostalCodeIncomplete(const QString &digits)
{
    const int n = int(digits.size());
    return n < 4 || n == 5 || n == 6;
}

// Each test adds a question only when it fails, in the order below, every text starting "\r" and
// ending "\n\rContinuar ?" as FailingIssues also builds them. The two representative numbers are
// trimmed once and reused by the checks on their length and name.
std::vector<EntryIssue> GeneralInfoIssues(const GeneralInfoEntry &e)
{
    std::vector<EntryIssue> issues;
    auto ask = [&issues](bool fails, const char *message, const char *focus) {
        if (fails)
            issues.push_back({QString::fromUtf8(message), QString::fromLatin1(focus)});
    };
    const QString abroadNif = e.abroadNif.trimmed();
    const QString managerNif = e.managerNif.trimmed();
    // An office code shorter than 4 characters after trimming fails, so "12" or "" are asked
    // about.
    ask(e.officeCode.trimmed().size() < 4, "\rCódigo de Repartição Inválido.\n\rContinuar ?", "edtCodRepFin");
    ask(e.municipality.trimmed().isEmpty(), "\rConcelho da Repartição de Finanças Incompleto.\n\rContinuar ?", "edtConcRepFin");
    ask(PostalCodeIncomplete(e.postalCode), "\rCódigo Postal Incompleto.\n\rContinuar ?", "edtCPostal");
    ask(e.postalLocality.trimmed().isEmpty(), "\rCódigo Postal - Localidade Incompleto.\n\rContinuar ?", "edtCPLocal");
    // An empty number is asked about only when the domicile is abroad; a number of 1 to 8
    // characters is asked about in any domicile, and a full nine-digit number then needs a name.
    // The empty and partial cases cannot both fire for one value.
    ask(e.domicile == DomicileAbroad && abroadNif.isEmpty(),
        "\rNº Contribuinte do Representante se Residente(s) no Estrangeiro Incompleto.\n\rContinuar ?", "edtNFC_RepEstr");
    ask(abroadNif.size() >= 1 && abroadNif.size() <= 8,
        "\rNº Contribuinte do Representante se Residente no Estrangeiro Incompleto.\n\rContinuar ?", "edtNFC_RepEstr");
    ask(abroadNif.size() == 9 && e.abroadName.trimmed().isEmpty(),
        "\rNome do Representante se Residente no Estrangeiro Incompleto.\n\rContinuar ?", "edtNome_RepEstr");
    ask(managerNif.size() >= 1 && managerNif.size() <= 8,
        "\rNº Contribuinte do Representante ou Gestor de Negócios Incompleto.\n\rContinuar ?", "edtNFC_Rep");
    ask(managerNif.size() == 9 && e.managerName.trimmed().isEmpty(),
        "\rNome do Representante ou Gestor de Negócios Incompleto.\n\rContinuar ?", "edtNome_Rep");
    return issues;
}

// Places 1 and 2 (single or separated) conflict with a filled subject B, places 0 and 3 (married
// or united) with an empty one; any other value, such as -1, gives no warning.
QString CivilStatusWarning(int civilStatus, bool subjectBPresent)
{
    if (subjectBPresent && (civilStatus == 1 || civilStatus == 2))
        return QStringLiteral("As informações relativas ao Sujeito B (conjuge) estão preenchidas, mas as informações do agregado indicam que o Sujeito A é solteiro, víuvo, divorciado ou separado.\n\rVerifique os dados.");
    if (!subjectBPresent && (civilStatus == 0 || civilStatus == 3))
        return QStringLiteral("As informações relativas ao Sujeito B (conjuge) não estão preenchidas, mas as informações do agregado indicam que o Sujeito A é casado ou está unido de facto.\n\rVerifique os dados.");
    return QString();
}

// Twelve boxes, "229" to "240"; AbatementsQuadro pairs them by index with its twelve captions, so
// both lists must keep the same length.
QStringList AbatementBoxes()
{
    QStringList boxes;
    for (int box = 229; box <= 240; ++box)
        boxes << QString::number(box);
    return boxes;
}

Quadro AbatementsQuadro()
{
    // One caption per box, in box order from 229 to 240.
    const char *captions[] = {
        "Pensões a que o sujeito passivo esteja obrigado por sentença ou acordo judicialmente homologado",
        "Despesas de saúde, com aquisição de bens e serviços isentos de IVA ou sujeitos à taxa de 5% e juros contraídos",
        "Despesas de saúde, com a aquisição de outros bens e serviços justificados através de receita médica",
        "Despesas de educação e formação profissional dos sujeitos passivos e dependentes (a)",
        "Encargos com lares e outras instituições de apoio à terceira idade relativos aos sujeitos passivos, seus ascendentes e\r\ncolaterais até ao 3º grau",
        "Juros e amortiz. de dívidas com aquisição, construção, beneficiação de imóveis e prestações de contratos celebrados com coopertaivas de habitação ou no âmbito de compras em grupo, com habitação própria e permanente",
        "Importâncias suportadas a título de rendas, por contratos para habitação própria e permanente ao abrigo do RAU",
        "Seguros de acidentes pessoais e de vida e contrib. para fundos de pensões ou outros regimes complem. de Seg. Social",
        "Prémios de seguro que cubram exclusivamente riscos de saúde",
        "Despesas com a aquisição de equipamentos novos para a utilização de energias renováveis",
        "Despesas com a aquisição de equipamentos complementares indispensáveis ao funcionamento de energias renováveis",
        "Despesas suportadas com a obtenção de aconselhamento jurídico e patrocínio judiciário",
    };
    Quadro q;
    q.number = QStringLiteral("15");
    q.title = QStringLiteral("Abatimentos e Deduções à Colecta");
    q.section = section::Abatements;
    const QStringList boxes = AbatementBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        // Each row's control is "Ed" plus its box, such as "Ed229" for box 229.
        QuadroRow row = AmountBox(boxes[i], QString::fromUtf8(captions[i]), boxes[i], true);
        row.control = QStringLiteral("Ed") + boxes[i];
        q.rows.push_back(row);
    }
    // The total is a running sum of the boxes, written anew on every save: it adds nothing to the flag, and its
    // correction marks nothing modified.
    q.controlSum = {QStringLiteral("241"), QStringLiteral("TOTAL (229 + 230 + ... + 240)"), QString(), QStringLiteral("241"),
                    QStringLiteral("Ed241"), false, false};
    return q;
}

// Column keys and controls carry "%n", which binding replaces with the line name. Line "A" thus
// gets "cbASuj", "edtARend" and "edtACont".
LineTable Quadro14Table()
{
    LineTable t;
    t.number = QStringLiteral("14");
    t.title = QStringLiteral("SOCIEDADE CONJUGAL - ÓBITO DE UM DOS CÔNJUGES");
    t.section = section::Quadro14;
    t.lines = {{QStringLiteral("A"), QStringLiteral("227"), QStringLiteral("Cat. A")}, {QStringLiteral("H"), QStringLiteral("228"), QStringLiteral("Cat. H")}};
    LineColumn subject = ChoiceColumn(QStringLiteral("Sujeito"), QStringLiteral("%nSuj"), QStringLiteral("cb%nSuj"), {QStringLiteral("A"), QStringLiteral("B")});
    // The subject is kept as its text "A" or "B" rather than a place, reads "X" when missing,
    // survives a line delete and is ignored when deciding whether the line holds data.
    subject.storedAsText = true;
    subject.clearOnDelete = false;
    subject.defaultValue = QStringLiteral("X");
    subject.dataRule = DataRule::Ignore;
    t.columns = {subject, AmountColumn(QStringLiteral("Rendimento Bruto"), QStringLiteral("%nRend"), QStringLiteral("edt%nRend")),
                 AmountColumn(QStringLiteral("Contribuições obrigatórias"), QStringLiteral("%nCont"), QStringLiteral("edt%nCont"))};
    return t;
}

std::vector<FieldSpec> AbatementFields()
{
    // Quadro 14's fields come first, then the twelve boxes. Then come the dependants' education
    // count and the shared "Obito" flag of the household section, both ignored for data.
    std::vector<FieldSpec> f = BindLineTable(Quadro14Table()).fields;
    const std::vector<FieldSpec> boxes = BindQuadro(AbatementsQuadro()).fields;
    f.insert(f.end(), boxes.begin(), boxes.end());
    f.push_back({"seNumDepsEdu", section::Abatements, "NumDepsEdu", EntryType::Integer, QChar(), 0, DataRule::Ignore});
    f.push_back({"chkObito", section::Household, "Obito", EntryType::Bool, QChar(), 0, DataRule::Ignore});
    return f;
}

// The controls in line-major order: "cbASuj", "edtARend", "edtACont", then the same for "H".
QStringList Quadro14Controls()
{
    QStringList controls;
    for (const FieldSpec &f : BindLineTable(Quadro14Table()).fields)
        controls << f.control;
    return controls;
}

FlagSpec AbatementFlag()
{
    // Every amount typed on the page; the total is the sum of boxes already counted and adds nothing of its own.
    QStringList controls;
    // Only amount fields count, which leaves out the subject lists, the education count and the
    // "Obito" check box.
    for (const FieldSpec &f : AbatementFields())
        if (f.type == EntryType::Amount)
            controls << f.control;
    return FlagSpec(section::Household, QStringLiteral("DadosAbatDed"), controls);
}

// Sums the stored values of boxes 229 to 240 and rounds through Round2, so the saved total does
// not carry floating-point residue.
double AbatementTotal(const IniFile &doc)
{
    double total = 0;
    for (const QString &box : AbatementBoxes())
        total += doc.readAmount(section::Abatements, box);
    return Round2(total);
}

// The total comes from what is already stored, so the boxes must be written before this call for
// the new values to count.
void WriteAbatementTotal(IniFile &doc) { doc.writeAmount(section::Abatements, QStringLiteral("241"), AbatementTotal(doc)); }

FieldSpec BirthDateField(QChar subject)
{
    // One control serves both taxpayers; the subject picks the key, "DataNascA" or "DataNascB".
    return FieldSpec(QStringLiteral("edtDataNasc"), section::Household, QStringLiteral("DataNasc") + subject, EntryType::Date);
}

std::vector<FieldSpec> PreviousYearsFields()
{
    // Two categories times five subjects times two fields give 20 specs, such as "edtAAVal" for
    // key "AAVal" or "edtHEAnos" for "HEAnos".
    std::vector<FieldSpec> f;
    for (const QChar c : {QLatin1Char('A'), QLatin1Char('H')}) {
        for (const QChar s : QStringLiteral("ABCDE")) {
            const QString base = QString(c) + s;
            f.push_back({QStringLiteral("edt") + base + QStringLiteral("Val"), section::PreviousYears, base + QStringLiteral("Val"), EntryType::Amount});
            f.push_back({QStringLiteral("edt") + base + QStringLiteral("Anos"), section::PreviousYears, base + QStringLiteral("Anos"), EntryType::Float});
        }
    }
    return f;
}

FlagSpec PreviousYearsFlag()
{
    // The empty control list leaves the choice to the predicate, which adds every value it is
    // handed and sets "Dados" only when the sum is above 0.
    return FlagSpec(section::PreviousYears, QStringLiteral("Dados"), QStringList(), [](const std::map<QString, QVariant> &values) {
        double total = 0;
        for (const auto &[control, value] : values)
            total += value.toDouble();
        return total > 0;
    });
}

} // namespace tav
