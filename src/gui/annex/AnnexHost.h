#pragma once

#include <QChar>
#include <QPoint>
#include <QRect>

class QWidget;

namespace tav {

class IniFile;

// What the entry forms ask of the main window. The main window implements it; tests use a fake.
class AnnexHost {
public:
    virtual ~AnnexHost() = default;

    // The window the entry forms belong to (their parent); may be null in tests.
    virtual QWidget *hostWindow() = 0;
    // The open household's declaration document (its working copy).
    virtual IniFile &document() = 0;

    // Marks the household modified (the status panel "Estado" shows "Modificado"). Forms only ever set it.
    virtual void setModified(bool modified) = 0;
    virtual bool modified() const = 0;
    // Stores the cover page into the document and hides it (an entry form is opening).
    virtual void hideCover() = 0;
    // Re-reads the cover page from the document, refreshes its data buttons and shows it again, when the
    // program is not closing and at most one entry window is open (the one closing: a closing form calls it
    // while it still counts in OpenEntryFormCount()).
    virtual void showCover() = 0;
    // Whether the cover page holds both the name and the taxpayer number of the subject.
    virtual bool subjectPresent(QChar subject) const = 0;
    // Left and top (global coordinates) that centre a window of that size in the main window's client area.
    virtual QPoint centreIn(int width, int height) const = 0;
    // The client area of the main window below its menu and tool bar, in global coordinates.
    virtual QRect clientArea() const = 0;
    // The subject strip above per-subject annex forms; its bottom edge (global) while shown, else 0.
    virtual void showSubjectStrip() = 0;
    virtual int subjectStripBottom() const = 0;

    // Set just before a per-subject annex form is created and read by it.
    virtual QChar currentSubject() const = 0;
    virtual QChar currentCategory() const = 0;
    virtual bool organised() const = 0;
    virtual bool annexD() const = 0;

    virtual bool isClosing() const = 0;
};

// The main window's count of open entry windows (for its showCover rule) is OpenEntryFormCount() of
// AnnexForm.h; CloseAllEntryForms() closes them all.

} // namespace tav
