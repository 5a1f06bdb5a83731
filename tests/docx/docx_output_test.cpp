/*
 * Tests the docx output path. save_new writes a Document into a folder under a name that never
 * clashes with an existing file, and safe_file_name cleans a title before it becomes part of a
 * path. hand_over saves into a Tawlex subfolder of the documents folder and asks the opener to
 * show the file; when that fails, it tells the user through a message box. The tests redirect the
 * documents folder through an environment variable held by TempDocuments, record opener calls with
 * RecordingOpener and script message boxes with ScriptedDialogs, all set up before the call under
 * test. Saved files are read back through the docx reader to check what they hold.
 */
#include "platform/docx/docx_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "tests/docx/docx_reader.h"
#include "tests/support/recording_seams.h"
#include "tests/support/scripted_dialogs.h"

using namespace tawlex;
using namespace tawlex::docx;

// gtest finds this by argument lookup for QString values, so failed comparisons print the text
// converted to UTF-8.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace {

// The single paragraph lets each saved file be told apart by its first text.
Document one_line(const QString& text) {
    Document doc;
    doc.insert_text(text);
    return doc;
}

// Returns an empty string when the body has no paragraphs, so such a file fails the comparison
// instead of indexing out of range.
QString first_text(const QString& path) {
    const auto body = test::parse_document_xml(test::document_xml_of_file(path));
    return body.paragraphs.empty() ? QString() : body.paragraphs[0].text();
}

using test::RecordingOpener;

// Points the documents folder at a temporary one for the life of the object.
class TempDocuments {
public:
    // Saves whether the variable was set, and its old value, before overwriting it. An empty
    // folder means this object's own temporary directory.
    explicit TempDocuments(const QString& folder = QString()) {
        m_had = qEnvironmentVariableIsSet("TAWLEX_DOCUMENTS_DIR");
        m_old = qgetenv("TAWLEX_DOCUMENTS_DIR");
        qputenv("TAWLEX_DOCUMENTS_DIR", (folder.isEmpty() ? m_dir.path() : folder).toLocal8Bit());
    }
    // Restores the old value, or unsets the variable if it was not set before. Both checks are
    // needed because qgetenv gives an empty value for an unset variable and for an empty one
    // alike.
    ~TempDocuments() {
        if (m_had)
            qputenv("TAWLEX_DOCUMENTS_DIR", m_old);
        else
            qunsetenv("TAWLEX_DOCUMENTS_DIR");
    }
    QString path() const { return m_dir.path(); }

private:
    // Created even when a folder is given, but only used as the default.
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_had = false;
};


}  // namespace

