#pragma once
// The About window: the program's name, its release and the authors' words.
#include <QDialog>

namespace tawlex {

class About : public QDialog {
    Q_OBJECT
public:
    explicit About(QWidget* parent = nullptr);
};

// Shows the one About window (created on first use, brought to the front after).
About* show_about(QWidget* owner);

}  // namespace tawlex
