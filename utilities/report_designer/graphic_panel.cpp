/*
 * Holds the controls for picture, line and box elements and the ministry header's logo flag,
 * grouped in sections that show_element shows or hides by element kind. show_element also stores
 * the element's reference in m_ref. Every handler sends its edit to the model for that m_ref and
 * passes the resulting Status to m_check, the function given by the owning page. Edits therefore
 * apply to whichever element was shown last.
 */
#include "graphic_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "page_widgets.h"
#include "picture_files.h"
#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/dialogs.h"

namespace tawlex::designer {

using namespace widgets;

GraphicPanel::GraphicPanel(ReportModel* model, std::function<bool(const Status&)> check,
                           QWidget* parent)
    : QWidget(parent), m_model(model), m_check(std::move(check)) {
    setObjectName(QStringLiteral("GraphicPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QFormLayout* form = nullptr;

    // A picture of the data folder.
    m_picture_box = form_box(this, form);
    auto* file_row = new QHBoxLayout;
    m_file = named(new QLineEdit(m_picture_box), "PictureFile");
    // Read-only, so the file name changes only through choose_picture and the model.
    m_file->setReadOnly(true);
    m_file->setToolTip(QStringLiteral("ملف في مجلد البيانات"));
    auto* choose = button(m_picture_box, "ChoosePicture", QStringLiteral("اختيار صورة…"));
    file_row->addWidget(m_file, 1);
    file_row->addWidget(choose);
    form->addRow(QStringLiteral("الصورة"), file_row);
    m_picture_height =
        number_box(m_picture_box, "PictureHeight", 1, 200, 1, 1, QStringLiteral(" مم"));
    form->addRow(QStringLiteral("ارتفاع الصورة"), m_picture_height);
    form->addRow(note(m_picture_box, QStringLiteral("يتبع العرض نسبة الصورة؛ وتصغر إن لم "
                                                    "يتسع لها عرضها.")));
    m_picture_align = align_box(m_picture_box, "PictureAlign");
    form->addRow(QStringLiteral("المكان"), m_picture_align);
    layout->addWidget(m_picture_box);

    // A line, for signing on.
    m_line_box = form_box(this, form);
    m_line_length = number_box(m_line_box, "LineLength", 0, 1000, 5, 1, QStringLiteral(" مم"));
    // A length of 0, the box's minimum, shows this text in place of a number.
    m_line_length->setSpecialValueText(QStringLiteral("العرض كله"));
    form->addRow(QStringLiteral("طول الخط"), m_line_length);
    m_line_align = align_box(m_line_box, "LineAlign");
    form->addRow(QStringLiteral("المكان"), m_line_align);
    form->addRow(note(m_line_box, QStringLiteral("في صف خلايا يقف الخط أسفل الصف، بجانب نص "
                                                 "الخلية المجاورة.")));
    layout->addWidget(m_line_box);

    // A box: an area of a height, or a frame around the band.
    m_box_box = form_box(this, form);
    m_around = named(new QCheckBox(QStringLiteral("إطار حول محتوى الشريط كله"), m_box_box),
                     "BoxAroundBand");
    form->addRow(m_around);
    m_box_height = number_box(m_box_box, "BoxHeight", 1, 200, 1, 1, QStringLiteral(" مم"));
    form->addRow(QStringLiteral("ارتفاع الإطار"), m_box_height);
    layout->addWidget(m_box_box);

    m_thickness_box = form_box(this, form);
    m_thickness =
        number_box(m_thickness_box, "LineThickness", 0.25, 10, 0.25, 2, QStringLiteral(" نقطة"));
    form->addRow(QStringLiteral("سمك الخط"), m_thickness);
    layout->addWidget(m_thickness_box);

    // The label names the logo file, taken from the data folder's logo path and wrapped by isolate
    // before being placed in the Arabic text.
    m_logo =
        named(new QCheckBox(QStringLiteral("الشعار فوق الترويسة (%1)")
                                    .arg(isolate(QFileInfo(data_folder::logo_file()).fileName())),
                                this),
              "MinistryLogo");
    layout->addWidget(m_logo);

    connect(choose, &QPushButton::clicked, this, &GraphicPanel::choose_picture);
    connect(m_picture_height, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { m_check(m_model->set_picture_height(m_ref, v)); });
    // Both alignment combos share one handler. Each lambda captures its own combo, so align_of
    // reads the one that fired.
    for (QComboBox* align : {m_picture_align, m_line_align}) {
        connect(align, &QComboBox::activated, this,
                [this, align] { m_check(m_model->set_align(m_ref, align_of(align))); });
    }
    connect(m_line_length, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { m_check(m_model->set_line_length(m_ref, v)); });
    connect(m_thickness, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { m_check(m_model->set_line_thickness(m_ref, v)); });
    // Ticking sends a height of 0. Unticking sends whatever the height box holds. With 30 in the
    // box, ticking stores 0 and unticking stores 30 again. show_element reads any height of 0 or
    // less as a frame around the band or cell.
    connect(m_around, &QCheckBox::toggled, this, [this](bool on) {
        m_check(m_model->set_box_height(m_ref, on ? 0 : m_box_height->value()));
    });
    connect(m_box_height, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { m_check(m_model->set_box_height(m_ref, v)); });
    connect(m_logo, &QCheckBox::toggled, this,
            [this](bool on) { m_check(m_model->set_ministry_logo(m_ref, on)); });
}

// The dialog opens at the data folder root, and an empty result means the user cancelled.
// picture_name_for gets the chosen path and the element's current file, or an empty string if the
// element is gone. A failure is shown in a message box and the model is left unchanged.
void GraphicPanel::choose_picture() {
    const QString chosen = open_file_dialog(QStringLiteral("اختيار صورة للتقرير"),
                                            data_folder::root(), picture_filter());
    if (chosen.isEmpty()) return;
    const Element* shown = m_model->element(m_ref);
    auto name = picture_name_for(chosen, shown ? shown->file : QString());
    if (!name.ok()) {
        msgbox(name.error(), Buttons::Ok, Icon::Exclamation, QStringLiteral("محرر التقارير"));
        return;
    }
    m_check(m_model->set_picture_file(m_ref, *name));
}

void GraphicPanel::show_element(const ElementRef& ref, const Element& e) {
    m_ref = ref;
    using K = Element::Kind;
    const bool picture = e.kind == K::Picture, line = e.kind == K::Line, box = e.kind == K::Box;
    const bool ministry = e.kind == K::MinistryHeader;
    // The whole panel is hidden for kinds other than picture, line, box and ministry header.
    setVisible(picture || line || box || ministry);
    m_picture_box->setVisible(picture);
    m_line_box->setVisible(line);
    m_box_box->setVisible(box);
    // Lines and boxes share one thickness control and both write it through set_line_thickness.
    m_thickness_box->setVisible(line || box);
    m_logo->setVisible(ministry);
    if (picture) {
        show_text(m_file, QDir::toNativeSeparators(e.file));
        show_value(m_picture_height, e.height);
        show_data(m_picture_align, int(e.style.align));
    }
    if (line) {
        show_value(m_line_length, e.length);
        show_data(m_line_align, int(e.style.align));
    }
    if (box) {
        // While the frame option is on, the height box is disabled and keeps its last value, so
        // unticking restores that height.
        show_check(m_around, e.height <= 0);
        // In a row cell the frame has the row's height; elsewhere it surrounds the band's content.
        m_around->setText(ref.cell >= 0 ? QStringLiteral("إطار حول الخلية بارتفاع الصف")
                                        : QStringLiteral("إطار حول محتوى الشريط كله"));
        m_box_height->setEnabled(e.height > 0);
        if (e.height > 0) show_value(m_box_height, e.height);
    }
    if (line || box) show_value(m_thickness, e.thickness);
    if (ministry) show_check(m_logo, e.logo);
}

}  // namespace tawlex::designer