// Three saves under one title give the bare name, then " (2)" and " (3)". Each file still holds
// its own number, so no save replaced an earlier one.
TEST(DocxOutput, NamesAreNewEveryTimeAndNothingIsOverwritten) {
    QTemporaryDir dir;
    const QString name = QStringLiteral("كشف الطلاب");
    QStringList paths;
    for (int i = 1; i <= 3; ++i) {
        auto saved = save_new(one_line(QString::number(i)), dir.path(), name);
        ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
        paths << QFileInfo(*saved).fileName();
    }
    EXPECT_EQ(paths, QStringList({name + ".docx", name + " (2).docx", name + " (3).docx"}));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(first_text(QDir(dir.path()).filePath(paths[i - 1])), QString::number(i));

    // A file the user keeps under the next name is left alone.
    QFile mine(QDir(dir.path()).filePath(name + " (4).docx"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();
    // " (4)" is taken by the user's file, so this save must move on to " (5)" and leave that
    // file's bytes as they were.
    auto saved = save_new(one_line("5"), dir.path(), name);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(QFileInfo(*saved).fileName(), name + " (5).docx");
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "mine");
}

TEST(DocxOutput, FileNamesAreCheckedBeforeTheyBecomePaths) {
    // Slashes and reserved characters become '-', surrounding spaces and dots are trimmed, an
    // empty result falls back to a default name and long names are cut to 120 characters. For
    // "../../etc/passwd", the slashes give "..-..-etc-passwd", and trimming the leading dots
    // leaves "-..-etc-passwd".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("شهادة أحمد"), QStringLiteral("شهادة أحمد")},
        {QStringLiteral("كشف 1/2"), QStringLiteral("كشف 1-2")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("-..-etc-passwd")},
        {QStringLiteral("a\\b:c*d?e\"f<g>h|i"), QStringLiteral("a-b-c-d-e-f-g-h-i")},
        {QStringLiteral("  .hidden. "), QStringLiteral("hidden")},
        {QStringLiteral("tab\there"), QStringLiteral("tab-here")},
        {QString(), QStringLiteral("مستند")},
        {QStringLiteral(" ... "), QStringLiteral("مستند")},
        {QString(300, QChar(u'س')), QString(120, QChar(u'س'))},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(safe_file_name(given), expected) << given.toStdString();

    // Even a title that tries to climb out of the folder must be saved directly inside it.
    QTemporaryDir dir;
    auto saved = save_new(one_line("x"), dir.path(), QStringLiteral("../outside"));
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(QFileInfo(*saved).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
}

TEST(DocxOutput, AFolderThatCannotBeMadeIsAFailure) {
    QTemporaryDir dir;
    // A folder inside a plain file cannot exist, whoever runs the test.
    QFile plain(QDir(dir.path()).filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // This folder path runs through a plain file, so it cannot be created. The result must be a
    // failure with an error text.
    auto saved = save_new(one_line("x"), plain.fileName() + "/Tawlex", "list");
    EXPECT_FALSE(saved.ok());
    EXPECT_FALSE(saved.error().isEmpty());
}

TEST(DocxOutput, HandOverSavesInTheTawlexFolderAndOpensTheFile) {
    // The seams are built first so that hand_over sees the redirected folder and the recording
    // opener. Success means no message was shown.
    TempDocuments documents;
    RecordingOpener opener;
    test::ScriptedDialogs dialogs;
    auto saved = hand_over(one_line(QStringLiteral("شهادة")), QStringLiteral("شهادة تقدير"));
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    EXPECT_EQ(QFileInfo(*saved).absolutePath(), QDir(documents.path()).absoluteFilePath("Tawlex"));
    EXPECT_EQ(opener.opened, QStringList{*saved});
    EXPECT_EQ(first_text(*saved), QStringLiteral("شهادة"));
    EXPECT_TRUE(dialogs.messages().empty());
}

// Saved but not opened: the message names the folder and the document so that each
// reads in its own order in the right-to-left box: the folder from its first folder to
// its last, each folder name as on a line of its own, and the document's name right to
// left with its Latin end whole after its Arabic words ("كشف الأول الابتدائي - 1.docx",
// never "... - docx.1").
TEST(DocxOutput, AnUnopenedDocumentsFolderAndNameReadInTheirOwnOrder) {
    QTemporaryDir root;
    // A folder name that mixes Arabic with "(2)" puts both directions on the folder line.
    TempDocuments documents(QDir(root.path()).filePath(QStringLiteral("مستندات (2)")));
    const QStringList folders =
        QDir::toNativeSeparators(output_folder()).split(QDir::separator(), Qt::SkipEmptyParts);
    // The opener reports failure, so every hand_over here ends in a message.
    RecordingOpener opener(false);
    test::ScriptedDialogs dialogs;
    // The second entry repeats the first title, so it must get " (2)" because the first save
    // already exists.
    const struct {
        const char* title;
        const char* words;
        const char* latin_end;
    } names[] = {
        {"كشف الطلاب", "كشف الطلاب", ".docx"},
        {"كشف الطلاب", "كشف الطلاب ", "(2).docx"},
        {"كشف الأول الابتدائي / 1", "كشف الأول الابتدائي - ", "1.docx"},
    };
    for (const auto& n : names) {
        const QString words = QString::fromUtf8(n.words);
        const QString latin_end = QString::fromUtf8(n.latin_end);
        SCOPED_TRACE((words + latin_end).toStdString());
        dialogs.expect_message(Answer::Ok);
        ASSERT_TRUE(hand_over(one_line("x"), QString::fromUtf8(n.title)).ok());
        const QStringList lines = dialogs.messages().back().text.split('\n');
        // Dereferences the match without checking it, so each use comes after an any_of assertion
        // for the same text.
        auto line_with = [&](const QString& part) {
            return *std::find_if(lines.begin(), lines.end(),
                                 [&](const QString& l) { return l.contains(part); });
        };
        ASSERT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const QString& l) { return l.contains(words); }));
        const QString name_line = line_with(words);
        const int at = name_line.indexOf(words);
        const int end_at = name_line.indexOf(latin_end, at + words.size());
        ASSERT_GE(end_at, 0);
        // Treated below as on-screen places: decreasing across the Arabic words, consecutive
        // across the Latin end, with the whole end to the left of every word.
        const std::vector<int> word_places = test::visual_places(name_line, at, at + words.size());
        const std::vector<int> end_places =
            test::visual_places(name_line, end_at, end_at + latin_end.size());
        // The words right to left; the Latin end left to right, whole, to their left.
        for (size_t k = 0; k + 1 < word_places.size(); ++k)
            EXPECT_GT(word_places[k], word_places[k + 1]) << k;
        for (size_t k = 0; k + 1 < end_places.size(); ++k)
            EXPECT_EQ(end_places[k + 1], end_places[k] + 1) << k;
        EXPECT_LT(end_places.back(), *std::min_element(word_places.begin(), word_places.end()));

        ASSERT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const QString& l) { return l.contains(folders.last()); }));
        const QString folder_line = line_with(folders.last());
        // from moves past each match so that folders with the same name are found in order. A
        // last_place of -1 lets the first folder sit anywhere.
        int from = 0, last_place = -1;
        for (const QString& folder : folders) {
            const int start = folder_line.indexOf(folder, from);
            ASSERT_GE(start, 0) << folder.toStdString();
            EXPECT_EQ(test::seen_order(folder_line, start, start + folder.size()),
                      test::seen_order(folder, 0, folder.size()))
                << folder.toStdString();
            // Each folder after the one before it, left to right.
            const std::vector<int> places =
                test::visual_places(folder_line, start, start + folder.size());
            EXPECT_GT(*std::min_element(places.begin(), places.end()), last_place)
                << folder.toStdString();
            last_place = *std::max_element(places.begin(), places.end());
            from = start + folder.size();
        }
    }
}

