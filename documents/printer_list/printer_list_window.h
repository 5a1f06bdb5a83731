#pragma once
// The printer list designers: MOSMM1 lists every teacher, MOSMM2 the students of
// one class. The user takes columns from the field catalogue, watches the page
// capacity, picks the band colour, keeps layouts as design files in the data
// folder, previews the top of the list and prints it page by page.
#include <QImage>
#include <QWidget>

#include "documents/list_window.h"
#include "documents/printer_list/list_drawing.h"
#include "documents/work_table.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollBar;

namespace tawlex::printer_list {

class PreviewPicture;

class PrinterListWindow : public QWidget {
    Q_OBJECT
public:
    ~PrinterListWindow() override;

    DesignerKind kind() const { return m_kind; }

    // Handlers, named after the controls they belong to.
    void List1_DblClick();
    void Command1_Click();
    void Command4_Click();
    void Command2_Click();
    void List2_DblClick();
    void co_Click(int index);
    void Image5_Click();  // preview
    void Image4_Click();  // open a design: shows the file list
    void File1_Click(int row);
    void Command3_Click();
    void Image3_Click();  // save the design
    void Image2_Click();  // print
    void Image1_Click();  // close
    void comboz();        // grade chosen (students)
    void class_step();    // class chosen (students)
    // Widths and page capacity after every change of the chosen columns, measured
    // on the data table as it is now (the students' built for the class shown).
    void sek();
    // The current stage or school changed: the grades, classes and names listed follow
    // it; the design stays.
    void follow_school_switch();

    // State the drawing and the tests read.
    const DesignColumns& design() const { return m_design; }
    int total_width() const { return m_total_width; }
    quint32 head_colour() const { return m_head_colour; }
    int page_width() const { return m_page_width; }
    QStringList roster() const;
    const ListPage& last_preview() const { return m_last_preview; }
    QImage preview_image() const;

protected:
    PrinterListWindow(DesignerKind kind, ListWindowContext context, QWidget* parent);
    void Form_Load();
    void showEvent(QShowEvent* event) override;

private:
    void build_widgets();
    void fill_teacher_roster();
    void fill_grades();
    void show_columns();
    void move_picture();
    void add_caption(const QString& caption);
    DataTable fresh_data_table();
    void measure(const DataTable& table);
    QString current_school() const;
    ListContent content() const;

    DesignerKind m_kind;
    ListWindowContext m_context;
    DesignColumns m_design;
    int m_total_width = 0;
    quint32 m_head_colour = 0x00FFFFFF;
    int m_page_width = 0;
    ClassQuery m_class_query;
    ListPage m_last_preview;
    bool m_centred = false;

    QLineEdit* m_Text1 = nullptr;
    QListWidget* m_List1 = nullptr;
    QListWidget* m_List2 = nullptr;
    QListWidget* m_List3 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
    QProgressBar* m_bbar = nullptr;
    QGroupBox* m_Frame5 = nullptr;
    QLineEdit* m_Text3 = nullptr;
    QLineEdit* m_Text4 = nullptr;
    QPushButton* m_Command4 = nullptr;
    QGroupBox* m_Frame3 = nullptr;
    QListWidget* m_File1 = nullptr;
    QPushButton* m_Command3 = nullptr;
    QGroupBox* m_Frame2 = nullptr;
    QLineEdit* m_Text2 = nullptr;
    QComboBox* m_Combo1 = nullptr;
    QComboBox* m_Combo2 = nullptr;
    QWidget* m_Frame4 = nullptr;
    PreviewPicture* m_pic32 = nullptr;
    QScrollBar* m_VS = nullptr;
    QScrollBar* m_HS = nullptr;
};

// Teachers' designer, object name "MOSMM1".
class Mosmm1Window : public PrinterListWindow {
    Q_OBJECT
public:
    explicit Mosmm1Window(ListWindowContext context, QWidget* parent = nullptr);
};

// Students' designer, object name "MOSMM2".
class Mosmm2Window : public PrinterListWindow {
    Q_OBJECT
public:
    explicit Mosmm2Window(ListWindowContext context, QWidget* parent = nullptr);
};

}  // namespace tawlex::printer_list
