// Pictures, lines and boxes in the designer: pictures picked elsewhere copied into
// the data folder, the band and element pages that add and edit them, a form made
// and saved as Tawlex prints it; the preview as the place to work: a click chooses
// its part in the tree, the chosen part outlined, band edges, zoom, and the page
// that shows a part chosen in the tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/report/report_picture.h"
#include "platform/report/report_writer.h"
#include "platform/settings.h"
#include "tests/faults/file_limit.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"
#include "utilities/report_designer/designer_window.h"
#include "utilities/report_designer/picture_files.h"

namespace tawlex::designer {
namespace {

const QString kSchool = QStringLiteral("مدرسة النموذج");
const ElementRef kTitleCell{{BandKind::PageHeader}, 0, 1};

QString save_picture(const QString& path, QSize size, QColor colour) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path));
    return path;
}

// A JPEG of noise with the last part of its data gone.
QString save_cut_jpeg(const QString& path) {
    QImage noise(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, qRgb(x, y, x * y));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::WriteOnly) && noise.save(&buffer, "JPEG"));
    bytes.chop(2000);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    return path;
}

// A message's lines but its detail line, the isolated runs (paths, names of
// kinds) taken out: what is left must be Arabic.
bool latin_on_message_lines(const QString& message) {
    QStringList lines = message.split('\n');
    lines.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("التفاصيل: ")); });
    static const QRegularExpression isolated(QStringLiteral("\u2068[^\u2069]*\u2069"));
    const QString words = lines.join('\n').remove(isolated);
    return std::any_of(words.begin(), words.end(),
                       [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); });
}

// Pixels of the preview page of about this colour.
int pixels_of(const QLabel* view, QColor colour) {
    const QImage image = view->pixmap().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 30 &&
                std::abs(c.green() - colour.green()) < 30 &&
                std::abs(c.blue() - colour.blue()) < 30)
                ++n;
        }
    }
    return n;
}

class DesignerElementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(data_folder::ensure_seeded(&error)) << error.toStdString();
        settings::write(QStringLiteral("MHARAH"), QStringLiteral("B"));
        test::add_header_school(kSchool);
        // Two pages of one class.
        for (int i = 0; i < 45; ++i) {
            test::add_student(kSchool, QStringLiteral("طالب %1").arg(i), QString::number(5000 + i),
                              QStringLiteral("الأول المتوسط"), "1", i, "B انتظام");
        }
        class_list = data_folder::path(QStringLiteral("REPORT/كشف اسماء الطلاب.rpt"));
    }

    template <class W>
    W* find(QWidget& w, const char* name) {
        W* widget = w.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Clicks the preview page at a point of the paper (twips).
    void click_paper(DesignerWindow& w, QPointF twips) {
        auto* view = find<QLabel>(w, "PreviewPage");
        const double scale =
            view->pixmap().deviceIndependentSize().width() / w.preview()->paper.width();
        QTest::mouseClick(view, Qt::LeftButton, {}, (twips * scale).toPoint());
    }

    const report::PageItem* item(DesignerWindow& w,
                                 const std::function<bool(const report::PageItem&)>& is) {
        for (const auto& i : w.preview()->pages[size_t(w.preview_page())].items) {
            if (is(i)) return &i;
        }
        return nullptr;
    }

    test::TempDataFolder data;
    QString class_list;
};

