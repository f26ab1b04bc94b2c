#pragma once

#include <QSpinBox>

namespace tav {

// A whole percentage from 0 to 100, shown with two decimals and the percent sign ("100,00%").
class PercentBox : public QSpinBox {
    Q_OBJECT
public:
    explicit PercentBox(QWidget *parent = nullptr);

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString &text) const override;
    QValidator::State validate(QString &input, int &pos) const override;
};

} // namespace tav
