#pragma once

#include "store/EnsureTable.h"
#include "app/MessageService.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace tav {

// Shows the program's message boxes as real modal boxes.
class GuiMessages : public MessageService {
public:
    MessageButton show(const MessageRequest &request) override;
};

// The rebuild window: "Reconstruir Ficheiro", "Ficheiro:" + title, a progress bar between "0%" and "100%".
class RebuildWindow : public QDialog, public RebuildObserver {
public:
    explicit RebuildWindow(QWidget *parent = nullptr);
    void begin(const QString &title) override;
    void progress(int percent) override;
    void end() override;
    QString fileLabelText() const;
    int value() const;

private:
    QLabel *file_;
    QProgressBar *bar_;
};

} // namespace tav
