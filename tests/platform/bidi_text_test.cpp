// Paths in an Arabic sentence, as a right-to-left message box shows them.
#include "platform/bidi_text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>

#include "tests/support/scripted_dialogs.h"

using namespace tawlex;

namespace {

// A path in a message reads from its root on the left, folder after folder, and each
// name in it reads as it would on a line of its own: an Arabic document name with a
// number and an extension in it as much as a Latin one.
TEST(IsolatePath, ReadsFromItsRootAndEachNameInItsOwnOrder) {
    const char* const paths[] = {
        "/home/user/Documents/Tawlex/كشف الطلاب (2).docx",
        "/tmp/تقارير الصف/الأول 1/list (2).rpt",
        "/root/cr/tevos.mdb",
        "/tmp/مستندات (2)/Tawlex/a b.docx",
    };
    for (const char* p : paths) {
        const QString path = QDir::toNativeSeparators(QString::fromUtf8(p));
        SCOPED_TRACE(p);
        const QString before = QStringLiteral("تعذر حفظ الملف ");
        const QString line = before + isolate_path(path) + QStringLiteral(" الآن.");
        EXPECT_FALSE(test::unisolated_run(line).has_value());
        int from = int(before.size()), last_place = -1;
        for (const QString& name : path.split(QDir::separator(), Qt::SkipEmptyParts)) {
            const int start = int(line.indexOf(name, from));
            ASSERT_GE(start, 0) << name.toStdString();
            EXPECT_EQ(test::seen_order(line, start, start + int(name.size())),
                      test::seen_order(name, 0, int(name.size())))
                << name.toStdString();
            const std::vector<int> places =
                test::visual_places(line, start, start + int(name.size()));
            EXPECT_GT(*std::min_element(places.begin(), places.end()), last_place)
                << name.toStdString();
            last_place = *std::max_element(places.begin(), places.end());
            from = start + int(name.size());
        }
    }
}

}  // namespace
