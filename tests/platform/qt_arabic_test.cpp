// Qt's own dialogs speak Arabic once the programs load Qt's Arabic catalogue, and
// a program without the catalogue starts all the same with the English texts.
#include "platform/qt_arabic.h"
#include "tests/support/test_env.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tawlex;

namespace {

bool has_arabic(const QString& text) {
    for (QChar c : text) {
        if (c.script() == QChar::Script_Arabic) return true;
    }
    return false;
}

// The texts of the buttons and labels Qt's own file dialog shows.
QStringList file_dialog_texts(QFileDialog::AcceptMode mode) {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    QStringList texts;
    for (auto* b : dialog.findChildren<QDialogButtonBox*>()) {
        for (auto* button : b->buttons()) texts << button->text();
    }
    for (auto* label : dialog.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&dialog) && !label->text().isEmpty()) texts << label->text();
    }
    return texts;
}

}  // namespace

// One process: the missing catalogue is tried first, before the real one is in.
TEST(QtArabic, MissingCatalogueLeavesTheProgramRunningInEnglish) {
    test::ensure_app();
    QTemporaryDir empty;
    EXPECT_FALSE(load_qt_arabic(empty.path()));
    EXPECT_FALSE(load_qt_arabic(empty.path() + QStringLiteral("/no-such-folder")));
    const QStringList texts = file_dialog_texts(QFileDialog::AcceptOpen);
    EXPECT_TRUE(texts.contains(QStringLiteral("Cancel"))) << texts.join(" | ").toStdString();
}

TEST(QtArabic, FileDialogsButtonsAndLabelsComeInArabic) {
    test::ensure_app();
    ASSERT_TRUE(load_qt_arabic())
        << "qtbase_ar.qm not in "
        << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()
        << " (Debian package qt6-translations-l10n)";
    for (auto mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
        const QStringList texts = file_dialog_texts(mode);
        ASSERT_FALSE(texts.isEmpty());
        for (const QString& t : texts) {
            EXPECT_TRUE(has_arabic(t)) << "English in Qt's file dialog: " << t.toStdString();
        }
    }
    // The standard buttons of Qt's other dialogs too.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    for (auto* button : box.buttons()) {
        EXPECT_TRUE(has_arabic(button->text())) << button->text().toStdString();
    }
}
