#include "platform/qt_arabic.h"

#include "platform/bidi_text.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QTranslator>
#include <QTreeView>

namespace tawlex {
namespace {

// Draws the paths of the look-in box, shown and listed, in their own order: in a
// right-to-left box "/home/user" otherwise comes out as "home/user/".
class PathsInOwnOrder : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
            box && element == CE_ComboBoxLabel && !box->currentText.isEmpty()) {
            QStyleOptionComboBox own(*box);
            own.currentText = isolate(box->currentText);
            return QProxyStyle::drawControl(element, &own, painter, widget);
        }
        if (auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            item && element == CE_MenuItem && !item->text.isEmpty()) {
            QStyleOptionMenuItem own(*item);
            own.text = isolate(item->text);
            return QProxyStyle::drawControl(element, &own, painter, widget);
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// A caption without its underlined letter: "&" marks the letter, "&&" is an "&".
QString without_mnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && ++i == text.size()) break;
        out += text[i];
    }
    return out;
}

// Qt's catalogue, with the file dialog's captions given without an underlined letter:
// in Arabic it breaks a word's joined letters apart ("ا&فتح" shows as "افـتح"), and the
// dialog captions its buttons afresh as the user moves about (its accept button becomes
// "Open" on a folder), so the captions are mended where they come from.
class ArabicCatalogue : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        const QString text = QTranslator::translate(context, source, disambiguation, n);
        if (qstrcmp(context, "QFileDialog") != 0 || !text.contains(u'&')) return text;
        return without_mnemonic(text);
    }
};

}  // namespace

bool load_qt_arabic(const QString& folder) {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    const QString where =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // Owned by the application, so it lives as long as the texts are asked for.
    auto* translator = new ArabicCatalogue(app);
    if (!translator->load(QStringLiteral("qtbase_ar"), where) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

void prepare_file_dialog(QFileDialog& dialog) {
    // Qt's own dialog: a platform's would be out of reach of what follows.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : buttons->buttons()) button->setIcon(QIcon());
    }
    // An underlined letter ("ا&حفظ", "ا&سم الملفّ:") breaks a word's joined letters apart.
    for (const auto label : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType,
                             QFileDialog::Accept, QFileDialog::Reject}) {
        dialog.setLabelText(label, dialog.labelText(label).remove(QLatin1Char('&')));
    }
    // Right to left, the size grip takes the corner of the buttons.
    dialog.setSizeGripEnabled(false);
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        for (int column = 1; column < header->count(); ++column) header->hideSection(column);
        const QHeaderView::ResizeMode names = header->sectionResizeMode(0);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        // Its menu would bring the columns back.
        header->setContextMenuPolicy(Qt::NoContextMenu);
        // Qt keeps the columns it shows among the settings every Qt program of this user
        // shares: they are as they were before the dialog keeps them.
        QObject::connect(&dialog, &QDialog::finished, header, [header, names] {
            header->setSectionResizeMode(0, names);
            for (int column = 1; column < header->count(); ++column) header->showSection(column);
        });
    }
    if (auto* look_in = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
        auto* style = new PathsInOwnOrder;
        style->setParent(look_in);
        look_in->setStyle(style);
    }
}

}  // namespace tawlex