// Each case has its own scope, so its environment and seams are torn down before the next case
// starts.
TEST(DocxOutput, HandOverTellsTheUserWhatWentWrong) {
    {
        // Saved but not opened: the message names the file.
        TempDocuments documents;
        RecordingOpener opener(false);
        test::ScriptedDialogs dialogs;
        dialogs.expect_message(Answer::Ok, QStringLiteral("Tawlex"));
        auto saved = hand_over(one_line("x"), "list");
        EXPECT_TRUE(saved.ok());
        EXPECT_TRUE(QFileInfo::exists(*saved));
    }
    {
        // Not saved: a message, a failure, and nothing opened.
        QTemporaryDir dir;
        QFile plain(QDir(dir.path()).filePath("plain"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.close();
        // The documents folder is a plain file, so the Tawlex folder cannot be made and the save
        // fails.
        TempDocuments documents(plain.fileName());
        RecordingOpener opener;
        test::ScriptedDialogs dialogs;
        dialogs.expect_message(Answer::Ok);
        auto saved = hand_over(one_line("x"), "list");
        EXPECT_FALSE(saved.ok());
        EXPECT_TRUE(opener.opened.isEmpty());
        ASSERT_EQ(dialogs.messages().size(), 1u);
        // The single message for a failed save uses the critical icon.
        EXPECT_EQ(dialogs.messages()[0].icon, Icon::Critical);
    }
}
