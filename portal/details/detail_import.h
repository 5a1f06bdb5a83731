#pragma once
// The detail imports of the portal panel: one student or teacher chosen from a
// chooser, or all the school's students or teachers, pulled from the portal's
// pages into phone, info and moh. The runs drive the session's browser with its
// waits and show their progress through the portal's view.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/result.h"

namespace tawlex {

class PortalSession;
class PortalView;
class PortalWaits;
class WebBrowser;
struct StudentStaging;
struct TeacherStaging;
struct TeacherRow;

class DetailImport : public QObject {
    Q_OBJECT
public:
    // `current_school` gives the school of a bulk run.
    DetailImport(PortalSession& session, PortalView& view, std::function<QString()> current_school,
                 QObject* parent = nullptr);
    ~DetailImport() override;
    // Rebuilds the class list of the print filters after a complete all-students run.
    void set_comboz(std::function<void()> comboz) { m_comboz = std::move(comboz); }

    void List6_Click(const QString& entry);  // one student
    void Command13_Click();                  // all students
    void List5_Click(const QString& entry);  // one teacher
    void Command20_Click();                  // all teachers

private:
    enum class Walk { One, All };

    Status one_student(const QString& entry);
    Status all_students();
    Status one_teacher(const QString& entry);
    Status all_teachers();

    // From the home page (a bulk walk) through `menu` and `link` to the search of
    // `key` in `field`; `not_found_text` is the failure when the portal finds no one.
    Status find_person(const QString& menu, const QString& link, const QString& field,
                       const QString& key, Walk walk, const std::function<void()>& step_done,
                       const QString& not_found_text);
    // The walks to a person's pages, read into the staging.
    Status student_walk(const QString& number, Walk walk, const std::function<void()>& step_done);
    Status teacher_walk(const TeacherRow& teacher, Walk walk, QStringList* qualification_cells,
                        const std::function<void()>& step_done);
    // The postback, or a click that loads a page, and the wait for that page; a bulk
    // walk also waits until the browser is idle.
    Status postback(const QString& script_text, Walk walk);
    Status click_and_wait(const QString& element, Walk walk);
    Status waits(Walk walk);
    // Asks whether to stop when the stop button was pressed; true to stop.
    bool stop_requested(const QString& question);
    // Runs a bulk run of `people` as the one portal operation; a failure is told
    // and ends it.
    void run_bulk(Status (DetailImport::*run)(), const QString& people);
    void end_bulk_run();
    // `stopped`, the first line, says whose pull stopped and what is safe; the
    // failure's own text follows.
    void report_failure(const QString& stopped, const Status& status);
    WebBrowser& browser() const;
    PortalWaits& page_waits() const;

    PortalSession& m_session;
    PortalView& m_view;
    std::function<QString()> m_current_school;
    std::function<void()> m_comboz;
    std::unique_ptr<StudentStaging> m_student;
    std::unique_ptr<TeacherStaging> m_teacher;
};

// Label10 after `done` of `total` students or teachers.
QString bulk_progress_text(int done, int total, bool students);

}  // namespace tawlex
