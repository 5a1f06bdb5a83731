#include "documents/printer_list/list_design.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetricsF>
#include <QTemporaryDir>

#include "documents/printer_list/list_drawing.h"
#include "platform/codepage.h"
#include "tests/support/test_env.h"

namespace tawlex::printer_list {
namespace {

const int kTeachers = 50;

// A small data table: column 0 is the serial source, then a name and an English name.
DataTable table_of(const QVector<QVariantList>& rows) {
    DataTable t;
    t.columns = QStringList{"sn", "الاسم", "الاسم الانجليزي", "رقم الجوال"};
    t.rows = rows;
    return t;
}

DesignColumns columns_of(const QStringList& captions) {
    DesignColumns d;
    d.captions = captions;
    return d;
}

TEST(PrinterListWidths, CapacityAndHalfSize) {
    EXPECT_EQ(column_capacity(14), 1950);
    EXPECT_EQ(column_capacity(15), 1520);
    struct Case {
        double size;
        int half;
    };
    for (const Case c : {Case{10, 5}, Case{9, 4}, Case{7, 4}, Case{11, 6}, Case{2.5, 1},
                         Case{1e9, 32767}, Case{-1e9, -32768}}) {
        EXPECT_EQ(half_size(c.size), c.half) << c.size;
    }
}

TEST(PrinterListWidths, SourcesAndWidthsFollowTheTable) {
    const DataTable t = table_of({{"1234567", "علي", QString(20, 'a'), QVariant()},
                                  {"12", " محمد احمد ", QString(15, 'b'), "0555"}});
    DesignColumns d = columns_of({"تسلسل", "الاسم", "الاسم الانجليزي", "ملاحظات", "حقل اضافي"});
    d.width[3] = half_size(10);
    d.width[4] = 40;
    const int total = compute_widths(d, t, kTeachers, [] { FAIL() << "page is not full"; });
    // Serial: longest sn (7); name: trimmed longest value (9); English name 20 x 1.5.
    EXPECT_EQ(d.source[0], 0);
    EXPECT_EQ(d.width[0], 7);
    EXPECT_EQ(d.source[1], 1);
    EXPECT_EQ(d.width[1], 9);
    EXPECT_EQ(d.source[2], 2);
    EXPECT_EQ(d.width[2], 30);
    // Extra columns keep their stored width, raised to the caption's length; the
    // catalogue's own "حقل اضافي" never names a field.
    EXPECT_EQ(d.source[3], kTeachers);
    EXPECT_EQ(d.width[3], 7);
    EXPECT_EQ(d.source[4], kTeachers);
    EXPECT_EQ(d.width[4], 40);
    EXPECT_EQ(total, 8 * 130 + 10 * 130 + 31 * 95 + 8 * 130 + 41 * 95);

    // An English name of 15 characters gives 22 (22.5 to the even neighbour); an
    // empty table leaves every column as wide as its caption, the serial at 5.
    DesignColumns e = columns_of({"الاسم الانجليزي"});
    compute_widths(e, table_of({{"1", "x", QString(15, 'c'), "y"}}), kTeachers, {});
    EXPECT_EQ(e.width[0], 22);
    DesignColumns empty = columns_of({"تسلسل", "رقم الجوال"});
    compute_widths(empty, table_of({}), kTeachers, {});
    EXPECT_EQ(empty.width[0], 5);
    EXPECT_EQ(empty.width[1], 10);
}

TEST(PrinterListWidths, ExtraEnglishNameColumnDoesNotGrowAtEveryRun) {
    DataTable t;
    t.columns = QStringList{"sn", "الاسم"};
    DesignColumns d = columns_of({"الاسم الانجليزي"});
    d.width[0] = 5;
    for (int run = 0; run < 5; ++run) compute_widths(d, t, kTeachers, {});
    EXPECT_EQ(d.width[0], 15);
}

TEST(PrinterListWidths, FullPageDropsTheLastColumns) {
    const DataTable t = table_of({});
    // Nine extra columns of width 14 use 9 x 1950 = 17550; a tenth does not fit.
    DesignColumns d;
    for (int k = 0; k < 11; ++k) {
        d.captions << QStringLiteral("ع%1").arg(k);
        d.width[k] = 14;
    }
    int messages = 0;
    const int total = compute_widths(d, t, kTeachers, [&] { ++messages; });
    EXPECT_EQ(messages, 2);
    EXPECT_EQ(d.captions.size(), 9);
    EXPECT_EQ(total, 17550);

    // Exactly 18000 fits: 4 x 130 + 184 x 95.
    DesignColumns exact = columns_of({"x", "y"});
    exact.width[0] = 3;
    exact.width[1] = 183;
    messages = 0;
    EXPECT_EQ(compute_widths(exact, t, kTeachers, [&] { ++messages; }), 18000);
    EXPECT_EQ(messages, 0);
    exact.captions << "z";
    EXPECT_EQ(compute_widths(exact, t, kTeachers, [&] { ++messages; }), 18000);
    EXPECT_EQ(messages, 1);

    // A 31st column is refused like a full page.
    DesignColumns many;
    for (int k = 0; k < 31; ++k) many.captions << "";
    messages = 0;
    EXPECT_EQ(compute_widths(many, t, kTeachers, [&] { ++messages; }), 30 * 130);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(many.captions.size(), 30);
}

TEST(PrinterListWidths, RemovingKeepsWidthsAtTheirPositions) {
    DataTable t;
    t.columns = QStringList{"sn", "A", "B"};
    t.rows = {{"1", "aaaaaaaa", "bbbbbbbbbbbb"}};
    auto start = [&] {
        DesignColumns d = columns_of({"A", "B", "X"});
        d.width[2] = 20;
        compute_widths(d, t, kTeachers, {});
        return d;
    };
    DesignColumns d = start();
    EXPECT_EQ(d.width[1], 12);
    remove_column(d, 0);
    compute_widths(d, t, kTeachers, {});
    EXPECT_EQ(d.captions, QStringList({"B", "X"}));
    EXPECT_EQ(d.width[0], 12);
    EXPECT_EQ(d.width[1], 12);  // X finds B's width

    DesignColumns e = start();
    remove_column(e, 1);
    compute_widths(e, t, kTeachers, {});
    EXPECT_EQ(e.width[1], 1);  // X finds 0, raised to its caption's length
}

TEST(PrinterListDesignFile, WritesTheFormatOlderInstallationsRead) {
    test::TempDataFolder folder(false);
    const QString path = design_path(DesignerKind::Students, "  كشف الصف  ");
    EXPECT_TRUE(path.endsWith("/كشف الصف.fat"));
    ASSERT_TRUE(write_list_design(path, "  كشف الصف  ", {"تسلسل", "اختبار"}, {5, 12}).ok());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), codepage::encode_1256("كشف الصف\r\nتسلسل\r\n 5 \r\nاختبار\r\n 12 \r\n"));
    // Saving again replaces the file.
    ASSERT_TRUE(write_list_design(path, "كشف الصف", {"الاسم"}, {20}).ok());
    auto read = read_list_design(path);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->title, "كشف الصف");
    EXPECT_EQ(read->captions, QStringList({"الاسم"}));
    EXPECT_EQ(read->widths, QVector<int>({20}));

    EXPECT_EQ(design_files(DesignerKind::Students), QStringList({"كشف الصف.fat"}));
    EXPECT_TRUE(design_files(DesignerKind::Teachers).isEmpty());
}