TEST_F(DesignerElementsTest, APicturePickedElsewhereIsCopiedIntoTheDataFolder) {
    QTemporaryDir elsewhere;
    const QString stamp = save_picture(elsewhere.filePath("ختم المدرسة.png"), {40, 20}, Qt::red);
    const QString inside = save_picture(data_folder::path("PIC/شعار.png"), {10, 10}, Qt::blue);
    // Another picture of the copy's name is kept: the copy takes a free name.
    const QString other =
        save_picture(elsewhere.filePath("sub/ختم المدرسة.png"), {8, 8}, Qt::green);

    struct Case {
        QString chosen;
        QString name;
    } cases[] = {
        {stamp, QStringLiteral("ختم المدرسة.png")},
        {stamp, QStringLiteral("ختم المدرسة.png")},  // the same picture again: no second copy
        {inside, QStringLiteral("PIC/شعار.png")},    // already in the data folder: as it is
        {data_folder::logo_file(), QStringLiteral("Sh.gif")},
        {other, QStringLiteral("ختم المدرسة (2).png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        auto name = picture_name_for(c.chosen, QStringLiteral("Sh.gif"));
        ASSERT_TRUE(name.ok()) << name.error().toStdString();
        EXPECT_EQ(*name, c.name);
        EXPECT_TRUE(report::inside_data_folder(*name));
        EXPECT_EQ(test::file_bytes(data_folder::path(*name)), test::file_bytes(c.chosen));
    }
    EXPECT_EQ(test::file_bytes(stamp),
              test::file_bytes(data_folder::path(QStringLiteral("ختم المدرسة.png"))));

    // A file that is no picture is said by name, and nothing is copied.
    const QString text = elsewhere.filePath("notes.png");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    auto refused = picture_name_for(text, QStringLiteral("PIC/شعار.png"));
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains(isolate(text))) << refused.error().toStdString();
    EXPECT_TRUE(refused.error().contains(
        QStringLiteral("بقيت الصورة %1 في التقرير كما كانت.").arg(isolate_path("PIC/شعار.png"))))
        << refused.error().toStdString();
    EXPECT_FALSE(QFileInfo::exists(data_folder::path("notes.png")));
}

// A picture the print could not show, or one that cannot be copied, is refused
// with the reason, and nothing is copied into the data folder.
TEST_F(DesignerElementsTest, APictureThatCannotBeUsedIsRefusedWithTheReasonAndNothingCopied) {
    QTemporaryDir elsewhere;
    // A picture of some kilobytes, and the same with its data cut through in the middle.
    const QString stamp = elsewhere.filePath("stamp.png");
    QImage noise(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, qRgb(x, y, x * y));
    }
    ASSERT_TRUE(noise.save(stamp));
    QByteArray damaged = test::file_bytes(stamp);
    for (qsizetype i = damaged.size() / 2; i < damaged.size() / 2 + 40; ++i)
        damaged[i] = char(~damaged[i]);
    QFile cut(elsewhere.filePath("cut.png"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(damaged);
    cut.close();
    const QString bmp = save_picture(elsewhere.filePath("scan.bmp"), {800, 800}, Qt::blue);
    // A JPEG cut off decodes with a grey end, which the reader says only in its log.
    const QString cut_jpeg = save_cut_jpeg(elsewhere.filePath("cut.jpg"));

    struct Case {
        QString chosen;
        QString says;
        int limit_mib = 0;     // the reader's limit; 0: as it is
        qint64 disk_room = 0;  // bytes a file may take; 0: no limit (stamp.png has more)
    } cases[] = {
        {elsewhere.filePath("cut.png"), QStringLiteral("بيانات الصورة تالفة أو ناقصة")},
        {cut_jpeg, QStringLiteral("بيانات الصورة تالفة أو ناقصة")},
        {elsewhere.filePath("none.png"), QStringLiteral("الملف غير موجود")},
        // Larger than the reader of its kind takes.
        {bmp, QStringLiteral("احفظها بصيغة"), 1},
        {stamp, QStringLiteral("لا توجد مساحة كافية على القرص"), 0, 1000},
    };
    const int limit = QImageReader::allocationLimit();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says.toStdString());
        const QStringList before = QDir(data_folder::root()).entryList(QDir::Files);
        Result<QString> name = QString();
        if (c.limit_mib > 0) QImageReader::setAllocationLimit(c.limit_mib);
        if (c.disk_room > 0) {
            test::FileSizeLimit full(rlim_t(c.disk_room));
            ASSERT_TRUE(full.ok());
            name = picture_name_for(c.chosen, QStringLiteral("Sh.gif"));
        } else {
            name = picture_name_for(c.chosen, QStringLiteral("Sh.gif"));
        }
        QImageReader::setAllocationLimit(limit);
        ASSERT_FALSE(name.ok());
        const QString message = name.error();
        const QString first = message.section('\n', 0, 0);
        EXPECT_TRUE(first.contains(c.says)) << message.toStdString();
        EXPECT_TRUE(first.contains(isolate(c.chosen))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("بقيت الصورة %1 في التقرير كما كانت")
                                         .arg(isolate("Sh.gif"))))
            << message.toStdString();
        EXPECT_FALSE(latin_on_message_lines(message)) << message.toStdString();
        EXPECT_EQ(QDir(data_folder::root()).entryList(QDir::Files), before);
    }
}

