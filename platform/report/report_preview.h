#pragma once
// The preview window of a report run: one page at a time, page navigation, zoom
// and a print button that sends the same pages to the printer.
#include "platform/report/report_layout.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace tawlex::report {

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(RenderedReport report, QWidget* parent = nullptr);

    int page() const { return m_page; }
    int page_count() const { return int(m_report.pages.size()); }
    void show_page(int page);
    const RenderedReport& report() const { return m_report; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    void print();
    double zoom_dpi() const;

    RenderedReport m_report;
    int m_page = 0;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_view = nullptr;
    QLabel* m_page_label = nullptr;
    QComboBox* m_zoom = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_last = nullptr;
};

}  // namespace tawlex::report