// A title or caption the design's code page cannot hold is refused with the characters
// named; the design saved before stays.
TEST(PrinterListDesignFile, TextTheCodePageCannotHoldIsRefused) {
    test::TempDataFolder folder(false);
    const QString path = design_path(DesignerKind::Teachers, "كشف");
    ASSERT_TRUE(write_list_design(path, "كشف", {"الاسم"}, {20}).ok());
    const auto saved = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray before = saved();
    const struct {
        QString title;
        QStringList captions;
        QString outside;
    } cases[] = {{"كشف ٣", {"الاسم"}, "٣"}, {"كشف", {"الاسم", "درجة ✓"}, "✓"}};
    for (const auto& c : cases) {
        const Status s = write_list_design(path, c.title, c.captions, {20, 5});
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.error().contains(c.outside)) << s.error().toStdString();
        EXPECT_EQ(saved(), before);
    }
}

TEST(PrinterListDesignFile, ReadsDamagedFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("d.bat");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(codepage::encode_1256("عنوان\r\nأ\r\nعشرة\r\nب\r\n 99999999 \r\nج"));
    f.close();
    auto read = read_list_design(path);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->captions, QStringList({"أ", "ب", "ج"}));
    EXPECT_EQ(read->widths, QVector<int>({0, 32767, 0}));
    EXPECT_FALSE(read_list_design(dir.filePath("missing.bat")).ok());
}

