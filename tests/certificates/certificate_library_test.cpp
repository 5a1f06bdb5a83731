/*
 * These tests cover the certificate picture and text libraries and their helpers: how the gallery
 * strip places pictures, how thumbnails are drawn, how file names are listed and checked for each
 * library, how text lines are read in Windows-1256, how a preview lays the chosen pictures over
 * the frame, and the libraries shipped with the program. The fixture tests write under shadat/ in
 * a temporary data folder, which the library functions read from.
 */
#include "documents/certificates/certificate_library.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "platform/codepage.h"
#include "platform/data_folder.h"
#include "platform/twips.h"
#include "tests/support/test_env.h"

using namespace tawlex;
using namespace tawlex::certificates;

static void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace {

// With 753 wide there are five columns at x = 10 + 150·i, and rows are 150 apart from y 30. Eleven
// pictures take three rows, giving a height of 20 + 300 + 120 + 40 = 480.
TEST(GalleryStrip, ElevenPicturesInAStrip753Wide) {
    const StripLayout layout = layout_strip(11, 753);
    EXPECT_EQ(layout.columns, 5);
    ASSERT_EQ(layout.positions.size(), 11);
    EXPECT_EQ(layout.positions[0], QPoint(10, 30));
    EXPECT_EQ(layout.positions[4], QPoint(610, 30));
    EXPECT_EQ(layout.positions[5], QPoint(10, 180));
    EXPECT_EQ(layout.positions[10], QPoint(10, 330));  // the third row holds one
    EXPECT_EQ(layout.height, 20 + 300 + 120 + 40);
}

TEST(GalleryStrip, EdgeWidthsAndCounts) {
    // The widths tested fit width / 150 columns, rounded down, but never fewer than one. At 149,
    // one column puts the third picture two rows down at y 330.
    EXPECT_EQ(layout_strip(3, 149).columns, 1);  // never zero columns
    EXPECT_EQ(layout_strip(3, 149).positions[2], QPoint(10, 330));
    EXPECT_EQ(layout_strip(3, 0).columns, 1);
    EXPECT_EQ(layout_strip(2, 300).columns, 2);
    const StripLayout empty = layout_strip(0, 600);
    EXPECT_TRUE(empty.positions.isEmpty());
    // With no pictures the height is the fixed 20 + 120 + 40 = 180.
    EXPECT_EQ(empty.height, 20 + 120 + 40);
}

// Returns the union of pixels darker than gray 60 inside the rectangle, or a null rectangle if
// there are none.
QRect dark_bounds(const QImage& image, QRect within) {
    QRect out;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qGray(image.pixel(x, y)) < 60) out |= QRect(x, y, 1, 1);
    return out;
}

TEST(Thumbnail, LongerSideScaledTo108WithProportionsKept) {
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::black);
    const QImage t1 = make_thumbnail(wide, "wide.png");
    // The thumbnail is a 120-wide picture area with a caption strip below, which rows 123 to 139
    // cover. A 200×100 image becomes 108×54, and (120 − 54) / 2 = 33 gives its top.
    EXPECT_EQ(t1.size(), QSize(120, 140));
    // Inside the frame lines: x 5..112, 54 high, centred vertically.
    EXPECT_EQ(dark_bounds(t1, QRect(2, 2, 114, 114)), QRect(5, 33, 108, 54));

    QImage tall(50, 100, QImage::Format_RGB32);
    tall.fill(Qt::black);
    EXPECT_EQ(dark_bounds(make_thumbnail(tall, "tall.png"), QRect(2, 2, 114, 114)),
              QRect(33, 5, 54, 108));

    // No picture: the empty framed box, and the caption still printed.
    const QImage none = make_thumbnail(QImage(), "x.bmp");
    // A null image leaves the box free of dark pixels, yet the caption rows still hold dark
    // pixels.
    EXPECT_TRUE(dark_bounds(none, QRect(2, 2, 114, 114)).isNull());
    EXPECT_FALSE(dark_bounds(none, QRect(0, 123, 120, 17)).isNull());
}

class Libraries : public ::testing::Test {
protected:
    void write(const QString& relative, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(data.root() + "/" + relative).absolutePath());
        QFile f(data.root() + "/" + relative);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    test::TempDataFolder data{false};
};

// The lower-case pic folder still lists as the Frame library, sorted A before b. The bad names are
// refused: empty, "..", escapes with either slash, a subfolder and a missing file.
TEST_F(Libraries, ListingAndCheckedNames) {
    // The frame folder spelled in lower case on disk is still PIC.
    write("shadat/pic/b.png", "x");
    write("shadat/pic/A.png", "x");
    write("shadat/temp/t.txt", "x");
    EXPECT_EQ(library_files(Library::Frame), QStringList({"A.png", "b.png"}));
    EXPECT_TRUE(library_files(Library::Logo).isEmpty());  // missing folder

    auto ok = library_file(Library::Frame, "b.png");
    ASSERT_TRUE(ok.ok()) << ok.error().toStdString();
    EXPECT_TRUE(QFileInfo(*ok).isFile());
    for (const QString& bad :
         {QString(), QString(".."), QString("../temp/t.txt"), QString("sub/b.png"),
          QString("..\\temp\\t.txt"), QString("missing.png")})
        EXPECT_FALSE(library_file(Library::Frame, bad).ok()) << bad.toStdString();
}

