/*
 * Opens a workbook by running the workbook reader in its own process, builds its sheets from the
 * reader's line-based answer, and serves cells from that copy. open checks the file, calls
 * run_reader and turns each way the reader ended into a message; only an answered run reaches
 * from_answer. For each sheet, from_answer keeps one vector of cells in row then column order,
 * plus row_ends, the cell index where each row stops. cell can therefore find a row's slice by
 * index and its column by binary search. Sheet lookups ignore case and take the first matching
 * name.
 */
#include "platform/readers/spreadsheet_reader.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "platform/bidi_text.h"
#include "platform/readers/reader_answer.h"
#include "platform/readers/reader_process.h"

namespace tawlex::readers {
namespace {

// Beyond what a worksheet can hold (1,048,576 rows of 16,384 columns).
constexpr int kRows = 1 << 20;
constexpr int kColumns = 0xFFFF;

// Each message ends with the path passed through isolate_path; a failure with no case of its own,
// Damaged among them, gets the default message.
QString failure_text(ReadFailure failure, const QString& path) {
    switch (failure) {
        case ReadFailure::CannotOpen:
            return QStringLiteral("تعذر فتح الملف ") + isolate_path(path);
        case ReadFailure::NotWorkbook:
            return QStringLiteral("الملف ليس ملف اكسل صالحا ") + isolate_path(path);
        case ReadFailure::NoMemory:
            return QStringLiteral("لا تكفي الذاكرة لقراءة الملف ") + isolate_path(path);
        case ReadFailure::Password:
            return QStringLiteral("ملف الاكسل محمي بكلمة مرور ") + isolate_path(path);
        default:
            return QStringLiteral("ملف الاكسل تالف او ناقص ولا يمكن قراءته ") + isolate_path(path);
    }
}

Result<std::unique_ptr<Workbook>> failed(ReadFailure failure, const QString& path) {
    return Result<std::unique_ptr<Workbook>>::fail(failure_text(failure, path));
}

}  // namespace

// Infinities and NaN go straight to QString::number; a fraction such as 0.1 comes out as 0.1 with
// 15 significant digits.
QString number_text(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    // Whole numbers (civil numbers stored as numbers) as plain digits.
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15) {
        // 9.0e15 lies under 2^53, below which every whole double is exact, so the cast loses no
        // digit: 1234567890123.0 gives 1234567890123.
        return QString::number(static_cast<qint64>(value));
    }
    // Other numbers with the fifteen significant digits a worksheet keeps.
    return QString::number(value, 'g', 15);
}

Result<std::unique_ptr<Workbook>> Workbook::open(const QString& path,
                                                 const std::function<void()>& waiting) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || !info.isReadable())
        return failed(ReadFailure::CannotOpen, path);
    // Made absolute, a path never reads as an option.
    const ReaderRun run = run_reader(ReaderProgram::Workbook, {info.absoluteFilePath()}, waiting);
    // Failed and Crashed leave the switch and get the damaged message; every other end returns
    // here.
    switch (run.end) {
        case ReaderRun::End::Answered:
            return from_answer(run.answer, path);
        case ReaderRun::End::NotStarted:
            return Result<std::unique_ptr<Workbook>>::fail(
                QStringLiteral("تعذر تشغيل قارئ ملفات الاكسل %1، فلم يقرأ الملف %2. اعد "
                               "تثبيت Tawlex")
                    .arg(isolate_path(run.program), isolate_path(path)));
        case ReaderRun::End::TimedOut:
            return Result<std::unique_ptr<Workbook>>::fail(
                QStringLiteral("لم تنته قراءة ملف الاكسل في %1 ثانية، فقد يكون تالفا، ولم "
                               "يقرأ منه شيء %2")
                    .arg(isolate(QString::number(kReaderSeconds)), isolate_path(path)));
        case ReaderRun::End::TooLong:
            return Result<std::unique_ptr<Workbook>>::fail(
                QStringLiteral("ملف الاكسل اكبر مما يقرؤه البرنامج، ولم يقرأ منه شيء ") +
                isolate_path(path));
        case ReaderRun::End::Failed:
        case ReaderRun::End::Crashed:
            break;
    }
    // The library gave up on the file, or broke down reading it.
    return failed(ReadFailure::Damaged, path);
}

