#pragma once
// Seams that record what the program would open instead of opening it: finished
// documents (handed to the desktop's default application) and report files (handed
// to the designer). Each installs itself for its life.
#include "platform/docx/docx_output.h"
#include "platform/report/report_control.h"

#include <QStringList>

namespace tawlex::test {

class RecordingOpener : public docx::DocumentOpener {
public:
    explicit RecordingOpener(bool succeed = true) : m_succeed(succeed) {
        docx::set_document_opener(this);
    }
    ~RecordingOpener() override { docx::set_document_opener(nullptr); }
    bool open(const QString& path) override {
        opened << path;
        return m_succeed;
    }
    QStringList opened;

private:
    bool m_succeed;
};

class RecordingLauncher : public report::DesignerLauncher {
public:
    RecordingLauncher() { report::set_designer_launcher(this); }
    ~RecordingLauncher() override { report::set_designer_launcher(nullptr); }
    bool open(const QString& path, const QString& sort_field) override {
        opened << path;
        sorts << sort_field;
        return succeed;
    }
    QStringList opened;
    QStringList sorts;  // the sort field of each, in the same order
    bool succeed = true;
};

}  // namespace tawlex::test
