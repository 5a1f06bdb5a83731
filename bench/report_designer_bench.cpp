// The report designer on a grade of 1,500 students (50 classes of 30): opening the
// largest shipped report that prints students and drawing its first preview page
// for the whole grade, then redrawing after an edit (the rows already read).
// Peak memory is the process's maximum resident size after the runs. Then one class
// under eight pictures of the data folder, a 6000x6000 letterhead among them (8 or
// 16 bits a colour), redrawn after an edit.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_picture.h"
#include "platform/schema.h"
#include "platform/settings.h"
#include "utilities/report_designer/designer_window.h"

using namespace tawlex;
using namespace tawlex::designer;

namespace {

using bench::data_dir;
using bench::kGrade;
using bench::set_peak_memory;

// The data folder is seeded with the shipped reports, which the benchmarks open.
bool seed_data_folder() {
    qputenv("TAWLEX_SEED_DIR", TAWLEX_SEED_DIR);
    if (!data_folder::ensure_seeded()) return false;
    return settings::write(QStringLiteral("MHARAH"), QStringLiteral("B"));
}

// The largest shipped report (by file size) among those that print students.
QString largest_student_report() {
    QString best;
    qint64 size = -1;
    QDirIterator it(data_folder::root(), {QStringLiteral("*.rpt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        auto def = report::load_report_file(path);
        if (!def.ok() || !reads_students(*def)) continue;
        if (QFileInfo(path).size() > size) {
            size = QFileInfo(path).size();
            best = path;
        }
    }
    return best;
}

// The whole grade in the preview's choices.
void choose_whole_grade(DesignerWindow& w) {
    auto* grade = w.findChild<QComboBox*>(QStringLiteral("PreviewGrade"));
    grade->setCurrentIndex(grade->findText(kGrade));
    emit grade->activated(grade->currentIndex());
    auto* klass = w.findChild<QComboBox*>(QStringLiteral("PreviewClass"));
    klass->setCurrentIndex(0);
    emit klass->activated(0);
}

void BM_OpenLargestReportAndDrawFirstPreviewPage(benchmark::State& state) {
    const QString path = largest_student_report();
    size_t pages = 0;
    for (auto _ : state) {
        DesignerWindow w;
        w.resize(1400, 900);
        if (!w.open_file(path).ok()) {
            state.SkipWithError("the report did not open");
            return;
        }
        choose_whole_grade(w);
        w.update_preview_now();
        if (!w.preview()) {
            state.SkipWithError("no preview");
            return;
        }
        pages = w.preview()->pages.size();
    }
    state.SetLabel(QFileInfo(path).dir().dirName().toStdString() + "/" +
                   QFileInfo(path).fileName().toStdString());
    state.counters["pages"] = double(pages);
    set_peak_memory(state);
}
BENCHMARK(BM_OpenLargestReportAndDrawFirstPreviewPage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_RedrawAfterAnEdit(benchmark::State& state) {
    DesignerWindow w;
    w.resize(1400, 900);
    if (!w.open_file(largest_student_report()).ok()) {
        state.SkipWithError("the report did not open");
        return;
    }
    choose_whole_grade(w);
    w.update_preview_now();
    int i = 0;
    for (auto _ : state) {
        w.model().set_column_width(1, 5 + (++i % 2));
        w.update_preview_now();
    }
    set_peak_memory(state);
}
BENCHMARK(BM_RedrawAfterAnEdit)->Unit(benchmark::kMillisecond)->Iterations(10);

// A picture of `size` with a band of colour across its top, saved under the data folder.
bool save_picture(const QString& name, QSize size, QImage::Format format = QImage::Format_RGB32) {
    QImage image(size, format);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width(), size.height() / 5), QColor(20, 90, 40));
    painter.drawEllipse(QRect(QPoint(), size).adjusted(10, 10, -10, -10));
    painter.end();
    const QString path = data_folder::path(name);
    QDir().mkpath(QFileInfo(path).path());
    return image.save(path);
}

bool save_svg(const QString& name) {
    QFile f(data_folder::path(name));
    return f.open(QIODevice::WriteOnly) &&
           f.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="200">)"
                   R"(<circle cx="100" cy="100" r="90" fill="teal"/></svg>)") > 0;
}

