#pragma once
// The certificate designer sh: galleries of frames, basmalas, thanks phrases and
// logos, verse and certificate texts, a preview of the composition, and the
// students of a class or the school's teachers who receive it in Word.
#include <QWidget>
#include <functional>
#include <memory>

#include "documents/certificates/certificate_document.h"
#include "documents/certificates/certificate_library.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabBar;

namespace tawlex {

class ClickableLabel;
class DataControl;

namespace certificates {
class Canvas;
}  // namespace certificates

struct ShContext {
    // The current school (the main window's Text1); trimmed where it filters.
    std::function<QString()> current_school;
};

class ShWindow : public QWidget {
    Q_OBJECT
public:
    explicit ShWindow(ShContext context, QWidget* parent = nullptr);
    ~ShWindow() override;

    // Handlers, named after their controls.
    void SSTab1_Click(int tab);
    void File5_Click();
    void File6_Click();
    void File6_DblClick();
    void picSingle_Click(int k);  // k counted from 1
    void VScroll1_Change(int value);
    void Option1_Click();
    void Option2_Click();
    void Combo2_Click();
    void Command1_Click();
    void Command2_Click();

    // Refills the classes of the chosen grade (and so the candidates).
    void comboz();
    // Appends the school's teachers to the candidates.
    void mol();
    // Redraws the preview from the picture choices.
    void zuzodur();
    // The current stage or school changed: the school's name and its principal's and
    // counsellor's, the grades and the candidates follow it; the pictures and texts
    // chosen stay.
    void follow_school_switch();

    // The current picture choices (file names of File1..File4; empty: none).
    certificates::PictureChoices choices() const;
    // Makes `name` the choice of a picture library's file list (nothing for the
    // text libraries); the preview is not redrawn.
    void set_choice(certificates::Library library, const QString& name);
    // The thumbnails of the shown gallery, element 1 first.
    QVector<QLabel*> thumbnails() const;
    // The picture the preview canvas shows.
    QImage preview() const;

private:
    void build_widgets();
    void load();
    void show_header();
    void fill_grades();
    void load_gallery(certificates::Library library);
    void lay_out_gallery();
    void fill_students();
    void make_certificates(certificates::Layout layout);
    QString current_school() const;
    QListWidget* picture_list(certificates::Library library) const;

    ShContext m_context;
    std::unique_ptr<DataControl> m_header;
    certificates::Library m_gallery = certificates::Library::Logo;
    QVector<ClickableLabel*> m_thumbs;  // the gallery strip

    certificates::Canvas* m_master = nullptr;
    QLabel* m_Label[8] = {};  // Label1..Label7 at their numbers
    QLabel* m_Label13 = nullptr;
    QLabel* m_Label15 = nullptr;
    QLabel* m_Label16 = nullptr;
    QTabBar* m_SSTab1 = nullptr;
    QListWidget* m_File[8] = {};  // File1..File7 at their numbers
    QLabel* m_Label18 = nullptr;
    QFrame* m_Frame1 = nullptr;
    QFrame* m_Frame2 = nullptr;
    QWidget* m_picBack = nullptr;
    QWidget* m_PicAll = nullptr;
    QScrollBar* m_VScroll1 = nullptr;
    QRadioButton* m_Option1 = nullptr;
    QRadioButton* m_Option2 = nullptr;
    QComboBox* m_Combo1 = nullptr;
    QComboBox* m_Combo2 = nullptr;
    QLineEdit* m_Text4 = nullptr;
    QLabel* m_Label14 = nullptr;
    QListWidget* m_List1 = nullptr;
    QLineEdit* m_Text1 = nullptr;
    QLineEdit* m_Text2 = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_Command2 = nullptr;
};

}  // namespace tawlex
