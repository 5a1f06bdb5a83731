/*
 * Builds the fixed-size About dialog by hand on a white, right-to-left window. It holds a banner
 * picture, the program's name and release lines, the read-only dedication text, a rule and one
 * button. Each is placed in twips through twips::place. show_about keeps a single instance through
 * the guarded pointer g_about and show_single.
 */
#include "shell/about.h"

#include "platform/single_window.h"
#include "platform/twips.h"
#include "shell/picture_widgets.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace tawlex {
namespace {

const char* const kDedication =
    "الحمد لله رب العالمين والصلاة والسلام على أشرف الأنبياء والمرسلين.\n"
    "نضع بين أيدي زملائنا في ادارات المدارس هذا البرنامج ليعينهم على أعمالهم اليومية: "
    "سحب أسماء الطلاب والمعلمين من نظام نور، وطباعة الكشوف والنماذج، وتصدير القوائم الى "
    "الورد، ومتابعة الاقامات والشهادات.\n"
    "والشكر موصول لكل من أعد التقارير وشارك في اجابة أسئلة المستخدمين واقتراحاتهم.\n"
    "مع تحيات فريق البرنامج، ونسأل الله أن ينفع به.";

// A QPointer clears itself when the dialog is deleted, so it never holds the address of a
// destroyed window.
QPointer<About> g_about;

// The colour is set on the palette's WindowText role, which is the role a QLabel draws its text
// with.
QLabel* line_label(const QString& text, double points, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(points);
    font.setBold(true);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

About::About(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("حول البرنامج "));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::Tool);
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    twips::set_client_size(this, 6675, 7125);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setScaledContents(true);
    twips::place(picture, 360, 120, 5940, 2970);
    // The picture is placed before its pixmap is made, because the pixmap is rendered at
    // picture->size(); doing it the other way round would render at the label's default size.
    picture->setPixmap(shell_icon(QStringLiteral("about_banner")).pixmap(picture->size()));

    auto* name = line_label(QStringLiteral("Tawlex2014 "), 36, QColor(0x00, 0x00, 0x80), this);
    name->setObjectName(QStringLiteral("lblTitle"));
    twips::place(name, 360, 3120, 5940, 840);
    auto* release =
        line_label(QStringLiteral(" الاصدار  الثامن عشر  "), 15.75, QColor(0x80, 0x00, 0x00), this);
    release->setObjectName(QStringLiteral("lblVersion"));
    twips::place(release, 360, 3960, 5940, 450);

    auto* words = new QTextEdit(this);
    words->setObjectName(QStringLiteral("lblDescription"));
    words->setReadOnly(true);
    words->setFrameShape(QFrame::NoFrame);
    // kDedication holds UTF-8 bytes, so fromUtf8 is needed for the Arabic text to come out as
    // written.
    words->setPlainText(QString::fromUtf8(kDedication));
    // In this right-to-left window the leading edge is the right one, so the text starts at the
    // right.
    words->setAlignment(Qt::AlignLeading);
    QPalette blue = words->palette();
    blue.setColor(QPalette::Text, Qt::blue);
    words->setPalette(blue);
    twips::place(words, 360, 4440, 5940, 1800);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: grey"));
    twips::place(line, 360, 6330, 5940, 30);

    auto* ok = new QPushButton(QStringLiteral("خروج"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, the button is what Enter presses.
    ok->setDefault(true);
    ok->setAutoDefault(true);
    twips::place(ok, 2520, 6480, 1620, 450);
    // Enter and Escape both press it; either way the window is destroyed.
    connect(ok, &QPushButton::clicked, this, &QDialog::reject);
}

About* show_about(QWidget* owner) {
    return show_single(g_about, [owner] { return new About(owner); });
}

}  // namespace tawlex
