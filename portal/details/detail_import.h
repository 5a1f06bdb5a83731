#pragma once
// The detail imports of the portal panel: one student or teacher chosen from a
// chooser, or all the school's students or teachers, pulled from the portal's
// pages into phone, info and moh. The runs drive the panel's browser with its
// waits and show their progress on the panel's widgets.
#include <QObject>
#include <QString>
#include <functional>

#include "platform/result.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tawlex {

class WebBrowser;
struct StudentStaging;
struct TeacherStaging;
struct TeacherRow;

// What the runs use of the portal panel.
struct PortalContext {
    WebBrowser* browser = nullptr;
    // The panel's waits.
    std::function<Status()> taker1;
    std::function<Status()> taker2;
    std::function<Status()> settle_busy;
    std::function<Status(double)> Delay;
    std::function<void(bool)> set_loaded;
    // Runs `body` as the panel's one portal operation (buttons disabled, the
    // wave-out line muted and switched on again when it ends); false when
    // another operation is running.
    std::function<bool(const std::function<void()>& body)> run_operation;
    std::function<void(bool)> set_wave_out_muted;
    std::function<int()> stop_flag;
    std::function<void(int)> set_stop_flag;
    // Rebuilds the class list of the print filters.
    std::function<void()> comboz;
    // The current school, trimmed (current_school_reader of the main window's parts).
    std::function<QString()> current_school;

    QGroupBox* Frame33 = nullptr;
    QLabel* Label10 = nullptr;
    QProgressBar* Pb = nullptr;
    QProgressBar* Bar33 = nullptr;
    QPushButton* Command21 = nullptr;
    QProgressBar* Bar66 = nullptr;
    QLabel* Label66 = nullptr;
    QProgressBar* Bar99 = nullptr;
    QLabel* Label99 = nullptr;
    QListWidget* List22 = nullptr;
};

class DetailImport : public QObject {
    Q_OBJECT
public:
    explicit DetailImport(PortalContext context, QObject* parent = nullptr);
    ~DetailImport() override;

    void List6_Click(const QString& entry);  // one student
    void Command13_Click();                  // all students
    void List5_Click(const QString& entry);  // one teacher
    void Command20_Click();                  // all teachers

    // The staging boxes as the last run left them.
    const StudentStaging& student_staging() const;
    const TeacherStaging& teacher_staging() const;

private:
    enum class Walk { One, All };

    Status one_student(const QString& entry);
    Status all_students();
    Status one_teacher(const QString& entry);
    Status all_teachers();

    Status student_walk(const QString& number, Walk walk, const std::function<void()>& step_done);
    Status teacher_walk(const TeacherRow& teacher, Walk walk, QStringList* qualification_cells,
                        const std::function<void()>& step_done);
    Status postback(const QString& script_text, Walk walk);
    Status waits(Walk walk);
    // Asks whether to stop when the stop button was pressed; true to stop.
    bool stop_requested(const QString& question);
    void end_bulk_run();
    void report_failure(const QString& who, const Status& status);
    static void step(QProgressBar* bar);

    PortalContext m;
    std::unique_ptr<StudentStaging> m_student;
    std::unique_ptr<TeacherStaging> m_teacher;
};

// Label10 after `done` of `total` students or teachers.
QString bulk_progress_text(int done, int total, bool students);

}  // namespace tawlex
