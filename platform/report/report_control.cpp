#include "platform/report/report_control.h"

#include "platform/bidi_text.h"
#include "platform/dialogs.h"
#include "platform/failure_notice.h"
#include "platform/file_error.h"
#include "platform/report/report_data.h"
#include "platform/report/report_definition.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_preview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace tawlex::report {

namespace {

const QString kTitle = QStringLiteral("تنبيه");

// A file whose every write is checked: the PDF writer does not look at what its device
// returns, so the device keeps the first refusal (a full disk, say) for the caller.
class CheckedFile : public QIODevice {
public:
    explicit CheckedFile(int fd) : m_fd(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    int error() const { return m_error; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (m_error == 0) m_error = write_fully(m_fd, QByteArray::fromRawData(data, size));
        return m_error == 0 ? size : -1;
    }

private:
    int m_fd;
    int m_error = 0;
};

// Draws the pages into a PDF on the device, as the printer gets them.
bool draw_pdf(const RenderedReport& report, QIODevice& device) {
    QPdfWriter writer(&device);
    writer.setResolution(1200);
    writer.setTitle(report.title);
    return draw_report(report, writer) == DrawFailure::None;
}

// Writes the report as a PDF file through a temporary file beside it that is synced and
// renamed in only once every byte is on the disk: a full disk leaves no cut file in its
// place (the PDF writer itself never says that a write failed).
Status write_pdf_file(const RenderedReport& report, const QString& path, const QString& safe) {
    const QString what = QStringLiteral("تعذرت كتابة ملف الطباعة");
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) return file_write_failure(what, path, ENOTDIR, safe);
    QByteArray temp = QFile::encodeName(target.absoluteFilePath() + QStringLiteral("-XXXXXX"));
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return file_write_failure(what, path, errno, safe);
    int error = 0;
    {
        CheckedFile file(fd);
        const bool drawn = draw_pdf(report, file);
        error = file.error();
        if (error == 0 && !drawn) error = EIO;
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.constData());
        return file_write_failure(what, path, error, safe);
    }
    return {};
}

class SystemPrinter : public PrinterSeam {
public:
    Status print(const RenderedReport& report) override {
        QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            const auto all = QPrinterInfo::availablePrinters();
            if (all.isEmpty())
                return Status::fail(QStringLiteral("لا توجد طابعة معرفة على هذا الجهاز"));
            info = all.first();
        }
        // The print system takes the pages as a PDF file in the temporary folder and
        // sends whatever was written, whole or not. The same file is written first where
        // every write is checked: without room for it nothing goes to the printer.
        const QString check = QDir(QDir::tempPath())
                                  .filePath(QStringLiteral("tawlex-print-%1.pdf")
                                                .arg(QCoreApplication::applicationPid()));
        const Status written =
            write_pdf_file(report, check, QStringLiteral("ولم يرسل شيء الى الطابعة"));
        QFile::remove(check);
        if (!written.ok()) return written;
        QPrinter printer(info, QPrinter::HighResolution);
        return print_report(report, printer);
    }
};

EngineRunner& default_runner() {
    static EngineRunner runner;
    return runner;
}
SystemPrinter& default_printer() {
    static SystemPrinter seam;
    return seam;
}
ProgramDesigner& default_designer() {
    static ProgramDesigner launcher;
    return launcher;
}

ReportRunner* g_runner = nullptr;
PrinterSeam* g_printer = nullptr;
DesignerLauncher* g_designer = nullptr;

}  // namespace

ReportRunner& report_runner() {
    return g_runner ? *g_runner : default_runner();
}
void set_report_runner(ReportRunner* runner) {
    g_runner = runner;
}
PrinterSeam& printer() {
    return g_printer ? *g_printer : default_printer();
}
void set_printer(PrinterSeam* seam) {
    g_printer = seam;
}
DesignerLauncher& designer_launcher() {
    return g_designer ? *g_designer : default_designer();
}
void set_designer_launcher(DesignerLauncher* launcher) {
    g_designer = launcher;
}

EngineOptions& engine_options() {
    static EngineOptions options;
    return options;
}

Status PdfPrinter::print(const RenderedReport& report) {
    ++m_prints;
    return write_pdf_file(report, m_path, QStringLiteral("وبقي الملف السابق كما كان"));
}

