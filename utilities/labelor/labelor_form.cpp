/*
 * Builds Labelor's window: a drive combo, a folder list, a report-file list, the report.ini editor
 * and its buttons, all placed in twips. Picking a drive calls FolderList::set_path; the list then
 * emits path_changed, and Dir1_Change stores the folder, syncs the combo, remembers the folder for
 * that drive and refills File1 with the folder's report files. Command1 fills the editor from
 * File1's entries, and Command2 and Command3 save or open report.ini in the stored folder. The
 * subject and period buttons type their captions into the editor.
 */
#include "labelor_form.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>

#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "report_names.h"
#include "shell/picture_widgets.h"

namespace tawlex::labelor {
namespace {

// The title of every message box this window shows.
const QString kNotice = QStringLiteral("تنبيه");

// index keys the button in m_command5 or m_command6 and is passed to its click handler.
struct Caption {
    int index;
    int position;  // x for the period buttons, y for the subject buttons
    const char* text;
};

// The x positions step down by 1320 twips, so period 1 sits rightmost. Each button is 1215 wide,
// leaving a gap of 105.
const Caption kPeriods[] = {
    {6, 6240, "الفترة 1"},
    {7, 4920, "الفترة 2"},
    {8, 3600, "الفترة 3"},
    {9, 2280, "الفترة 4"},
};

// The indices are not in y order, and gaps appear after 4920 and 5880. Each entry is its own
// button, even where two captions match.
const Caption kSubjects[] = {
    {0, 960, "تربية بدنية"},
    {1, 1320, "تربية فنيةومهنية"},
    {6, 1680, "فقه"},
    {5, 2040, "لغتي"},
    {3, 2400, "علوم"},
    {2, 2760, "رياضيات"},
    {7, 3120, "توحيد"},
    {9, 3480, "القران وتفسيره"},
    {8, 3840, "تربية أجتماعية ووطنية"},
    {10, 4200, "توحيد"},
    {12, 4560, "فقه وسلوك"},
    {13, 4920, "تربية نسوية اسرية"},
    {14, 5520, "اللغة الإنجليزية"},
    {15, 5880, "الحديث والسيرة"},
    {4, 6840, "قران"},
    {11, 7200, "سلوك"},
};

// The folder list starts in the data folder; when that is missing, in the
// nearest folder above it that exists.
QString existing_folder(QString path) {
    // The loop climbs one parent at a time until it reaches a folder that exists. For example,
    // with /data/a missing, /data/a/b falls back to /data. At a root, the parent path equals the
    // path itself, so the loop stops there and falls back to the home folder.
    path = QDir::cleanPath(path);
    while (!QFileInfo(path).isDir()) {
        const QString up = QFileInfo(path).path();
        if (up == path) return QDir::homePath();
        path = up;
    }
    return path;
}

// A root that has no valid storage info still counts as ready if it is a readable folder. Only a
// valid volume also has to report isReady.
bool drive_ready(const QString& root) {
    const QStorageInfo info(root);
    return QFileInfo(root).isDir() && QFileInfo(root).isReadable() &&
           (!info.isValid() || info.isReady());
}

}  // namespace

// ------------------------------------------------------------------ FolderList

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    // Each item keeps its full folder path in Qt::UserRole, so the indented display text is never
    // parsed.
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { set_path(item->data(Qt::UserRole).toString()); });
}

void FolderList::set_path(const QString& path) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // Normalizing first makes two spellings of the same folder compare equal. The early return
    // means an unchanged path neither rebuilds the list nor emits path_changed.
    if (clean == m_path) return;
    m_path = clean;

    clear();
    const QIcon open_icon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed_icon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The chain of folders from the root down to this one.
    QStringList chain;
    // The folder is prepended at each step until cdUp fails at the root. For example, /home/u
    // gives the chain /, /home, /home/u.
    for (QDir dir(clean);;) {
        chain.prepend(dir.absolutePath());
        if (!dir.cdUp()) break;
    }
    int depth = 0;
    QListWidgetItem* current = nullptr;
    for (const QString& folder : chain) {
        // A root has an empty fileName, so it is shown by its own path in native separators.
        const QString name =
            QDir(folder).isRoot() ? QDir::toNativeSeparators(folder) : QFileInfo(folder).fileName();
        auto* item =
            new QListWidgetItem(open_icon, QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, folder);
        // When the loop ends, current is the last item of the chain: the folder being shown.
        current = item;
        ++depth;
    }
    // Subfolders are indented one level deeper than the folder itself and sorted by name, ignoring
    // case.
    const QStringList children =
        QDir(clean).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& child : children) {
        auto* item =
            new QListWidgetItem(closed_icon, QString(depth * 2, QLatin1Char(' ')) + child, this);
        item->setData(Qt::UserRole, QDir(clean).filePath(child));
    }
    setCurrentItem(current);
    emit path_changed(m_path);
}

