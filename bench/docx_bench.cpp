// A students list of 1,000 rows and 8 columns written to .docx: 25 sheets of 40
// rows, each with the ministry header, the logo, its own table and a page break.
// Reports the time per document, the file size and the process's peak memory.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "platform/docx/docx_output.h"

using namespace tawlex;
using namespace tawlex::docx;

namespace {

// Each sheet's table holds up to kPerSheet student rows below its heading row.
constexpr int kRows = 1000;
constexpr int kPerSheet = 40;
// The size of this list sets the table width, and its entries become the heading row.
const QStringList kHeadings = {"تسلسل", "اسم الطالب",    "رقم السجل", "الصف",
                               "الفصل", "تاريخ الميلاد", "الجنسية",   "الجوال"};

// Called once for every sheet, so each sheet repeats the margins, logo, three bold lines and
// title. The result of add_picture is discarded, so a logo that cannot be added does not stop the
// document.
void write_header(Document& doc, const QString& logo) {
    doc.set_margins(20, 20, 20, 20);
    doc.set_orientation(Orientation::Portrait);
    doc.insert_paragraph();
    (void)doc.add_picture(logo, 250, 0, 70, 70);
    doc.collapse_to_end();
    doc.set_bold(true);
    for (const char* line : {"المملكة العربية السعودية", " وزارة التربية والتعليم ",
                             "مدرسة الملك عبدالعزيز الابتدائية"}) {
        doc.insert_text(QString::fromUtf8(line));
        doc.insert_paragraph();
    }
    doc.insert_paragraph();
    doc.insert_paragraph();
    doc.collapse_to_end();
    doc.set_size(16);
    // Forty leading spaces go before the title text.
    doc.insert_text(QString(40, u' ') + "كشف اسماء الطلاب الأول الابتدائي / 1");
    doc.collapse_to_end();
    doc.set_size(12);
    doc.insert_paragraph();
    doc.insert_text(" ");
    doc.collapse_to_end();
}

// Cells are addressed from 1. Bold is set before the headings are written, and the new table
// starts with the heading row alone.
Table& new_table(Document& doc) {
    Table& table = doc.add_table(1, int(kHeadings.size()));
    table.apply_grid_format();
    table.set_bold(true);
    for (int c = 0; c < kHeadings.size(); ++c) (void)table.set_cell_text(1, c + 1, kHeadings[c]);
    return table;
}

// Columns are fitted from the last one back to the first, and only row 1, the heading row, is
// shaded.
void finish(Table& table) {
    table.center_rows();
    for (int c = table.columns(); c >= 1; --c) (void)table.fit_column(c);
    (void)table.shade_row(1, 12632256);
}

// The document stays in memory until it is returned; nothing here touches the disk.
Document students_list(const QString& logo) {
    Document doc;
    write_header(doc, logo);
    Table* table = &new_table(doc);
    for (int n = 1; n <= kRows; ++n) {
        // A new sheet starts when n − 1 is a multiple of kPerSheet. For n = 41, 40 % 40 == 0, so
        // the first table is finished and the next sheet begins. The n > 1 test stops the first,
        // still empty, table from being finished at n = 1.
        if (n > 1 && (n - 1) % kPerSheet == 0) {
            finish(*table);
            doc.page_break();
            write_header(doc, logo);
            table = &new_table(doc);
        }
        table->append_row();
        // After append_row, rows() is the new row's index, so the first student lands in row 2,
        // below the headings.
        const int r = table->rows();
        const QString cells[] = {QString::number(n),
                                 QStringLiteral("طالب رقم %1 بن عبدالله بن محمد").arg(n),
                                 QString::number(1100000000 + n),
                                 QStringLiteral("الأول الابتدائي"),
                                 QString::number(n % 5 + 1),
                                 QStringLiteral("%1/%2/1432").arg(n % 28 + 1).arg(n % 12 + 1),
                                 QStringLiteral("السعودية"),
                                 QStringLiteral("05%1").arg(10000000 + n)};
        for (int c = 0; c < 8; ++c) (void)table->set_cell_text(r, c + 1, cells[c]);
    }
    // The last table is finished here, because the loop finishes a table only when the next one
    // starts.
    finish(*table);
    return doc;
}

// A white logo picture in the folder; its path.
QString write_logo(const QTemporaryDir& dir) {
    QImage logo(140, 140, QImage::Format_RGB32);
    logo.fill(Qt::white);
    const QString path = QDir(dir.path()).filePath("Sh.png");
    logo.save(path, "PNG");
    return path;
}

// The logo is written once, outside the loop. On a failed save, break rather than return lets the
// counters below still be set.
void BM_StudentsListToDocx(benchmark::State& state) {
    QTemporaryDir dir;
    const QString logo_path = write_logo(dir);
    const QString out = QDir(dir.path()).filePath("out");

    qint64 bytes = 0;
    for (auto _ : state) {
        const Document doc = students_list(logo_path);
        auto saved = save_new(doc, out, QStringLiteral("كشف الطلاب"));
        if (!saved) {
            state.SkipWithError(saved.error().toStdString().c_str());
            break;
        }
        // Reading the size and removing the file are left out of the timing, so only building and
        // saving count.
        state.PauseTiming();
        bytes = QFileInfo(*saved).size();
        QFile::remove(*saved);
        state.ResumeTiming();
    }
    state.counters["rows"] = kRows;
    state.counters["file_KiB"] = double(bytes) / 1024;
    bench::set_peak_memory(state);
}
BENCHMARK(BM_StudentsListToDocx)->Unit(benchmark::kMillisecond);

// The model alone, without packaging or the disk.
void BM_StudentsListModelOnly(benchmark::State& state) {
    QTemporaryDir dir;
    const QString logo_path = write_logo(dir);
    for (auto _ : state) {
        Document doc = students_list(logo_path);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_StudentsListModelOnly)->Unit(benchmark::kMillisecond);

}  // namespace

// Unknown arguments end the program with 1.
int main(int argc, char** argv) {
    // Tables are fitted with the fonts' own measures, which need the font database.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
