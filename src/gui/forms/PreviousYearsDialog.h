#pragma once

#include <QDialog>

namespace tav {

class AnnexHost;
class FieldBinder;
class TDateEdit;

// Quadro 13, "RENDIMENTOS DE ANOS ANTERIORES": the part of the gross income of categories A and H of each subject
// produced in earlier years and the number of years it belongs to. Modal; "&Terminar" writes, only when something
// changed.
class TRendAnosAntForm : public QDialog {
    Q_OBJECT
public:
    TRendAnosAntForm(AnnexHost &host, QWidget *parent = nullptr);

    bool changed() const { return changed_; }
    FieldBinder &binder() { return *binder_; }
    void finish();

private:
    AnnexHost &host_;
    FieldBinder *binder_;
    bool changed_ = false;
};

// "Idade do Sujeito": the birth date of taxpayer A or B, used for the age factor of the retirement-savings
// deduction. Modal; "&Terminar" writes the date and tells the age on 1 January 2001 (0 without a date).
class TIdadesForm : public QDialog {
    Q_OBJECT
public:
    TIdadesForm(AnnexHost &host, QChar subject, QWidget *parent = nullptr);

    QChar subject() const { return subject_; }
    int age() const { return age_; }
    FieldBinder &binder() { return *binder_; }
    void finish();

private:
    AnnexHost &host_;
    QChar subject_;
    FieldBinder *binder_;
    TDateEdit *date_ = nullptr;
    int age_ = 0;
};

} // namespace tav
