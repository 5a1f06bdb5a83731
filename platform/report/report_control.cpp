#include "platform/report/report_control.h"

#include "platform/bidi_text.h"
#include "platform/dialogs.h"
#include "platform/report/report_data.h"
#include "platform/report/report_definition.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_preview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>

namespace tawlex::report {

namespace {

const QString kTitle = QStringLiteral("تنبيه");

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
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_path);
    ++m_prints;
    return print_report(report, printer);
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
    if (!doc->warnings.isEmpty())
        msgbox(doc->warnings.join(QStringLiteral("\n\n")), Buttons::Ok, Icon::Exclamation, kTitle);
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