// ----------------------------------------------------------------- LabelorForm

LabelorForm::LabelorForm(QWidget* parent, const QString& start_folder)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setLayoutDirection(Qt::LeftToRight);
    twips::set_client_size(this, 11070, 7650);

    m_drive1 = new QComboBox(this);
    m_drive1->setObjectName(QStringLiteral("Drive1"));
    twips::place(m_drive1, 240, 120, 2055, 315);
    // The combo shows native separators but stores the cleaned root as item data; select_drive_of
    // and Drive1_Change compare against that data.
    for (const QString& root : drive_roots()) {
        m_drive1->addItem(QDir::toNativeSeparators(root), root);
    }

    m_dir1 = new FolderList(this);
    m_dir1->setObjectName(QStringLiteral("Dir1"));
    twips::place(m_dir1, 240, 600, 1935, 2115);

    m_file1 = new QListWidget(this);
    m_file1->setObjectName(QStringLiteral("File1"));
    twips::place(m_file1, 240, 2760, 1935, 2040);

    // Graphical buttons: the picture above the caption. Beside it, Qt would draw an
    // Arabic caption against the button's edge, or the picture over a wrapped caption.
    auto make_button = [this](const char* name, const QString& caption, QStyle::StandardPixmap icon,
                              int x, int y, int w, int h) {
        auto* button = new PictureButton(caption, style()->standardIcon(icon), this);
        button->setObjectName(QString::fromLatin1(name));
        twips::place(button, x, y, w, h);
        return button;
    };
    QPushButton* command1 = make_button("Command1", QStringLiteral("التقاط اسماء التقرير"),
                                        QStyle::SP_FileDialogDetailedView, 240, 4920, 1815, 855);
    QPushButton* command3 = make_button("Command3", QStringLiteral("فتح الملف"),
                                        QStyle::SP_DialogOpenButton, 240, 5880, 1815, 735);
    QPushButton* command2 = make_button("Command2", QStringLiteral("حفظ الملف"),
                                        QStyle::SP_DialogSaveButton, 240, 6720, 1815, 735);

    m_text1 = new QPlainTextEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    // Narrower than its first place, so that the subject column beside it stays
    // within the window.
    twips::place(m_text1, 2280, 840, 6915, 6735);
    m_text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text1->setFont(QFont(QStringLiteral("MS Sans Serif"), 18));
    QPalette palette = m_text1->palette();
    palette.setColor(QPalette::Base,
                     palette.color(QPalette::Button));  // the scroll-bar grey
    m_text1->setPalette(palette);
    // Installing the filter lets eventFilter see the editor's key presses before the editor
    // handles them.
    m_text1->installEventFilter(this);

    for (const Caption& c : kPeriods) {
        auto* button = new QPushButton(QString::fromUtf8(c.text), this);
        button->setObjectName(QStringLiteral("Command6_%1").arg(c.index));
        // A row and a column of buttons 360 apart: 360 high, so none lies on the
        // next one or on the editor.
        twips::place(button, c.position, 480, 1215, 360);
        m_command6.insert(c.index, button);
        // Each lambda captures its own index, so one handler serves every period button.
        connect(button, &QPushButton::clicked, this, [this, i = c.index] { Command6_Click(i); });
    }
    for (const Caption& c : kSubjects) {
        auto* button = new QPushButton(QString::fromUtf8(c.text), this);
        button->setObjectName(QStringLiteral("Command5_%1").arg(c.index));
        twips::place(button, 9255, c.position, 1695, 360);
        m_command5.insert(c.index, button);
        connect(button, &QPushButton::clicked, this, [this, i = c.index] { Command5_Click(i); });
    }

    // QComboBox::activated fires only on user choice, so setting the combo from code does not land
    // here.
    connect(m_drive1, &QComboBox::activated, this, [this] { Drive1_Change(); });
    connect(m_dir1, &FolderList::path_changed, this, [this] { Dir1_Change(); });
    connect(command1, &QPushButton::clicked, this, &LabelorForm::Command1_Click);
    connect(command2, &QPushButton::clicked, this, &LabelorForm::Command2_Click);
    connect(command3, &QPushButton::clicked, this, &LabelorForm::Command3_Click);

    // m_path starts empty, so this first set_path always emits path_changed. Dir1_Change therefore
    // fills File1 before the constructor returns.
    m_dir1->set_path(existing_folder(start_folder.isEmpty() ? data_folder::root() : start_folder));
}