TEST_F(Libraries, TextLinesFromWindows1256) {
    write("shadat/temp/t.txt", codepage::encode_lines({"يشكر الطالب ", "سطر 2", "سطر 3"}));
    auto path = library_file(Library::Text, "t.txt");
    ASSERT_TRUE(path.ok());
    // read_lines pads with empty strings up to the count asked for and stops at that count; a
    // missing file yields only empty strings.
    EXPECT_EQ(read_lines(*path, 5), QStringList({"يشكر الطالب ", "سطر 2", "سطر 3", "", ""}));
    EXPECT_EQ(read_lines(*path, 2), QStringList({"يشكر الطالب ", "سطر 2"}));
    EXPECT_EQ(read_lines(data.root() + "/none.txt", 2), QStringList({"", ""}));
}

TEST(NoPicture, ZeroZeroBmpAndEmpty) {
    EXPECT_TRUE(is_no_picture(""));
    EXPECT_TRUE(is_no_picture("00.bmp"));
    EXPECT_FALSE(is_no_picture("01.bmp"));
}

TEST_F(Libraries, PreviewAndsPicturesOntoTheFrame) {
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    QDir().mkpath(data.root() + "/shadat/PIC");
    ASSERT_TRUE(red.save(data.root() + "/shadat/PIC/00.bmp"));
    // Basmala: white left half, black right half.
    QImage basmala(20, 10, QImage::Format_RGB32);
    basmala.fill(Qt::white);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x) basmala.setPixel(x, y, qRgb(0, 0, 0));
    QDir().mkpath(data.root() + "/shadat/basmala");
    ASSERT_TRUE(basmala.save(data.root() + "/shadat/basmala/b.png"));
    write("shadat/logo/junk.png", "no picture");

    // The canvas is in twips and the preview is 600×400 pixels, 15 twips per pixel. For a width of
    // 9000 the basmala is centred: (9000 − 2600) / 2 = 3200.
    const QSize canvas(9000, 6000);
    const QImage out = render_preview(canvas, {"00.bmp", "b.png", "", "junk.png"});
    EXPECT_EQ(out.size(), QSize(600, 400));
    const QRect b = basmala_place(9000);
    EXPECT_EQ(b, QRect(3200, 700, 2600, 600));
    const int y = twips::to_px(b.y() + b.height() / 2);
    // The frame everywhere; white basmala lets it show, black prints black.
    EXPECT_EQ(out.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(twips::to_px(b.x()) + 10, y), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(twips::to_px(b.right()) - 10, y), qRgb(0, 0, 0));
    // The unreadable logo is left out: its place shows the frame.
    EXPECT_EQ(out.pixel(twips::to_px(1500 + 750), twips::to_px(800 + 750)), qRgb(255, 0, 0));

    const QImage blank = render_preview(canvas, {});
    // Without any choices the preview is plain white.
    EXPECT_EQ(blank.pixel(300, 200), qRgb(255, 255, 255));
}

}  // namespace

namespace {

// The libraries shipped with the program: every picture loads, every text file
// has its lines, and a fresh data folder receives them.
TEST(ShippedLibraries, PicturesLoadAndTextsHaveTheirLines) {
    test::TempDataFolder data(false);
    // ensure_seeded fills the fresh folder. Each picture library must hold 00.bmp and at least one
    // more file, and every file must load as an image. Verse files need two non-blank lines and
    // text files five.
    ASSERT_TRUE(data_folder::ensure_seeded());
    for (Library library : {Library::Frame, Library::Basmala, Library::Thanks, Library::Logo}) {
        const QStringList files = library_files(library);
        EXPECT_TRUE(files.contains("00.bmp")) << library_name(library).toStdString();
        EXPECT_GE(files.size(), 2);
        for (const QString& name : files)
            EXPECT_FALSE(QImage(*library_file(library, name)).isNull()) << name.toStdString();
    }
    const struct {
        Library library;
        int lines;
    } texts[] = {{Library::Verse, 2}, {Library::Text, 5}};
    for (const auto& t : texts) {
        const QStringList files = library_files(t.library);
        EXPECT_FALSE(files.isEmpty());
        for (const QString& name : files) {
            const QStringList lines = read_lines(*library_file(t.library, name), t.lines);
            for (const QString& line : lines)
                EXPECT_FALSE(line.trimmed().isEmpty()) << name.toStdString();
        }
    }
}

}  // namespace
