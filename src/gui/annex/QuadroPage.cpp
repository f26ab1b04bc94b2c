#include "QuadroPage.h"

#include "QuadroGrid.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tav {

QuadroPage::QuadroPage(AnnexHost &host, const Definition &definition, AnnexForm *menu)
    : AnnexForm(host, definition.kind, menu)
{
    setObjectName(definition.objectName);
    setWindowTitle(definition.title);
    setHidesMenu(definition.hidesMenu);
    page_ = MakeEntryPage(this);

    int firstSumGroup = 1;
    for (const Quadro &quadro : definition.quadros) {
        page_.body->addWidget(BuildQuadroGrid(quadro, subject(), page_.page));
        const QuadroBinding binding = BindQuadro(quadro, subject(), firstSumGroup);
        firstSumGroup += int(QuadroColumns(quadro).size());
        binder().addQuadro(binding);
    }
    page_.body->addStretch();

    if (!definition.flag.key.isEmpty()) {
        FlagSpec flag = definition.flag;
        flag.section = ForSubject(flag.section, subject());
        binder().setFlags({flag});
    }

    btnTerminar_ = AddFinishButton(this, page_);

    // Binding now makes a table that names a missing box fail while the page is built.
    binder().attach();
    FitEntryPage(this, page_, host, 0);
}

QWidget *QuadroPage::firstField()
{
    for (const FieldSpec &f : binder().fields()) {
        QWidget *w = binder().control(f.control);
        if (w && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
            return w;
    }
    return nullptr;
}

void QuadroPage::beforeLoad() { FitEntryPage(this, page_, host(), placementDrop()); }

void QuadroPage::afterLoad()
{
    if (QWidget *first = firstField())
        first->setFocus();
}

QuadroPage::Definition MenuPageDefinition(const QString &objectName, const QString &title, std::vector<Quadro> quadros,
                                          const QString &section, const QString &flagKey, const QStringList &flagControls)
{
    QuadroPage::Definition d;
    d.objectName = objectName;
    d.title = title;
    d.quadros = std::move(quadros);
    d.flag = FlagSpec(section, flagKey, flagControls);
    d.kind = AnnexForm::Kind::QuadroPage;
    d.hidesMenu = true;
    return d;
}

} // namespace tav
