#include "app/Manual.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace tav {

namespace {

// Window object name -> manual page. A quadro page missing here opens its annex's page, any other window the
// index.
const QHash<QString, QString> &PageTable()
{
    static const QHash<QString, QString> table = [] {
        const struct {
            const char *page;
            std::initializer_list<const char *> windows;
        } pages[] = {
            {"agregados.html", {"ListaAgregados", "HouseholdDialog", "DeleteHouseholdDialog", "FindNameDialog", "PrintListDialog"}},
            {"rosto.html", {"TOpenHouseholdDialog"}},
            {"informacoes-gerais.html", {"FAgregInfoGeral", "TaxOfficeList"}},
            {"abatimentos.html", {"FAbatDed"}},
            {"anexo-a.html", {"FCatAH", "TRendAnosAntForm", "TIdadesForm"}},
            {"anexo-b.html", {"FAnexoB", "FAnexoB1", "FAnexoB2", "FAnexoB3", "FAnexoB4"}},
            {"anexo-c.html", {"FAnxBCD", "FAnxBCD1", "FAnxBCD2", "FAnxBCD3", "FAnxBCD4", "FPrejuizos"}},
            {"anexo-d.html", {"AnexoDForm", "AnexoD1Form", "AnexoD2Form"}},
            {"anexo-e.html", {"FAnexoE"}},
            {"anexo-f.html", {"FAnexoF"}},
            {"anexo-g.html", {"FAnexoG", "FAnxG4", "FAnxG6", "FAnxG8", "FAnxG9", "FAnxG10e11"}},
            {"anexo-g1.html", {"FAnxG1Tbl"}},
            {"anexo-h.html", {"FAnexoH", "FAnxH4", "FAnxH5", "FAnxH6", "FAnxH7", "FAnxH7A", "FAnxH8", "FAnxH9", "TCodBeneficioForm"}},
            {"anexo-j.html", {"FAnxJ", "FListaPaises"}},
            {"calculo.html", {"TCalculosForm", "TImpCalculosForm"}},
            {"simulacoes.html", {"TComparacaoForm", "TSaveDialog", "TSaveSimulationDialog", "TSimulationNameDialog"}},
            {"impressao.html", {"FImprimir", "FImpAnxIndiv"}},
            {"margens.html", {"FMargens"}},
            {"segurancas.html", {"TFBackup", "TBackupDialog", "TRestoreDialog", "TVerBackup"}},
            {"importacao.html", {"PreviousImportDialog", "ExchangeImportDialog", "HouseholdChoiceDialog", "ImportSearchWindow"}},
            {"observacoes.html", {"FEditor"}},
            {"mapas.html", {"TListaRAForm", "TMapaRAForm", "TListaMVForm", "TMapaMVForm", "MapPrintDialog"}},
            {"utilitarios.html", {"FEliminarDados", "FAnexos", "TYearDialog", "TProgramOptionsDialog"}},
        };
        QHash<QString, QString> t;
        for (const auto &p : pages)
            for (const char *w : p.windows)
                t.insert(QString::fromLatin1(w), QString::fromLatin1(p.page));
        return t;
    }();
    return table;
}

} // namespace

QString FindManualDirectory(const QString &programDirectory)
{
    const QDir program(programDirectory);
    for (const QString &candidate : {QStringLiteral("manual"), QStringLiteral("../share/tavessa/manual")}) {
        const QString dir = QDir::cleanPath(program.absoluteFilePath(candidate));
        if (QFileInfo(dir + QStringLiteral("/index.html")).isFile())
            return dir + QLatin1Char('/');
    }
    return QString();
}

QString ManualPageFor(const QString &windowName) { return PageTable().value(windowName); }

QStringList ManualPages()
{
    QStringList pages = PageTable().values();
    pages.removeDuplicates();
    pages.sort();
    return pages;
}

} // namespace tav
