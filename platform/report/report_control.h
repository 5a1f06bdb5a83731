#pragma once
// The report control the windows print through: report file, data files,
// selection formula, sort field, destination and window state stay on
// the instance from run to run; run() sends one report to the preview window or
// the printer. Every run goes through a runner seam, so tests of the windows can
// record runs without drawing anything; a failed run is a message box and the
// caller goes on.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/result.h"

namespace tawlex::report {

struct RenderedReport;

enum class Destination { Window = 0, Printer = 1 };
enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

// Everything one run hands over.
struct ReportRun {
    QString report_file;
    QStringList data_files;                    // by index; an empty entry = the report's own file
    std::optional<QString> selection_formula;  // nullopt = the report's own
    QStringList sort_fields;                   // by index; empty entries are skipped
    QStringList grade_names;                   // the school's grades, for groups in grade order
    Destination destination = Destination::Window;
    WindowState window_state = WindowState::Normal;
};

// Where runs go. The engine by default; tests install a recorder.
class ReportRunner {
public:
    virtual ~ReportRunner() = default;
    virtual Status run(const ReportRun& run) = 0;
};
ReportRunner& report_runner();
void set_report_runner(ReportRunner* runner);  // not owned; nullptr = the engine

// Where printing goes. The system's default printer by default; tests print
// to a PDF file through the same painting.
class PrinterSeam {
public:
    virtual ~PrinterSeam() = default;
    virtual Status print(const RenderedReport& report) = 0;
};
PrinterSeam& printer();
void set_printer(PrinterSeam* seam);  // not owned; nullptr = the default printer

// Prints into one PDF file (each print replaces it).
class PdfPrinter : public PrinterSeam {
public:
    explicit PdfPrinter(QString path) : m_path(std::move(path)) {}
    Status print(const RenderedReport& report) override;
    int prints() const { return m_prints; }

private:
    QString m_path;
    int m_prints = 0;
};

// Engine settings shared by every run.
struct EngineOptions {
    // The text of {today}; empty function = the Gregorian date.
    std::function<QString()> today_text;
    // Empty: report_font_family().
    QString font_family;
};
EngineOptions& engine_options();

// Loads, selects, sorts and lays the report out, without sending it anywhere.
Result<RenderedReport> render_report(const ReportRun& run);

// The engine behind the control: renders, then opens the preview window or prints.
class EngineRunner : public ReportRunner {
public:
    Status run(const ReportRun& run) override;
};

// Records runs for tests; optionally fails them. Installs itself while alive.
class RecordingRunner : public ReportRunner {
public:
    RecordingRunner();
    ~RecordingRunner() override;
    Status run(const ReportRun& run) override;
    const std::vector<ReportRun>& runs() const { return m_runs; }
    void fail_next(const QString& message) { m_fail = message; }

private:
    std::vector<ReportRun> m_runs;
    std::optional<QString> m_fail;
    ReportRunner* m_previous = nullptr;
};

// The settings stay from run to run: a run that does not set one gets what the last
// run left. One control serves many kinds of print, so each sets all it depends on;
// the three calls below give back the report's own data files, selection and order.
class ReportControl {
public:
    void set_report_file_name(const QString& path) { m_run.report_file = path; }
    // Empty text: no report chosen.
    QString report_file_name() const { return m_run.report_file; }
    void set_data_files(int index, const QString& path);
    void use_own_data_files() { m_run.data_files.clear(); }
    void replace_selection_formula(const QString& formula) { m_run.selection_formula = formula; }
    void use_own_selection() { m_run.selection_formula.reset(); }
    void set_sort_fields(int index, const QString& field);
    void use_own_order() { m_run.sort_fields.clear(); }
    void set_grade_names(const QStringList& names) { m_run.grade_names = names; }
    void set_destination(Destination d) { m_run.destination = d; }
    void set_window_state(WindowState s) { m_run.window_state = s; }

    // The settings the next run uses.
    const ReportRun& settings() const { return m_run; }

    // Runs the report through the runner seam. A failure is shown in a message
    // box and returned; the settings stay as they are.
    Status run();

private:
    ReportRun m_run;
};

// Opens a report file in the report designer, a program of its own started
// detached. Through a seam so tests see what was opened.
class DesignerLauncher {
public:
    virtual ~DesignerLauncher() = default;
    // An empty path opens the designer without a file. sort_field is the sort the
    // caller's next print would use ("+{student.arbic_name}"; empty: the report's
    // own order), so the designer's preview orders its rows as the print will.
    virtual bool open(const QString& path, const QString& sort_field) = 0;
};
DesignerLauncher& designer_launcher();
void set_designer_launcher(DesignerLauncher* launcher);  // not owned; nullptr = the program

// The designer program for a folder of Tawlex's programs: beside them (an
// installation keeps every program in one folder) or, in a build tree where
// Tawlex is app/tawlex, in utilities/report_designer. Empty when neither exists.
QString designer_program(const QString& program_folder);
// The designer's arguments: "--sort=" and the sort field when there is one, then
// the report's full path (none for a new report).
QStringList designer_arguments(const QString& report_path, const QString& sort_field = QString());

// Starts the designer program found for a folder (the running program's own by
// default) with its arguments, as a process of its own, never through a shell.
class ProgramDesigner : public DesignerLauncher {
public:
    explicit ProgramDesigner(QString program_folder = QString());
    bool open(const QString& path, const QString& sort_field) override;

private:
    QString m_folder;
};

// Starts the designer on a report; a missing file or a failed start is a
// message box and a failed status. An empty path starts it without a file.
Status start_designer(const QString& report_path, const QString& sort_field = QString());

}  // namespace tawlex::report