TEST(PrinterListDesignFile, TitlesThatCannotBeFileNames) {
    for (const char* bad : {"", "   ", "..", "كشف/الصف", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b",
                            "a>b", "a|b", "a\tb"}) {
        EXPECT_FALSE(is_valid_design_name(QString::fromUtf8(bad))) << bad;
    }
    for (const char* good : {"كشف بيانات المعلمين", " كشف 1 ", "كشف.الصف"})
        EXPECT_TRUE(is_valid_design_name(QString::fromUtf8(good))) << good;
}

// Rows are found by column name, wherever the table keeps the column.
TEST(PrinterListRows, TeachersByNameWithWhatTechKnows) {
    DataTable info;
    info.columns = QStringList{"التخصص", "sn", "مسمي الوظيفة", "الاسم", "مجال التدريس"};
    info.rows = {{"علوم", "t1", "معلم", " خالد ", "علوم طبيعية"}};
    DataTable tech;
    tech.columns = QStringList{"التخصص", "school", "name", "العمل الحالي", "مجال التدريس", "sn"};
    tech.rows = {{"رياضيات", "م", "بدر", "وكيل", "رياضيات", "t2"},
                 {"عربي", "م", "خالد", "مدير", "لغة", "t1"}};
    const QVector<ListRow> rows =
        roster_rows(DesignerKind::Teachers, info, tech, {"خالد", "بدر", "سعد"});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], info.rows[0]);  // his details, not tech's
    EXPECT_EQ(rows[1], QVariantList({"رياضيات", QVariant(), "وكيل", "بدر", "رياضيات"}));
    EXPECT_FALSE(rows[2]);
    // Students have no second source.
    DataTable students;
    students.columns = QStringList{"رقم الطالب", "اسم الطالب"};
    students.rows = {{"90", "علي"}};
    EXPECT_EQ(roster_rows(DesignerKind::Students, students, tech, {"علي", "بدر"}),
              QVector<ListRow>({students.rows[0], std::nullopt}));
}

TEST(PrinterListRows, PrintedInTheOrderOfTheKeyColumn) {
    DataTable students;
    students.columns = QStringList{"رقم الطالب", "nm", "اسم الطالب"};
    students.rows = {{"30", 1, "أ"}, {QVariant(), 2, "ب"}, {"1", 3, "ج"}, {"200", 4, "د"}};
    const PrintedRows printed = printed_rows(DesignerKind::Students, students);
    EXPECT_EQ(printed.keys, QStringList({"1", "30", "200"}));
    EXPECT_EQ(printed.rows,
              QVector<ListRow>({students.rows[2], students.rows[0], students.rows[3]}));
    // A table without the key column prints no rows.
    students.columns[0] = "رقم";
    EXPECT_TRUE(printed_rows(DesignerKind::Students, students).rows.isEmpty());
}