// A form with the ministry logo, a picked stamp, a signature line and a box,
// made on a new report through the pages as a user does, saved, and laid out
// as Tawlex prints it.
TEST_F(DesignerElementsTest, AFormWithLogoStampSignatureLineAndBoxIsMadeThroughThePages) {
    test::ScriptedDialogs dialogs;
    QTemporaryDir elsewhere;
    const QString stamp = save_picture(elsewhere.filePath("stamp.png"), {60, 30}, Qt::red);
    DesignerWindow w;
    w.resize(1280, 1005);
    w.show();
    auto* area = find<QScrollArea>(w, "PropertyArea");
    auto fits = [&] {
        QApplication::processEvents();
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
            << find<QStackedWidget>(w, "PropertyPages")
                   ->currentWidget()
                   ->objectName()
                   .toStdString();
    };
    const BandRef header{BandKind::PageHeader};
    const BandRef footer{BandKind::ReportFooter};
    auto select_band = [&](BandRef band) {
        w.select_node(Node{Node::Kind::Band, -1, {band, -1, -1}});
        fits();
    };
    auto current = [&] { return w.current_node().value_or(Node{}).element; };

    // The ministry header with its logo.
    select_band(header);
    find<QPushButton>(w, "AddMinistryHeader")->click();
    EXPECT_EQ(current(), (ElementRef{header, 0, -1}));
    auto* logo = find<QCheckBox>(w, "MinistryLogo");
    EXPECT_TRUE(logo->isVisibleTo(&w));
    logo->click();
    EXPECT_TRUE(w.model().definition().page_header[0].logo);

    // A picture: the data folder's logo at first, then a stamp picked elsewhere.
    select_band(footer);
    find<QPushButton>(w, "AddPicture")->click();
    const ElementRef picture{footer, 0, -1};
    EXPECT_EQ(current(), picture);
    fits();
    EXPECT_EQ(find<QLineEdit>(w, "PictureFile")->text(), QStringLiteral("Sh.gif"));
    dialogs.expect_file(stamp);
    find<QPushButton>(w, "ChoosePicture")->click();
    EXPECT_EQ(w.model().element(picture)->file, QStringLiteral("stamp.png"));
    EXPECT_EQ(find<QLineEdit>(w, "PictureFile")->text(), QStringLiteral("stamp.png"));
    find<QDoubleSpinBox>(w, "PictureHeight")->setValue(30);
    auto* picture_align = find<QComboBox>(w, "PictureAlign");
    picture_align->setCurrentIndex(picture_align->findData(int(Align::Left)));
    emit picture_align->activated(picture_align->currentIndex());
    EXPECT_EQ(w.model().element(picture)->height, 30);
    EXPECT_EQ(w.model().element(picture)->style.align, Align::Left);
    // Cancel in the dialog changes nothing.
    dialogs.expect_file(QString());
    find<QPushButton>(w, "ChoosePicture")->click();
    EXPECT_EQ(w.model().element(picture)->file, QStringLiteral("stamp.png"));

    // A box framing the footer.
    select_band(footer);
    find<QPushButton>(w, "AddBox")->click();
    const ElementRef box{footer, 1, -1};
    EXPECT_EQ(current(), box);
    fits();
    find<QCheckBox>(w, "BoxAroundBand")->click();
    EXPECT_EQ(w.model().element(box)->height, 0);
    EXPECT_FALSE(find<QDoubleSpinBox>(w, "BoxHeight")->isEnabled());

    // A signature line beside its caption in a row.
    select_band(footer);
    find<QPushButton>(w, "AddRow")->click();
    const ElementRef row{footer, 2, -1};
    find<QPushButton>(w, "AddCellLine")->click();
    const ElementRef line{footer, 2, 2};
    EXPECT_EQ(current(), line);
    fits();
    find<QDoubleSpinBox>(w, "LineLength")->setValue(70);
    find<QDoubleSpinBox>(w, "LineThickness")->setValue(0.75);
    EXPECT_EQ(w.model().element(line)->length, 70);
    EXPECT_EQ(w.model().element(line)->thickness, 0.75);
    EXPECT_EQ(w.model().element(row)->cells.size(), 3u);

    const QString made = QDir(data_folder::path("REPORT")).filePath(QStringLiteral("نموذج.rpt"));
    dialogs.expect_file(made);
    ASSERT_TRUE(w.save());
    auto loaded = report::load_report_file(made);
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    EXPECT_TRUE(*loaded == w.model().definition());

    // The preview draws what Tawlex prints, and says nothing is missing.
    w.update_preview_now();
    ASSERT_TRUE(w.preview().has_value());
    EXPECT_TRUE(find<QLabel>(w, "PreviewMessage")->text().isEmpty());
    int pictures = 0, lines = 0;
    for (const auto& page : w.preview()->pages) {
        for (const auto& i : page.items) {
            pictures += i.kind == report::PageItem::Kind::Picture && i.picture >= 0;
            lines += i.kind == report::PageItem::Kind::Line;
        }
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(pictures, 1 + int(w.preview()->pages.size()));  // the stamp, a logo per page
    EXPECT_EQ(dialogs.pending(), 0);
}

// "صورة" adds an element showing the logo; a picture then chosen and refused
// leaves the logo in the report, and the message says so.
TEST_F(DesignerElementsTest, APictureRefusedForANewElementSaysTheLogoStaysInTheReport) {
    test::ScriptedDialogs dialogs;
    QTemporaryDir elsewhere;
    const QString cut = save_cut_jpeg(elsewhere.filePath("letterhead.jpg"));
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    const BandRef footer{BandKind::ReportFooter};
    w.select_node(Node{Node::Kind::Band, -1, {footer, -1, -1}});
    find<QPushButton>(w, "AddPicture")->click();
    const ElementRef added = w.current_node().value_or(Node{}).element;
    ASSERT_NE(w.model().element(added), nullptr);
    dialogs.expect_file(cut);
    dialogs.expect_message(Answer::Ok, QStringLiteral("letterhead.jpg"));
    find<QPushButton>(w, "ChoosePicture")->click();
    ASSERT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(w.model().element(added)->file, QStringLiteral("Sh.gif"));
    const QString message = dialogs.messages().back().text;
    EXPECT_TRUE(message.contains(QStringLiteral("بيانات الصورة تالفة أو ناقصة")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(
        QStringLiteral("بقيت الصورة %1 في التقرير كما كانت.").arg(isolate("Sh.gif"))))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("لم يتغير التقرير"))) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data_folder::path("letterhead.jpg")));
}