void LabelorForm::select_drive_of(const QString& path) {
    QStringList roots;
    for (int i = 0; i < m_drive1->count(); ++i) roots << m_drive1->itemData(i).toString();
    // drive_of picks the longest root that holds the path, so /media/usb wins over / for
    // /media/usb/x. It returns empty when no root matches.
    m_drive = drive_of(path, roots);
    const int index = roots.indexOf(m_drive);
    if (index >= 0 && index != m_drive1->currentIndex()) {
        // The blocker stops the combo's signals while its index is set from code.
        const QSignalBlocker block(m_drive1);
        m_drive1->setCurrentIndex(index);
    }
}

void LabelorForm::Drive1_Change() {
    const QString root = m_drive1->currentData().toString();
    // Picking the drive already in use does nothing, so the folder shown stays put.
    if (root.isEmpty() || root == m_drive) return;
    if (!drive_ready(root)) {
        msgbox(QStringLiteral("الجهاز غير جاهز ") + isolate_path(root), Buttons::Ok,
               Icon::Exclamation, kNotice);
        // Sets the combo back to the drive of the folder still shown.
        select_drive_of(m_dir1->path());  // back to the drive in use
        return;
    }
    const QString remembered = m_drive_folders.value(root);
    // The folder last shown on this drive is reopened if it still exists; otherwise the drive's
    // root is shown.
    m_dir1->set_path(QFileInfo(remembered).isDir() ? remembered : root);
}

void LabelorForm::Dir1_Change() {
    // Save and open both work in this folder.
    m_file_folder = m_dir1->path();
    select_drive_of(m_file_folder);
    // A folder is remembered for its drive only when a drive was found for it.
    if (!m_drive.isEmpty()) m_drive_folders.insert(m_drive, m_file_folder);
    m_file1->clear();
    m_file1->addItems(report_files(m_file_folder));
}

void LabelorForm::Command1_Click() {
    QStringList files;
    for (int i = 0; i < m_file1->count(); ++i) files << m_file1->item(i)->text();
    // This replaces the whole editor text, so any unsaved edits are lost.
    m_text1->setPlainText(capture_text(files));
}

void LabelorForm::Command2_Click() {
    // A failure is shown in a message box; a successful save shows nothing.
    if (Status s = save_report_ini(m_file_folder, m_text1->toPlainText()); !s.ok()) {
        msgbox(s.error(), Buttons::Ok, Icon::Exclamation, kNotice);
    }
}

void LabelorForm::Command3_Click() {
    const auto text = open_report_ini(m_file_folder);
    if (!text.ok()) {
        msgbox(text.error(), Buttons::Ok, Icon::Exclamation, kNotice);
        return;
    }
    m_text1->setPlainText(*text);
}

// An index with no button does nothing. Subject names go in at the cursor with no leading space.
void LabelorForm::Command5_Click(int index) {
    const QPushButton* button = m_command5.value(index);
    if (!button) return;
    m_text1->insertPlainText(button->text());
}

void LabelorForm::Command6_Click(int index) {
    const QPushButton* button = m_command6.value(index);
    if (!button) return;
    // Period names get a leading space, and focus returns to the editor so typing can go on.
    m_text1->insertPlainText(QLatin1Char(' ') + button->text());
    m_text1->setFocus();
}

bool LabelorForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_text1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == QStringLiteral("1")) {
        // The "1" key puts the first period's name before the digit it types.
        m_text1->insertPlainText(QStringLiteral("الفترة الاولي"));
    }
    // The event is not consumed, so the editor still types the "1" after the inserted name.
    return QWidget::eventFilter(watched, event);
}

}  // namespace tawlex::labelor