TEST(PrinterListDrawing, PagesHold26Then25Rows) {
    struct Case {
        int entries;
        QVector<QPair<int, int>> pages;
    };
    const Case cases[] = {
        {0, {{0, -1}}},
        {1, {{0, 0}}},
        {26, {{0, 25}}},
        {27, {{0, 25}, {26, 26}}},
        {51, {{0, 25}, {26, 50}}},
        {52, {{0, 25}, {26, 50}, {51, 51}}},
    };
    for (const Case& c : cases) EXPECT_EQ(print_page_ranges(c.entries), c.pages) << c.entries;
}

ListContent content_of(const QStringList& captions, const QVector<int>& widths,
                       const QVector<int>& sources) {
    ListContent c;
    c.title = QString(19, QChar(0x0643));
    c.school = "مدرسة";
    c.captions = captions;
    for (int k = 0; k < widths.size(); ++k) {
        c.width[k] = widths[k];
        c.source[k] = sources[k];
    }
    c.font_family = "DejaVu Sans";
    return c;
}

bool has_text(const ListPage& page, int distance, int y, const QString& text) {
    for (const PlacedText& t : page.texts) {
        if (t.distance == distance && t.y == y && t.text == text) return true;
    }
    return false;
}

// The text of the row (or band) that starts at `top` lies between the lines of
// column k, clear of both (the first column's right line is the frame's side).
bool in_column(const ListPage& page, int k, int top, const QString& text,
               const QString& family = "DejaVu Sans") {
    for (const PlacedText& t : page.texts) {
        if (t.text != text || t.y < top || t.y >= top + 300) continue;
        QFont font(family);
        font.setBold(true);
        font.setPixelSize(int(std::lround(t.points * 20)));
        const double right = page.surface_width - t.distance;
        const double left = right - QFontMetricsF(font).horizontalAdvance(text);
        const double line_right = std::min(page.column_origin - page.col_x[k], page.band.right());
        const double line_left = page.column_origin - page.col_x[k + 1];
        return right < line_right - 15 && left > line_left + 15;
    }
    return false;
}

TEST(PrinterListDrawing, SerialContinuesAcrossPrintedPages) {
    const ListContent c = content_of({"تسلسل", "الاسم"}, {5, 10}, {0, 1});
    QVector<ListRow> rows;
    for (int i = 0; i < 52; ++i) rows << QVariantList{"x", QStringLiteral("ن%1").arg(i)};
    const auto pages = compose_print(c, rows, 1200);
    ASSERT_EQ(pages.size(), 3);
    // Columns from the printer offset: serial step (5 + 1) x 135.
    EXPECT_EQ(pages[0].col_x, QVector<int>({1200, 2010, 3495}));
    EXPECT_TRUE(in_column(pages[0], 0, 2500, "1"));
    EXPECT_TRUE(in_column(pages[0], 1, 2500, "ن0"));
    EXPECT_TRUE(in_column(pages[1], 0, 2500, "27"));
    EXPECT_TRUE(in_column(pages[2], 0, 2500, "52"));
    // A caption with its pad, |5 - 10| + 100; one that would touch the next
    // column's line there is moved clear of it.
    EXPECT_TRUE(has_text(pages[0], 2010 - 540 + 105, 2000, "الاسم"));
    EXPECT_TRUE(in_column(pages[0], 0, 2000, "تسلسل"));
    // Every boundary after the first gets a separator.
    EXPECT_TRUE(pages[0].lines.contains(
        QLine(16290 - 2010 + 600, 2000, 16290 - 2010 + 600, 2200 + 27 * 300)));
    EXPECT_TRUE(pages[0].lines.contains(
        QLine(16290 - 3495 + 600, 2000, 16290 - 3495 + 600, 2200 + 27 * 300)));
    EXPECT_EQ(pages[0].band, QRect(QPoint(300, 2000), QPoint(15750, 2500)));
}