// The preview lays the report out at every edit: each picture is decoded once, and
// again only when its file changes or it is wanted larger than it was decoded.
TEST_F(DesignerElementsTest, ThePreviewDecodesEachPictureOnceWhileTheReportIsEdited) {
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    save_picture(data_folder::path("PIC/stamp.png"), {400, 400}, Qt::red);
    save_picture(data_folder::path("PIC/scan.jpg"), {2000, 1000}, Qt::blue);
    const BandRef footer{BandKind::ReportFooter};
    ASSERT_TRUE(w.model().add_element(footer, -1, picture_element("PIC/stamp.png")).ok());
    ASSERT_TRUE(w.model().add_element(footer, -1, picture_element("PIC/scan.jpg")).ok());
    const ElementRef scan{footer, int(w.model().band(footer)->size()) - 1, -1};
    ASSERT_TRUE(w.model().set_picture_height(scan, 20).ok());
    w.update_preview_now();
    ASSERT_TRUE(w.preview().has_value());
    ASSERT_EQ(w.preview()->pictures.size(), 2u);

    auto stamp_size = [&] {
        for (const QImage& picture : w.preview()->pictures) {
            if (picture.pixel(0, 0) == QColor(Qt::red).rgb()) return picture.size();
        }
        return QSize();
    };
    struct Step {
        const char* what;
        std::function<void()> edit;
        int decoded;
    } steps[] = {
        {"a column's width, five times",
         [&] {
             for (int i = 0; i < 5; ++i) {
                 ASSERT_TRUE(w.model().set_column_width(1, 2 + i % 2).ok());
                 w.update_preview_now();
             }
         },
         0},
        {"the scan smaller", [&] { ASSERT_TRUE(w.model().set_picture_height(scan, 15).ok()); }, 0},
        // Wanted larger: read at its full size, so that larger still needs no read.
        {"the scan larger", [&] { ASSERT_TRUE(w.model().set_picture_height(scan, 25).ok()); }, 1},
        {"the scan larger still", [&] { ASSERT_TRUE(w.model().set_picture_height(scan, 40).ok()); },
         0},
        {"the stamp's file replaced",
         [&] {
             QFile::remove(data_folder::path("PIC/stamp.png"));
             save_picture(data_folder::path("PIC/stamp.png"), {300, 300}, Qt::red);
         },
         1},
        {"undone and redone",
         [&] {
             w.model().undo_stack()->undo();
             w.update_preview_now();
             w.model().undo_stack()->redo();
         },
         0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const qint64 before = report::pictures_decoded();
        step.edit();
        w.update_preview_now();
        ASSERT_TRUE(w.preview().has_value());
        EXPECT_EQ(report::pictures_decoded() - before, step.decoded);
        EXPECT_EQ(w.preview()->pictures.size(), 2u);
    }
    EXPECT_EQ(stamp_size(), QSize(300, 300));  // the file as it is now
}

TEST_F(DesignerElementsTest, APictureThatCannotBeShownIsSaidAndThePreviewStillDrawn) {
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    ASSERT_TRUE(
        w.model().add_element({BandKind::ReportFooter}, -1, picture_element("PIC/none.png")).ok());
    w.update_preview_now();
    ASSERT_TRUE(w.preview().has_value());
    const QString message = find<QLabel>(w, "PreviewMessage")->text();
    EXPECT_TRUE(message.contains(QStringLiteral("غير موجودة"))) << message.toStdString();
    EXPECT_TRUE(message.contains(isolate(data_folder::path("PIC/none.png"))));
    EXPECT_FALSE(find<QLabel>(w, "PreviewPage")->pixmap().isNull());
}

// A box taller than the page leaves its band is said above the preview, as the
// print will say it.
TEST_F(DesignerElementsTest, ABandThePageCannotHoldIsSaidAboveThePreview) {
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    ASSERT_TRUE(w.model().set_page_size(QPageSize::A5).ok());
    ASSERT_TRUE(w.model().set_orientation(QPageLayout::Landscape).ok());
    w.update_preview_now();
    EXPECT_FALSE(find<QLabel>(w, "PreviewMessage")->text().contains(QStringLiteral("لا يتسع")));
    ASSERT_TRUE(w.model().add_element({BandKind::GroupHeader, 1}, -1, box_element(200)).ok());
    w.update_preview_now();
    ASSERT_TRUE(w.preview().has_value());
    const QString message = find<QLabel>(w, "PreviewMessage")->text();
    EXPECT_TRUE(message.contains(QStringLiteral("لا يتسع رأس المجموعة %1").arg(isolate("2"))))
        << message.toStdString();
}

TEST_F(DesignerElementsTest, AClickInThePreviewChoosesItsPartInTheTree) {
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    ASSERT_TRUE(w.model().add_element({BandKind::PageFooter}, 0, line_element()).ok());
    w.resize(1280, 1005);
    w.show();
    w.update_preview_now();
    ASSERT_TRUE(w.preview().has_value());

    // The title cell, a hair-thin line, and a detail cell of the third column.
    struct Case {
        const char* what;
        std::function<bool(const report::PageItem&)> is;
        Node node;
        int column;
    } cases[] = {
        {"title",
         [](const report::PageItem& i) { return i.text == QStringLiteral("كشف اسماء الطلاب"); },
         Node{Node::Kind::Element, -1, kTitleCell}, -1},
        {"line", [](const report::PageItem& i) { return i.kind == report::PageItem::Kind::Line; },
         Node{Node::Kind::Element, -1, {{BandKind::PageFooter}, 0, -1}}, -1},
        {"detail cell",
         [](const report::PageItem& i) {
             return i.kind == report::PageItem::Kind::Text && i.text == QStringLiteral("5003");
         },
         Node{Node::Kind::Detail}, 2},
        {"ministry header cell",
         [](const report::PageItem& i) {
             return i.text == QStringLiteral("المملكة العربية السعودية");
         },
         Node{Node::Kind::Element, -1, {{BandKind::PageHeader}, 0, 0}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w.select_node(Node{Node::Kind::Page});
        const report::PageItem* target = item(w, c.is);
        ASSERT_NE(target, nullptr);
        // A line is hit a little above it too.
        const QPointF at = c.node.element.band.kind == BandKind::PageFooter
                               ? target->rect.center() - QPointF(0, 30)
                               : target->rect.center();
        click_paper(w, at);
        EXPECT_EQ(w.current_node(), c.node);
        if (c.column >= 0) {
            auto* detail = find<DetailPage>(w, "DetailPage");
            EXPECT_EQ(detail->current_column(), c.column);
            EXPECT_EQ(find<QLineEdit>(w, "ColumnHeading")->text(), QStringLiteral("رقم الهوية"));
        }
    }
}

TEST_F(DesignerElementsTest, TheChosenPartIsOutlinedAndBandEdgesCanBeShown) {
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    w.resize(1280, 1005);
    w.show();
    w.select_node(Node{Node::Kind::Page});
    w.update_preview_now();
    auto* view = find<QLabel>(w, "PreviewPage");
    const QColor outline(230, 80, 0), edge(0, 120, 215);
    EXPECT_EQ(pixels_of(view, outline), 0);
    EXPECT_EQ(pixels_of(view, edge), 0);

    w.select_node(Node{Node::Kind::Element, -1, kTitleCell});
    const int outlined = pixels_of(view, outline);
    EXPECT_GT(outlined, 100);
    // Only around the title: the outline's pixels lie within its cell.
    const report::PageItem* title = item(
        w, [](const report::PageItem& i) { return i.text == QStringLiteral("كشف اسماء الطلاب"); });
    ASSERT_NE(title, nullptr);
    const double scale = view->pixmap().width() / w.preview()->paper.width();
    const QRect cell = QRectF(title->rect.topLeft() * scale, title->rect.bottomRight() * scale)
                           .toAlignedRect()
                           .adjusted(-4, -4, 4, 4);
    const QImage image = view->pixmap().toImage();
    int inside = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            inside += std::abs(c.red() - 230) < 30 && std::abs(c.green() - 80) < 30 &&
                      std::abs(c.blue()) < 30;
        }
    }
    EXPECT_EQ(inside, outlined);

    find<QCheckBox>(w, "PreviewBandEdges")->click();
    EXPECT_GT(pixels_of(view, edge), 100);
    find<QCheckBox>(w, "PreviewBandEdges")->click();
    EXPECT_EQ(pixels_of(view, edge), 0);
}

TEST_F(DesignerElementsTest, ChoosingAPartInTheTreeTurnsThePreviewToAPageThatShowsIt) {
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    ASSERT_TRUE(w.model().add_element({BandKind::ReportFooter}, -1, text_element("النهاية")).ok());
    w.update_preview_now();
    ASSERT_GE(w.preview()->pages.size(), 2u);
    EXPECT_EQ(w.preview_page(), 0);
    w.select_node(Node{Node::Kind::Element, -1, {{BandKind::ReportFooter}, 0, -1}});
    EXPECT_EQ(w.preview_page(), int(w.preview()->pages.size()) - 1);
    // A part every page shows leaves the page as it is.
    w.select_node(Node{Node::Kind::Element, -1, kTitleCell});
    EXPECT_EQ(w.preview_page(), int(w.preview()->pages.size()) - 1);
}

TEST_F(DesignerElementsTest, TheZoomFitsTheWidthOrTheWholePageOrTakesAPercentage) {
    DesignerWindow w;
    ASSERT_TRUE(w.open_file(class_list).ok());
    ASSERT_TRUE(w.model().set_orientation(QPageLayout::Landscape).ok());
    w.resize(1280, 1005);
    w.show();
    w.update_preview_now();
    auto* view = find<QLabel>(w, "PreviewPage");
    auto* zoom = find<QComboBox>(w, "PreviewZoom");
    auto* viewport = find<QScrollArea>(w, "PreviewArea")->viewport();
    const QSizeF paper = w.preview()->paper / report::kTwipsPerInch;  // inches
    auto choose = [&](int value) {
        zoom->setCurrentIndex(zoom->findData(value));
        emit zoom->activated(zoom->currentIndex());
        return view->pixmap().deviceIndependentSize();
    };
    QSizeF shown = choose(kFitWidth);
    EXPECT_NEAR(shown.width(), viewport->width() - 24, 2);
    shown = choose(kFitPage);
    EXPECT_LE(shown.height(), viewport->height());
    EXPECT_LE(shown.width(), viewport->width());
    // At 150% A4 landscape is wider than the area and scrolls.
    shown = choose(150);
    EXPECT_NEAR(shown.width(), paper.width() * w.logicalDpiX() * 1.5, 2);
    QApplication::processEvents();
    EXPECT_GT(find<QScrollArea>(w, "PreviewArea")->horizontalScrollBar()->maximum(), 0);
    // A click still lands on its part at any zoom.
    const report::PageItem* title = item(
        w, [](const report::PageItem& i) { return i.text == QStringLiteral("كشف اسماء الطلاب"); });
    ASSERT_NE(title, nullptr);
    click_paper(w, title->rect.center());
    EXPECT_EQ(w.current_node(), (Node{Node::Kind::Element, -1, kTitleCell}));
}

}  // namespace
}  // namespace tawlex::designer
