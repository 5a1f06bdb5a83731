/*
 * Shows a rendered report in a dialog, one page at a time. Navigation buttons and keys all go
 * through show_page, which clamps the page, updates the label and the buttons' enabled state, then
 * calls render. render draws the current page with render_page at the resolution zoom_dpi works
 * out from the zoom entry and the viewport. The two fit entries depend on the window, so a resize
 * renders again. Print sends the same RenderedReport to printer().
 */
#include "platform/report/report_preview.h"

#include "platform/dialogs.h"
#include "platform/fit_text.h"
#include "platform/report/report_control.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tawlex::report {

namespace {
// Zoom entries: a percentage, or 0 = the page's width fits the window, -1 = the whole page.
const std::pair<const char*, int> kZooms[] = {{"عرض الصفحة كاملة", -1},
                                              {"ملء العرض", 0},
                                              {"50%", 50},
                                              {"75%", 75},
                                              {"100%", 100},
                                              {"150%", 150},
                                              {"200%", 200}};
}  // namespace

ReportPreview::ReportPreview(RenderedReport report, QWidget* parent)
    : QDialog(parent), m_report(std::move(report)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setLayoutDirection(Qt::RightToLeft);
    fit_window(this);
    setWindowTitle(m_report.title.isEmpty() ? QStringLiteral("معاينة التقرير") : m_report.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    auto* bar = new QHBoxLayout;
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    auto* print_button = button("PrintButton", QStringLiteral("طباعة"));
    m_first = button("FirstPage", QStringLiteral("الأولى"));
    m_previous = button("PreviousPage", QStringLiteral("السابقة"));
    m_page_label = new QLabel(this);
    m_page_label->setObjectName(QStringLiteral("PageLabel"));
    bar->addWidget(m_page_label);
    m_next = button("NextPage", QStringLiteral("التالية"));
    m_last = button("LastPage", QStringLiteral("الأخيرة"));
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("Zoom"));
    for (const auto& [text, value] : kZooms) m_zoom->addItem(QString::fromUtf8(text), value);
    // Index 1 is "ملء العرض" (value 0), so the dialog opens fitting the page's width; it is set
    // before the signal is connected, so no render happens yet.
    m_zoom->setCurrentIndex(1);
    bar->addWidget(m_zoom);
    bar->addStretch();
    auto* close_button = button("CloseButton", QStringLiteral("إغلاق"));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PageArea"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("PageView"));
    m_scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QPushButton::clicked, this, [this] { show_page(0); });
    connect(m_previous, &QPushButton::clicked, this, [this] { show_page(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { show_page(m_page + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { show_page(page_count() - 1); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { render(); });
    connect(print_button, &QPushButton::clicked, this, [this] { print(); });
    connect(close_button, &QPushButton::clicked, this, &QDialog::close);
    resize(900, 700);
    // The first render happens here, after every widget exists, because render reads the zoom box
    // and the scroll area's viewport.
    show_page(0);
}

void ReportPreview::show_page(int page) {
    // The upper bound is kept at 0 or more, because std::clamp needs low ≤ high even when there
    // are no pages; with 3 pages, 5 becomes 2 and -1 becomes 0, so the navigation lambdas may pass
    // out-of-range pages.
    m_page = std::clamp(page, 0, std::max(0, page_count() - 1));
    m_page_label->setText(QStringLiteral("صفحة %1 من %2").arg(m_page + 1).arg(page_count()));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < page_count());
    m_last->setEnabled(m_page + 1 < page_count());
    render();
}

// A percentage scales the screen's logical dpi, for example 96 at 150% gives 144. The fit entries
// use the viewport less a 24-pixel margin: width alone for 0, and the smaller of the width and
// height ratios for -1. For example, paper 8.5 inches wide in an area 876 pixels wide gives about
// 103 dpi. The result never drops below 20, even when the viewport is tiny or the margin makes it
// negative.
double ReportPreview::zoom_dpi() const {
    const int zoom = m_zoom->currentData().toInt();
    const double paper_w = m_report.paper.width() / kTwipsPerInch;  // inches
    const double paper_h = m_report.paper.height() / kTwipsPerInch;
    const QSize area = m_scroll->viewport()->size() - QSize(24, 24);
    if (zoom > 0) return logicalDpiX() * zoom / 100.0;
    const double fit_w = area.width() / paper_w;
    if (zoom == 0) return std::max(20.0, fit_w);
    return std::max(20.0, std::min(fit_w, area.height() / paper_h));
}

void ReportPreview::render() {
    if (page_count() == 0) return;
    // Rendering at the device pixel ratio gives enough pixels for a high-density screen, for
    // example 200 dpi for 100 at ratio 2. The ratio set on the image below then shows it at its
    // logical size.
    const double dpi = zoom_dpi() * devicePixelRatioF();
    QImage image = render_page(m_report, m_page, dpi);
    image.setDevicePixelRatio(devicePixelRatioF());
    m_view->setPixmap(QPixmap::fromImage(image));
    // The label is given its pixmap's size, so the scroll area knows how far to scroll.
    m_view->resize(m_view->sizeHint());
    // Every render, including a zoom change or a resize, returns to the top of the page.
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::print() {
    // The printer receives the same pages as the preview; a failure is reported with its error
    // text, and the dialog stays open.
    const Status st = printer().print(m_report);
    if (!st.ok())
        msgbox(QStringLiteral("تعذرت طباعة التقرير\n%1").arg(st.error()), Buttons::Ok,
               Icon::Exclamation, QStringLiteral("تنبيه"));
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The scroll area takes its new size only once the layout has run.
    if (m_zoom->currentData().toInt() <= 0) {
        // Fixed percentages do not change with the window, so only the fit entries (values 0 and
        // -1) render again.
        QTimer::singleShot(0, this, [this] { render(); });
    }
}

// Page Up and Page Down always change the page, and Home and End do so only with Ctrl. Anything
// else, including plain Home and End, goes to QDialog, so keys such as Escape keep their usual
// effect. show_page clamps, so keys past either end change nothing.
void ReportPreview::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_PageDown:
            show_page(m_page + 1);
            return;
        case Qt::Key_PageUp:
            show_page(m_page - 1);
            return;
        case Qt::Key_Home:
            if (event->modifiers() & Qt::ControlModifier) {
                show_page(0);
                return;
            }
            break;
        case Qt::Key_End:
            if (event->modifiers() & Qt::ControlModifier) {
                show_page(page_count() - 1);
                return;
            }
            break;
        default:
            break;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace tawlex::report