TEST(PrinterListDrawing, PreviewPlacesTitleColumnsAndSeparators) {
    // 8 columns of width 30: step 31 x 80 = 2480; the last boundary 19840 lies
    // beyond the picture's left edge, and 16290 - 14880 = 1410 still gets its line.
    QStringList captions;
    QVector<int> widths, sources;
    for (int k = 0; k < 7; ++k) {
        captions << "ع";
        widths << 30;
        sources << 1;
    }
    captions << "ملاحظات";
    widths << 7;
    sources << kTeachers;
    ListContent c = content_of(captions, widths, sources);
    c.marker = kTeachers;
    c.head_colour = windows_colour(colour_box_value(1));
    const ListPage page = compose_preview(c, {QVariantList{"1", "قيمة"}, std::nullopt});
    EXPECT_TRUE(has_text(page, 6245, 800, c.title));
    EXPECT_EQ(page.band, QRect(QPoint(300, 2000), QPoint(16240, 2500)));
    EXPECT_EQ(page.band_colour, QColor(255, 192, 192));
    EXPECT_EQ(page.col_x.back(), 7 * 2480 + 8 * 120);
    const int bottom = 2200 + 3 * 300;
    EXPECT_TRUE(page.lines.contains(QLine(16290, 2000, 16290, bottom)));
    EXPECT_TRUE(page.lines.contains(QLine(16290 - 14880, 2000, 16290 - 14880, bottom)));
    for (const QLine& line : page.lines) EXPECT_GT(line.x1(), 300 - 1);
    // The extra column: its caption in the band, nothing in the rows; a row
    // without data shows nothing.
    EXPECT_TRUE(in_column(page, 7, 2000, "ملاحظات"));
    int row_texts = 0;
    for (const PlacedText& t : page.texts) row_texts += t.y >= 2500 ? 1 : 0;
    EXPECT_EQ(row_texts, 7);
}

TEST(PrinterListDrawing, ClassLineOfStudents) {
    ListContent c = content_of({}, {}, {});
    c.students = true;
    c.grade = " الأول ";
    c.fasel = " 2 ";
    const ListPage preview = compose_preview(c, {});
    EXPECT_TRUE(has_text(preview, 6516, 1450, QString(10, ' ') + "طلاب الصف الأول/2"));
    const ListPage print = compose_print(c, {}, 1200).front();
    EXPECT_TRUE(has_text(print, 6516, 1400, "طلاب الصف الأول/2"));
}