Result<std::unique_ptr<Workbook>> Workbook::from_answer(const QByteArray& answer,
                                                        const QString& path) {
    // The constructor is private, so the object is made with new here rather than through
    // std::make_unique.
    std::unique_ptr<Workbook> book(new Workbook);
    AnswerLines lines(answer, "workbook");
    Sheet* sheet = nullptr;
    int row_now = 0, column_now = 0;  // of the sheet's last cell
    // close_sheet ends the current sheet's last row and gives back room the reserve left unused.
    // It runs before each new sheet and once after the loop; without it, the sheet's last row
    // would be missing from row_ends.
    const auto close_sheet = [&] {
        if (!sheet) return;
        if (row_now > 0) sheet->row_ends.append(int(sheet->cells.size()));
        if (sheet->cells.capacity() > 2 * sheet->cells.size()) sheet->cells.squeeze();
        row_now = column_now = 0;
    };
    bool first = true;
    while (lines.next()) {
        const QByteArrayView kind = lines.kind();
        // A cell line counts only inside a readable sheet. One before any sheet line, or under a
        // sheet marked unreadable, falls to the last branch and is rejected.
        if (kind == "cell" && lines.fields() == 4 && sheet && sheet->readable) {
            const int row = lines.number(1, 1, kRows);
            const int column = lines.number(2, 1, kColumns);
            // Rows, then the columns of a row, ascending: each cell once.
            if (row < row_now || (row == row_now && column <= column_now)) {
                lines.reject();
                break;
            }
            // The rows before this one end here.
            while (sheet->row_ends.size() < row - 1)
                sheet->row_ends.append(int(sheet->cells.size()));
            // Rows without cells get an end equal to the one before. With cells (1,1) and (1,3),
            // then (3,2), the cell of row 3 appends 2 twice, for rows 1 and 2, and close_sheet
            // later appends 3. row_ends is then [2, 2, 3], and row 2 reads as an empty slice.
            row_now = row;
            column_now = column;
            const QByteArrayView type = lines.raw(3);
            if (type == "t") {
                sheet->cells.append({column, lines.text(4)});
            } else if (bool ok = false; type == "n") {
                const double number = lines.bytes(4).toDouble(&ok);
                if (!ok) lines.reject();
                sheet->cells.append({column, number_text(number)});
            } else {
                lines.reject();
            }
        } else if (kind == "sheet" && lines.fields() == 2) {
            // The current sheet is closed before the append because appending may move m_sheets,
            // which would leave `sheet` pointing at old storage. The pointer is set again right
            // after the append.
            close_sheet();
            // A sheet marked 0 is still kept so its name is listed; find reports it as unreadable.
            const bool readable = lines.number(1, 0, 1) == 1;
            book->m_sheets.append(Sheet{lines.text(2), readable, {}, {}});
            // The reserve below is capped by the answer's size: a 1.2 MB answer reserves at most
            // 100,000 cells, and close_sheet squeezes a sheet that used less than half of that.
            sheet = &book->m_sheets.last();
            // Room for the cells the answer may still hold (a cell's line takes 12 bytes
            // at least) at once: a workbook's last sheet is mostly its largest.
            sheet->cells.reserve(std::min(lines.lines_left(), answer.size() / 12));
        } else if (kind == "error" && first && lines.fields() == 1) {
            // An error line is honoured only when it is the first line and also the last, and its
            // name maps to a ReadFailure; otherwise it is rejected like any stray line.
            const auto failure = failure_named(lines.raw(1));
            if (failure && !lines.next() && lines.good()) return failed(*failure, path);
            lines.reject();
        } else {
            lines.reject();
        }
        first = false;
    }
    close_sheet();
    // A rejected line makes the whole answer a damaged file, even when some sheets were already
    // built.
    if (!lines.good()) return failed(ReadFailure::Damaged, path);
    return book;
}

QStringList Workbook::sheet_names() const {
    QStringList names;
    for (const Sheet& s : m_sheets) names << s.name;
    return names;
}

// Unlike find, this is also true for a sheet that could not be read.
bool Workbook::has_sheet(const QString& sheet) const {
    for (const Sheet& s : m_sheets) {
        if (s.name.compare(sheet, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

Result<const Workbook::Sheet*> Workbook::find(const QString& sheet) const {
    for (const Sheet& s : m_sheets) {
        if (s.name.compare(sheet, Qt::CaseInsensitive) != 0) continue;
        if (!s.readable)
            return Result<const Sheet*>::fail(QStringLiteral("تعذرت قراءة الورقة ") + sheet);
        return &s;
    }
    return Result<const Sheet*>::fail(QStringLiteral("لا توجد في ملف الاكسل ورقة باسم ") + sheet);
}

Result<QString> Workbook::cell(const QString& sheet, int row, int column) const {
    auto found = find(sheet);
    if (!found) return found.status();
    const Sheet& s = **found;
    // A row below 1 or past the last row with a value gives empty text, not a failure.
    if (row < 1 || row > s.last_row()) return QString();
    // row_ends[row - 2] is where the previous row's cells stop, so [begin, end) holds exactly this
    // row's cells, sorted by column.
    const auto begin = s.cells.begin() + (row > 1 ? s.row_ends[row - 2] : 0);
    const auto end = s.cells.begin() + s.row_ends[row - 1];
    const auto at = std::lower_bound(begin, end, column,
                                     [](const Cell& c, int wanted) { return c.column < wanted; });
    return at != end && at->column == column ? at->text : QString();
}

Result<int> Workbook::last_row(const QString& sheet) const {
    auto found = find(sheet);
    if (!found) return found.status();
    return (*found)->last_row();
}

}  // namespace tawlex::readers
