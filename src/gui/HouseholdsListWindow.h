#pragma once

#include <QWidget>

namespace tav {

class TFMain;

// The households list, shown over the main window while no household is open.
class HouseholdsListWindow : public QWidget {
    Q_OBJECT
public:
    explicit HouseholdsListWindow(TFMain *main);
    void centreOnMain();

private:
    TFMain *main_;
};

} // namespace tav