Result<RenderedReport> render_report(const ReportRun& run) {
    if (run.report_file.isEmpty())
        return Result<RenderedReport>::fail(QStringLiteral("لم يتم اختيار تقرير"));
    auto def = load_report_file(run.report_file);
    if (!def.ok()) return def.status();
    auto formula = Formula::parse(run.selection_formula.value_or(def->selection));
    if (!formula.ok()) return formula.status();
    std::vector<SortKey> sort;
    for (const auto& text : run.sort_fields) {
        if (text.trimmed().isEmpty()) continue;
        auto key = parse_sort_field(text);
        if (!key.ok()) return key.status();
        sort.push_back(*key);
    }
    auto files = resolve_data_files(*def, run.data_files);
    if (!files.ok()) return files.status();
    auto data = load_report_data(*def, *files, *formula, sort, run.grade_names);
    if (!data.ok()) return data.status();
    LayoutOptions options;
    options.today_text = engine_options().today_text;
    options.font_family = engine_options().font_family;
    return layout_report(*def, *data, options);
}

Status EngineRunner::run(const ReportRun& run) {
    auto doc = render_report(run);
    if (!doc.ok()) return doc.status();
    // A picture that could not be read does not stop the report: the reader is told.
    // Said once for a press, however many runs print the same report.
    if (!doc->warnings.isEmpty())
        show_failure_once(Status::fail(doc->warnings.join(QStringLiteral("\n\n"))), kTitle);
    if (run.destination == Destination::Printer) return printer().print(*doc);
    auto* window = new ReportPreview(std::move(*doc));
    window->setAttribute(Qt::WA_DeleteOnClose);
    switch (run.window_state) {
        case WindowState::Maximized:
            window->showMaximized();
            break;
        case WindowState::Minimized:
            window->showMinimized();
            break;
        case WindowState::Normal:
            window->show();
            break;
    }
    return {};
}

RecordingRunner::RecordingRunner() : m_previous(g_runner) {
    set_report_runner(this);
}
RecordingRunner::~RecordingRunner() {
    set_report_runner(m_previous);
}

Status RecordingRunner::run(const ReportRun& run) {
    m_runs.push_back(run);
    if (m_fail) {
        const QString message = *m_fail;
        m_fail.reset();
        return Status::fail(message);
    }
    return {};
}

void ReportControl::set_data_files(int index, const QString& path) {
    if (index < 0) return;
    while (m_run.data_files.size() <= index) m_run.data_files << QString();
    m_run.data_files[index] = path;
}

void ReportControl::set_sort_fields(int index, const QString& field) {
    if (index < 0) return;
    while (m_run.sort_fields.size() <= index) m_run.sort_fields << QString();
    m_run.sort_fields[index] = field;
}

Status ReportControl::run() {
    const Status st = report_runner().run(m_run);
    if (!st.ok()) {
        msgbox(QStringLiteral("تعذرت طباعة التقرير\n%1").arg(st.error()), Buttons::Ok,
               Icon::Exclamation, kTitle);
    }
    return st;
}

QString designer_program(const QString& program_folder) {
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("report_designer.exe");
#else
    const QString name = QStringLiteral("report_designer");
#endif
    const QDir folder(program_folder);
    for (const QString& candidate :
         {folder.filePath(name),
          folder.filePath(QStringLiteral("../utilities/report_designer/") + name)}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable()) return QDir::cleanPath(info.absoluteFilePath());
    }
    return {};
}

QStringList designer_arguments(const QString& report_path, const QString& sort_field) {
    QStringList arguments;
    if (!sort_field.isEmpty()) arguments << QStringLiteral("--sort=") + sort_field;
    // Made absolute, a path never reads as an option.
    if (!report_path.isEmpty()) arguments << QFileInfo(report_path).absoluteFilePath();
    return arguments;
}

ProgramDesigner::ProgramDesigner(QString program_folder) : m_folder(std::move(program_folder)) {}

bool ProgramDesigner::open(const QString& path, const QString& sort_field) {
    const QString program =
        designer_program(m_folder.isEmpty() ? QCoreApplication::applicationDirPath() : m_folder);
    if (program.isEmpty()) return false;
    // An argument list: the path reaches the designer as it is, blanks and all.
    return QProcess::startDetached(program, designer_arguments(path, sort_field));
}

Status start_designer(const QString& report_path, const QString& sort_field) {
    if (!report_path.isEmpty() && !QFileInfo(report_path).isFile()) {
        const QString text = QStringLiteral("ملف التقرير غير موجود\n%1").arg(isolate_path(report_path));
        msgbox(text, Buttons::Ok, Icon::Exclamation, kTitle);
        return Status::fail(text);
    }
    if (!designer_launcher().open(report_path, sort_field)) {
        const QString text = QStringLiteral("تعذر تشغيل محرر التقارير\n%1").arg(isolate_path(report_path));
        msgbox(text, Buttons::Ok, Icon::Exclamation, kTitle);
        return Status::fail(text);
    }
    return {};
}

}  // namespace tawlex::report
