#pragma once

#include "annex/AnnexForm.h"
#include "annex/AnnexHost.h"
#include "document/IniFile.h"

#include <QRect>
#include <QString>

// A main window stand-in: a document, the modified mark and the cover page calls, counted.
class FakeAnnexHost : public tav::AnnexHost {
public:
    tav::IniFile doc;
    bool modifiedMark = false;
    int hideCoverCalls = 0;
    int showCoverCalls = 0;
    int formsOpenAtShowCover = -1; // the entry forms counted when the cover page was last asked for
    QString presentSubjects = QStringLiteral("AB");
    QRect area;
    QChar subject = QLatin1Char('A');
    QChar category = QLatin1Char('B');

    explicit FakeAnnexHost(const QString &fileName = QString()) { doc.setFileName(fileName); }

    QWidget *hostWindow() override { return nullptr; }
    tav::IniFile &document() override { return doc; }
    void setModified(bool m) override { modifiedMark = m; }
    bool modified() const override { return modifiedMark; }
    void hideCover() override { ++hideCoverCalls; }
    void showCover() override
    {
        ++showCoverCalls;
        formsOpenAtShowCover = tav::OpenEntryFormCount();
    }
    bool subjectPresent(QChar s) const override { return presentSubjects.contains(s); }
    QPoint centreIn(int w, int h) const override
    {
        return area.isEmpty() ? QPoint() : area.center() - QPoint(w / 2, h / 2);
    }
    QRect clientArea() const override { return area; }
    void showSubjectStrip() override {}
    int subjectStripBottom() const override { return 0; }
    QChar currentSubject() const override { return subject; }
    QChar currentCategory() const override { return category; }
    bool organised() const override { return false; }
    bool annexD() const override { return false; }
    bool isClosing() const override { return false; }
};