// The eight pictures: the letterhead over the report, four in a row of the page
// header, three over the report's foot.
bool add_pictures(ReportModel& model, bool deep_letterhead) {
    const bool saved =
        save_picture(QStringLiteral("PIC/letterhead.png"), {6000, 6000},
                     deep_letterhead ? QImage::Format_RGBA64 : QImage::Format_RGB32) &&
        save_picture(QStringLiteral("PIC/stamp.png"), {1200, 1200}) &&
        save_picture(QStringLiteral("PIC/sign.png"), {800, 300}) &&
        save_svg(QStringLiteral("PIC/logo.svg")) &&
        save_picture(QStringLiteral("PIC/photo.jpg"), {4000, 3000}) &&
        save_picture(QStringLiteral("PIC/scan.jpg"), {2480, 3508}) &&
        save_picture(QStringLiteral("PIC/seal.bmp"), {500, 500});
    if (!saved) return false;
    const BandRef header{BandKind::ReportHeader};
    const BandRef page{BandKind::PageHeader};
    const BandRef foot{BandKind::ReportFooter};
    Element letterhead = picture_element(QStringLiteral("PIC/letterhead.png"));
    letterhead.height = 50;
    Element row = row_element();
    row.cells = {picture_element(), picture_element(QStringLiteral("PIC/stamp.png")),
                 picture_element(QStringLiteral("PIC/sign.png")),
                 picture_element(QStringLiteral("PIC/logo.svg"))};
    Element tail = row_element();
    tail.cells = {picture_element(QStringLiteral("PIC/photo.jpg")),
                  picture_element(QStringLiteral("PIC/scan.jpg")),
                  picture_element(QStringLiteral("PIC/seal.bmp"))};
    return model.add_element(header, 0, letterhead).ok() && model.add_element(page, 0, row).ok() &&
           model.add_element(foot, -1, tail).ok();
}

// Class 1 of the grade, with the report's pictures: a redraw after an edit, as
// the designer makes one at each key or move. state.range(0): a 16-bit letterhead;
// state.range(1): the edit makes the letterhead a millimetre taller each time (else
// a column's width changes).
void BM_RedrawAfterAnEditWithPictures(benchmark::State& state) {
    DesignerWindow w;
    w.resize(1400, 900);
    if (!w.open_file(largest_student_report()).ok() || !add_pictures(w.model(), state.range(0))) {
        state.SkipWithError("the report or its pictures were not made");
        return;
    }
    choose_whole_grade(w);
    auto* klass = w.findChild<QComboBox*>(QStringLiteral("PreviewClass"));
    klass->setCurrentIndex(klass->findText(QStringLiteral("1")));
    emit klass->activated(klass->currentIndex());
    w.update_preview_now();
    if (!w.preview()) {
        state.SkipWithError("no preview");
        return;
    }
    const qint64 decoded = report::pictures_decoded();
    int i = 0;
    for (auto _ : state) {
        ++i;
        if (state.range(1))
            w.model().set_picture_height({{BandKind::ReportHeader}, 0}, 50 + i);
        else
            w.model().set_column_width(1, 5 + i % 2);
        w.update_preview_now();
    }
    state.SetLabel(std::string(state.range(0) ? "16-bit" : "8-bit") + " letterhead, " +
                   (state.range(1) ? "its height" : "a column's width") + " edited");
    state.counters["pictures"] = double(w.preview()->pictures.size());
    state.counters["decoded"] = double(report::pictures_decoded() - decoded);
    set_peak_memory(state);
}
BENCHMARK(BM_RedrawAfterAnEditWithPictures)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_over_sample_grade(argc, argv, Qt::RightToLeft, seed_data_folder);
}
