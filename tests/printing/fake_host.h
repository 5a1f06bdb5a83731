#pragma once
// A stand-in for the main window: the frames, tabs, school box and buttons the
// print area is handed, with the grade-tab rebuild the shell does.
#include "platform/settings.h"
#include "printing/print_area.h"
#include "shell/form1_parts.h"
#include "shell/stages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QWidget>
#include <memory>

namespace tawlex::test {

class FakeHost {
public:
    explicit FakeHost(const QString& school) {
        window.setLayoutDirection(Qt::RightToLeft);
        parts.Form1 = &window;
        parts.Frame2 = &window;
        parts.Frame3 = new QWidget(&window);
        parts.Frame5 = new QWidget(&window);
        parts.Frame10 = new QWidget(&window);
        parts.SSTab1 = new QTabBar(&window);
        parts.Text1 = new QLineEdit(school, &window);
        for (auto* slot : {&parts.Command2, &parts.Command5, &parts.Command6, &parts.Command7,
                           &parts.Command23}) {
            *slot = new QPushButton(&window);
        }
        parts.select_first_tab = [this] { parts.SSTab1->setCurrentIndex(0); };
        parts.TABO = [this] { TABO(); };
        area = std::make_unique<PrintArea>(parts);
    }

    // What the main window's start-up does with the print area.
    void start() {
        area->set_print_mode(1);
        TABO();
        parts.select_first_tab();
        area->chek2();
        area->comboz();
    }

    // The grade tabs and grade combo of the stage under MHARAH.
    void TABO() {
        area->list3()->clear();
        area->Combo1()->clear();
        const QStringList grades = stage_grade_names(settings::read(QStringLiteral("MHARAH")));
        if (!grades.isEmpty()) {
            while (parts.SSTab1->count() > 0) parts.SSTab1->removeTab(parts.SSTab1->count() - 1);
            for (const QString& g : grades) parts.SSTab1->addTab(g);
            area->Combo1()->addItems(grades);
            area->Combo1()->setEditText(grades.first());
        }
        area->chek2();
        area->comboz();
    }

    template <class W>
    W* find(const char* name) const {
        return window.findChild<W*>(QString::fromLatin1(name));
    }

    QWidget window;
    Form1Parts parts;
    std::unique_ptr<PrintArea> area;
};

}  // namespace tawlex::test