// Columns the gauge allows, on the preview picture and on a landscape A4 page at
// 1200 dpi: a table that fits stays as composed, at its natural size; one that
// runs past the frame's left side is framed to its end, with a line at every
// column boundary, and scaled so that the whole drawing lies on the device.
TEST(PrinterListDrawing, EveryColumnTheGaugeAllowsMeetsTheDeviceWhole) {
    struct Case {
        const char* name;
        QVector<int> widths;
        bool print;
        bool runs_past;
    };
    // Ten columns of 12 and one of 7 use 17940 of the 18000; two use 3380.
    const QVector<int> full{12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 7};
    const Case cases[] = {
        {"preview, two columns", {12, 12}, false, false},
        {"print, two columns", {12, 12}, true, false},
        {"preview, the gauge full", full, false, true},
        {"print, the gauge full", full, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList captions;
        QVector<int> sources;
        int capacity = 0;
        for (int w : c.widths) {
            captions << "عمود";
            sources << 1;
            capacity += column_capacity(w);
        }
        ASSERT_LE(capacity, kCapacity);
        const ListContent content = content_of(captions, c.widths, sources);
        QVector<ListRow> rows(3, QVariantList{"1", QString(12, QChar(0x0628))});
        const ListPage page =
            c.print ? compose_print(content, rows, 1200).front() : compose_preview(content, rows);
        const double device = c.print ? 16838 * 1200 / 1440.0 : 16290 / 15.0;
        const double natural = c.print ? 1200 / 1440.0 : 1 / 15.0;

        const ListPage whole = widened_to_table(page);
        const int origin = c.print ? 16890 : 16290;
        const int end = origin - page.col_x.back();
        EXPECT_EQ(end < 300, c.runs_past) << end;
        const int left = std::min(end, 300);
        const int bottom = 2200 + 4 * 300;
        if (!c.runs_past) {
            EXPECT_EQ(whole.lines, page.lines);
            EXPECT_EQ(whole.band, page.band);
        }
        EXPECT_EQ(whole.band.left(), left);
        EXPECT_EQ(whole.band.right(), page.band.right());
        for (int y : {200, 1800, 2000, 2500, 2800, 3100, bottom})
            EXPECT_TRUE(whole.lines.contains(QLine(page.band.right(), y, left, y))) << y;
        for (int top : {200, 2000}) {
            const int to = top == 200 ? 1800 : bottom;
            EXPECT_TRUE(whole.lines.contains(QLine(left, top, left, to)));
            EXPECT_EQ(whole.lines.contains(QLine(300, top, 300, to)), !c.runs_past);
        }
        if (c.runs_past) {
            for (int k = 1; k < page.col_x.size(); ++k) {
                const int x = origin - page.col_x[k];
                EXPECT_TRUE(whole.lines.contains(QLine(x, 2000, x, bottom))) << k;
            }
        }

        const QTransform t = page_to_device(whole, content.font_family, device, natural);
        EXPECT_NEAR(t.map(QPointF(page.surface_width, 0)).x(), device, 0.01);
        // The drawing's left end, the table's and every text's, lies on the device,
        // with the frame's margin beyond it when it had to be scaled down.
        const double drawn_left = drawing_left(whole, content.font_family);
        EXPECT_LE(drawn_left, left);
        if (c.runs_past) {
            EXPECT_LT(t.m11(), natural);
            EXPECT_NEAR(t.map(QPointF(drawn_left - 300, 0)).x(), 0, 0.01);
        } else {
            EXPECT_DOUBLE_EQ(t.m11(), natural);
            EXPECT_GE(t.map(QPointF(drawn_left, 0)).x(), 0);
        }
    }
}

// A text's box on the surface, measured in the font it is drawn in.
QRectF box_of(const ListPage& page, const PlacedText& t, const QString& family) {
    QFont font(family);
    font.setBold(true);
    font.setPixelSize(int(std::lround(t.points * 20)));
    const QFontMetricsF fm(font);
    int lead = 0;
    while (lead < t.text.size() && t.text[lead] == ' ') ++lead;
    const double right = page.surface_width - t.distance - lead * fm.horizontalAdvance(' ');
    const double width = fm.horizontalAdvance(t.text.mid(lead));
    return QRectF(right - width, t.y, width, fm.lineSpacing());
}

// The school's line stands as it is when the name fits beside the title; a name
// of 101 characters is kept whole, within the header's frame, clear of the list's
// title and the class line, in the preview and in print, in the program's font
// and in another.
TEST(PrinterListDrawing, LongSchoolNameKeepsClearOfTitleAndClassLine) {
    const QString short_name = "مدرسة النور";
    const QString long_name =
        "مدرسة الإمام عبدالرحمن بن فيصل الابتدائية لتحفيظ القرآن الكريم "
        "بحي الملك فهد بمحافظة الأحساء بالشرقية";
    ASSERT_EQ(long_name.size(), 101);
    for (const char* family : {"DejaVu Sans", "Amiri"}) {
        for (bool print : {false, true}) {
            for (const QString& school : {short_name, long_name}) {
                SCOPED_TRACE(std::string(family) + (print ? " print " : " preview ") +
                             std::to_string(school.size()));
                ListContent c = content_of({}, {}, {});
                c.font_family = family;
                c.title = "كشف بيانات الطلاب";
                c.students = true;
                c.grade = "الأول الابتدائي";
                c.fasel = "1";
                c.school = school;
                const ListPage page =
                    print ? compose_print(c, {}, 1200).front() : compose_preview(c, {});
                const int points = print ? 12 : 10;
                const QString lead(print ? 11 : 6, ' ');
                // The header lines, the school's, the title and the class line, in order.
                const auto title =
                    std::find_if(page.texts.begin(), page.texts.end(),
                                 [&](const PlacedText& t) { return t.text == c.title; });
                ASSERT_NE(title, page.texts.end());
                const QVector<PlacedText> lines(page.texts.begin() + 2, title);
                const PlacedText& class_line = *(title + 1);
                ASSERT_TRUE(class_line.text.contains("طلاب الصف"));
                if (school == short_name) {
                    ASSERT_EQ(lines.size(), 1);
                    EXPECT_EQ(lines[0].text, lead + school);
                    EXPECT_EQ(lines[0].distance, 0);
                    EXPECT_EQ(lines[0].points, points);
                    EXPECT_EQ(lines[0].y, page.texts[1].y + (page.texts[1].y - page.texts[0].y));
                    continue;
                }
                QStringList words;
                const QRectF unwrapped_line =
                    box_of(page, {0, lines[0].y, lead + school, double(points)}, family);
                for (const PlacedText& line : lines) {
                    words << line.text.split(' ', Qt::SkipEmptyParts);
                    EXPECT_LE(line.points, points);
                    const QRectF box = box_of(page, line, family);
                    EXPECT_NEAR(box.right(), unwrapped_line.right(), 1);
                    EXPECT_GE(box.left(), 300);
                    EXPECT_LE(box.bottom(), 1800);
                    EXPECT_FALSE(box.intersects(box_of(page, *title, family)));
                    EXPECT_FALSE(box.intersects(box_of(page, class_line, family)));
                }
                EXPECT_EQ(words, school.split(' '));
            }
        }
    }
}

// Whatever the title and the school name (the settings keep up to 254 letters of
// it), the header block's texts stay inside its frame and none lies on another:
// the ministry's lines, the school's, the title's and the class line, in the
// preview and in print, for students and teachers, in two fonts.
TEST(PrinterListDrawing, HeaderTextsKeepApartInsideTheirFrame) {
    const QString school_words =
        "مدرسة الإمام عبدالرحمن بن فيصل الابتدائية لتحفيظ القرآن الكريم بحي الملك فهد ";
    QString longest;
    while (longest.size() < 254) longest += school_words;
    longest = longest.left(254).trimmed();
    const QString title70 =
        "كشف بيانات طلاب الصف الأول الابتدائي - الفصل الأول للعام الدراسي 1447ه";
    const QString title300 = QString(title70 + " ").repeated(5).left(300);
    const QStringList schools{"مدرسة النور", school_words.trimmed(), longest};
    const QStringList titles{"كشف بيانات الطلاب", title70, title300};
    for (const char* family : {"DejaVu Sans", "Amiri"}) {
        for (bool print : {false, true}) {
            for (bool students : {true, false}) {
                for (const QString& school : schools) {
                    for (const QString& title : titles) {
                        SCOPED_TRACE(std::string(family) + (print ? " print" : " preview") +
                                     (students ? " students" : " teachers") + " school " +
                                     std::to_string(school.size()) + " title " +
                                     std::to_string(title.size()));
                        ListContent c = content_of({}, {}, {});
                        c.font_family = family;
                        c.title = title;
                        c.school = school;
                        c.students = students;
                        c.grade = "الأول الابتدائي";
                        c.fasel = "1";
                        const ListPage page =
                            print ? compose_print(c, {}, 1200).front() : compose_preview(c, {});
                        const QRectF frame(QPointF(300, 200),
                                           QPointF(page.band.right(), 1800));
                        QVector<QRectF> boxes;
                        for (const PlacedText& t : page.texts) {
                            if (t.y >= 1800) continue;
                            EXPECT_GE(t.points, 6) << t.text.toStdString();
                            const QRectF box = box_of(page, t, family);
                            EXPECT_TRUE(frame.contains(box))
                                << t.text.toStdString() << " at " << box.left() << ","
                                << box.top() << " " << box.width() << "x" << box.height();
                            for (const QRectF& other : boxes)
                                EXPECT_FALSE(box.intersects(other)) << t.text.toStdString();
                            boxes << box;
                        }
                        EXPECT_EQ(boxes.size() >= (students ? 5 : 4), true);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace tawlex::printer_list
