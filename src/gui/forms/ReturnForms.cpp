#include "ReturnForms.h"

#include "AbatementsForm.h"
#include "AnnexBForms.h"
#include "AnnexCDForms.h"
#include "AnnexEForm.h"
#include "AnnexFForm.h"
#include "AnnexGForm.h"
#include "AnnexHForm.h"
#include "AnnexJForm.h"
#include "CategoryAHForm.h"
#include "CoverPageWidget.h"
#include "store/DataModule.h"
#include "DialogRunner.h"
#include "GeneralInfoForm.h"
#include "MainWindow.h"
#include "PreviousYearsDialog.h"

#include <QAction>

namespace tav {

void InstallReturnForms(TFMain *main, DataModule *data, AnnexHost &host)
{
    AnnexHost *h = &host;
    Table *offices = data ? &data->taxOffices() : nullptr;
    Table *representatives = data ? &data->representatives() : nullptr;

    main->registerEntryWindow(QStringLiteral("sbtnA"), [h] { OpenEntryForm<TFCatAH>(*h); });
    main->registerEntryWindow(QStringLiteral("sbtnDed"), [h] { OpenEntryForm<TFAbatDed>(*h); });
    main->registerEntryWindow(QStringLiteral("sbtnE"), [h] { OpenEntryForm<TFAnexoE>(*h); });
    if (data)
        main->registerEntryWindow(QStringLiteral("sbtnF"), [h, data] { OpenEntryForm<TFAnexoF>(*h, data->memAnxF()); });
    main->registerEntryWindow(QStringLiteral("btnCatJ"), [h] { OpenEntryForm<TFAnxJ>(*h); });
    main->registerEntryWindow(QStringLiteral("sbtnG"), [h] { OpenEntryForm<TFAnexoG>(*h); });
    main->registerEntryWindow(QStringLiteral("sbtnH"), [h] { OpenEntryForm<TFAnexoH>(*h); });
    main->registerEntryWindow(QStringLiteral("btnInfoAgreg"),
                              [h, offices, representatives] { OpenEntryForm<TFAgregInfoGeral>(*h, offices, representatives); });
    // Category B annexes of the subject whose button was pressed, with the income and activity code lists.
    CodeTables codes;
    if (data) {
        codes.incomeCodes = &data->incomeCodes();
        codes.activityCodes = &data->activityCodes();
        codes.data = data;
    }
    main->registerEntryWindow(QStringLiteral("btnCatB"), [h, codes] { OpenEntryForm<TFAnexoB>(*h, codes); });
    main->registerEntryWindow(QStringLiteral("btnOrgB"), [h, codes] { OpenEntryForm<TFAnxBCD>(*h, codes); });
    main->registerEntryWindow(QStringLiteral("btnCatD"), [h, codes] { OpenEntryForm<TAnexoDForm>(*h, codes); });
    main->registerEntryWindow(QStringLiteral("btnIdade"), [h, main] {
        const QChar subject = main->currentSubject();
        TIdadesForm dialog(*h, subject, main);
        if (RunDialog(dialog) == QDialog::Accepted)
            main->coverPage()->setAgeCaption(subject, dialog.age());
        // The age changes the retirement-savings deduction and may press the annex H button.
        main->refreshTaxDisplay();
        main->refreshDataButtons();
    });

    // The menu entry opens the general information only when it is not open already.
    main->setFeatureAvailable(QStringLiteral("&Informações Gerais"));
    if (QAction *menu = main->action(QStringLiteral("&Informações Gerais"))) {
        QObject::connect(menu, &QAction::triggered, main, [h, offices, representatives] {
            if (!AnnexForm::instanceOf(TFAgregInfoGeral::staticMetaObject))
                OpenEntryForm<TFAgregInfoGeral>(*h, offices, representatives);
        });
    }
}

} // namespace tav
