#pragma once
// The main window: its layout, start-up, the settings panel behind its passcode,
// the stage icons and the grade tabs. The print area, the portal panel and the menu
// windows place their own controls in the regions handed out through parts().
#include "form1_parts.h"
#include "platform/data_control.h"
#include "platform/result.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QGroupBox;
class QLabel;
class QRadioButton;
class QTimer;

namespace tawlex {

class ImageControl;
class PrintArea;
struct Stage;

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The start-up. False when the program cannot work (a database or one of its
    // tables is missing and cannot be made); the user has been told, and the
    // program should end.
    bool Form_Load();

    const Form1Parts& parts() const { return m_parts; }
    PrintArea* print_area() const { return m_print_area.get(); }

    // Schema upgrades: the School column of student (tevos.mdb) and tech (tevos2.mdb).
    Status TOLAB();
    Status MOLMINA();

    // Grade tabs, grade combo and stage caption of the current stage, then the
    // report and class lists.
    void TABO();
    // TABO without the lists.
    void rebuild_stage_controls();
    void select_first_tab();

    // The settings panel.
    void load_settings_boxes();
    enum class PasscodeOutcome { PanelShown, Refused, Reset };
    PasscodeOutcome Image5_Click();
    void Command10_Click();

    // A stage icon (Image15 A, Image13 B, Image14 C, Image17 D).
    void stage_icon_click(const Stage& stage);

    // The settings icon's pulse while the portal account is incomplete.
    void Timer1_Timer();
    QTimer* Timer1() const { return m_timer; }

    // A panel that lies over the stage icons and the menu column when shown (the
    // settings panel is one): while it shows, nothing it covers takes the focus or acts.
    void cover_menu_column(QWidget* panel);
    // Tab's order, right to left and top to bottom, for every control made so far.
    void order_focus();

signals:
    // The main window was closed: the program ends.
    void closed();
    // The current stage or its school changed (a stage icon, a settings save): the
    // windows left open follow it.
    void school_switched();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void build_window();
    void build_menu();
    void build_top_bar();
    void build_stage_icons();
    void build_settings_panel();
    QRadioButton* stage_option(const Stage& stage) const;
    const Stage* selected_stage() const;
    void select_stage_option(const Stage& stage);
    // The settings panel's boxes show the start of their texts.
    void show_box_starts();
    // Hides the settings panel; the focus goes back where it was before it opened.
    void hide_settings_panel();
    void update_column_cover();
    bool report(const Status& status, const QString& title = QString());

    Form1Parts m_parts;
    std::unique_ptr<PrintArea> m_print_area;
    DataControl* m_data1 = nullptr;
    QTimer* m_timer = nullptr;
    QGroupBox* m_frame1 = nullptr;
    QWidget* m_column = nullptr;  // the stage icons and the menu buttons
    QList<QPointer<QWidget>> m_covering_panels;
    QPointer<QWidget> m_focus_before_panel;
    QGroupBox* m_frame13 = nullptr;
    ImageControl* m_image5 = nullptr;
    QLineEdit* m_text6 = nullptr;
    QLineEdit* m_text7 = nullptr;
    QLineEdit* m_text8 = nullptr;
    QLineEdit* m_text9 = nullptr;
    QLineEdit* m_text10 = nullptr;
    QLineEdit* m_text12 = nullptr;
    QLineEdit* m_text25 = nullptr;
    QLineEdit* m_text26 = nullptr;
    QLineEdit* m_text27 = nullptr;
    bool m_centred = false;
};

}  // namespace tawlex
