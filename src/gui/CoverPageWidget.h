#pragma once

#include "households/CoverPage.h"

#include <QFrame>
#include <QHash>
#include <QPushButton>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tav {

// A button that shows whether the part it opens holds data: pressed (checked) when it does. A click opens
// the part and never changes the pressed state.
class DataButton : public QPushButton {
    Q_OBJECT
public:
    explicit DataButton(const QString &text, QWidget *parent = nullptr);

protected:
    void nextCheckState() override {}
};

// The cover page of the return: the five subjects, the annex and data buttons, the commands and the tax
// display. A view: the main window loads it, stores it and answers its signals.
class CoverPageWidget : public QFrame {
    Q_OBJECT
public:
    explicit CoverPageWidget(QWidget *parent = nullptr);

    void setCover(const CoverPageData &cover);
    CoverPageData cover() const;
    void setDataButtons(const DataButtons &buttons);
    void setTaxDisplay(const TaxDisplay &display);
    void recolourDisability();
    bool subjectPresent(QChar letter) const;
    QString subjectNif(QChar letter) const;
    QString subjectName(QChar letter) const;
    void setAgeCaption(QChar letter, int age); // 0: no birth date

    // Controls by their names ("NIFA", "rbDefSimB", "btnCatBC", "sbtnE", "lblTaxCaption" ...).
    template <typename T> T *control(const QString &name) const { return findChild<T *>(name); }

signals:
    void subjectAnnexClicked(const QString &buttonName); // btnCatBx, btnOrgBx, btnCatDx, btnCatJx
    void commandClicked(const QString &buttonName);      // common buttons
    void disabilityClicked(QChar letter);
    void coverEdited();                                  // number or name of B..E, replacement mark
    void tracedCalculationRequested();                   // Ctrl+Alt+F12 in NIFA

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildSubjectPanel(QChar letter, const QString &title, bool wide);
    QPushButton *commandButton(const QString &name, const QString &text, bool data);
    void disabilityRadioClicked(QChar letter);
    void def80Toggled(QChar letter, bool checked);

    bool loading_ = false;
    QLabel *taxCaption_, *taxEuros_, *taxEscudos_;
    QWidget *taxPanel_;
};

} // namespace tav
