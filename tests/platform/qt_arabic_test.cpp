// Qt's own dialogs speak Arabic once the programs load Qt's Arabic catalogue, and
// a program without the catalogue starts all the same with the English texts.
#include "platform/qt_arabic.h"
#include "platform/dialogs.h"
#include "tests/support/test_env.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextItem>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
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

namespace {

// Records what a style draws: each run of text with where it starts. A run is drawn
// left to right in its own order, so the runs sorted by place read as the eye sees them.
class TextRecorder : public QPaintDevice {
public:
    QString seen() const {
        auto runs = m_engine.runs;
        std::sort(runs.begin(), runs.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        QString out;
        for (const auto& run : runs) out += run.second;
        out.remove(QRegularExpression(QStringLiteral("[\\x{2066}-\\x{2069}]")));
        return out;
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return 1000;
            case PdmHeight:
                return 100;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatioScaled:
                return int(QPaintDevice::devicePixelRatioFScale());
            default:
                return 1;
        }
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyTransform) transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            runs.append({transform.map(at).x(), item.text()});
        }
        Type type() const override { return User; }
        QTransform transform;
        QList<std::pair<double, QString>> runs;
    };
    mutable Engine m_engine;
};

// The look-in box's label as its style draws it, read left to right.
QString look_in_as_seen(QComboBox* box) {
    struct Open : QComboBox {
        using QComboBox::initStyleOption;
    };
    QStyleOptionComboBox opt;
    (box->*(&Open::initStyleOption))(&opt);
    TextRecorder recorder;
    QPainter painter(&recorder);
    painter.setLayoutDirection(box->layoutDirection());
    box->style()->drawControl(QStyle::CE_ComboBoxLabel, &opt, &painter, box);
    painter.end();
    return recorder.seen();
}

}  // namespace

// The program's file dialogs (templates, name import, the designer's save) list the
// names of a folder with nothing of Qt's English beside them ("Folder", "4 KB", "15 Dec
// 2026"), show the folder's path in its own order within the right-to-left dialog, and
// draw their captions without an underlined letter, however often Qt sets them.
TEST(QtArabic, FileDialogsShowNamesAndTheFolderInArabicOrder) {
    test::ensure_app();
    ASSERT_TRUE(load_qt_arabic());
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("قوالب")));
    QFile file(QDir(dir.path()).filePath(QStringLiteral("list.sty")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Title\r\nColumn\r\n");
    file.close();
    const QStringList names = {QStringLiteral("قوالب"), QStringLiteral("list.sty")};

    set_dialogs(nullptr);
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(list, nullptr);
            const QModelIndex folder = list->rootIndex();
            // The folder is read in the background.
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(folder) == 2; }));
            const QHeaderView* header = list->header();
            for (int column = 0; column < header->count(); ++column) {
                if (header->isSectionHidden(column)) continue;
                const QString caption =
                    list->model()->headerData(column, Qt::Horizontal).toString();
                EXPECT_TRUE(has_arabic(caption)) << caption.toStdString();
                for (int row = 0; row < 2; ++row) {
                    const QString shown =
                        list->model()->index(row, column, folder).data().toString();
                    EXPECT_TRUE(shown.isEmpty() || names.contains(shown) || has_arabic(shown))
                        << caption.toStdString() << ": " << shown.toStdString();
                }
            }
            // No underlined letter: it would break a word's joined letters apart. Also once
            // a folder is chosen in the list, when Qt captions the accept button afresh.
            for (auto* button : dialog->findChild<QDialogButtonBox*>()->buttons())
                EXPECT_FALSE(button->text().contains('&')) << button->text().toStdString();
            for (int row = 0; row < 2; ++row) {
                const QModelIndex entry = list->model()->index(row, 0, folder);
                if (entry.data().toString() != names[0]) continue;
                list->setCurrentIndex(entry);
                QApplication::processEvents();
                for (auto* button : dialog->findChild<QDialogButtonBox*>()->buttons()) {
                    EXPECT_FALSE(button->text().contains('&'))
                        << "a folder chosen: " << button->text().toStdString();
                }
            }
            for (auto* label : dialog->findChildren<QLabel*>())
                EXPECT_FALSE(label->text().contains('&')) << label->text().toStdString();
            auto* look_in = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
            ASSERT_NE(look_in, nullptr);
            EXPECT_EQ(look_in_as_seen(look_in), QDir::toNativeSeparators(dir.path()));
            dialog->reject();
        });
        const QString filter = QStringLiteral("STY (*.sty)");
        if (save) {
            save_file_dialog(QStringLiteral("حفظ قالب"), dir.path(), filter,
                             QStringLiteral("سجل متابعة"));
        } else {
            open_file_dialog(QStringLiteral("تحميل قالب"), dir.path(), filter);
        }
    }
    // Qt keeps a dialog's columns for every Qt program of the user: theirs are left alone.
    QFileDialog other;
    other.setOption(QFileDialog::DontUseNativeDialog);
    const QHeaderView* header = other.findChild<QTreeView*>(QStringLiteral("treeView"))->header();
    for (int column = 0; column < header->count(); ++column)
        EXPECT_FALSE(header->isSectionHidden(column)) << column;
}
