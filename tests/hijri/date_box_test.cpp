// A Hijri date box converted to its Gregorian date.
#include "hijri/date_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "hijri/date_functions.h"
#include "platform/calendar_setting.h"
#include "tests/support/scripted_dialogs.h"

namespace tawlex::hijri {
namespace {

class DateBox : public ::testing::Test {
protected:
    DateBox() {
        auto* layout = new QVBoxLayout(&window);
        box = new QLineEdit(&window);
        box->setObjectName("Text2");
        other = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(other);
    }

    std::optional<int> convert(const QString& text) {
        box->setText(text);
        return hijri_box_to_date(box);
    }

    test::ScriptedDialogs dialogs;
    ScopedClock clock{QDateTime(QDate(2026, 1, 1), QTime(9, 0))};
    QWidget window;
    QLineEdit* box = nullptr;
    QLineEdit* other = nullptr;
    const int march25 = day_number_of(QDate(2024, 3, 25));
};

TEST_F(DateBox, ValidDateIsRewrittenAndConverted) {
    const int march15 = day_number_of(QDate(2024, 3, 15));
    const struct {
        const char* text;
        const char* shown;
        int date;
        int beeps;  // a character that cannot end a date, text longer than ten characters
    } cases[] = {
        {"15/09/1445", "1445/09/15", march25, 0},
        {"1445/9/15", "1445/09/15", march25, 0},
        // Longer than ten characters as typed, but no date is cut.
        {"15 - 9 - 1445", "1445/09/15", march25, 1},
        {"  15/09/1445  ", "1445/09/15", march25, 1},
        // A time is cut off: the box holds a date.
        {"15/09/1445 10:30", "1445/09/15", march25, 1},
        // Accepted with a time begun: cutting the ':' and then the length would leave
        // "5/9/1445 1", no date; the box keeps the date it was accepted as.
        {"5/9/1445 10:", "1445/09/05", march15, 2},
        {"5/9/1445 10:30:1x", "1445/09/05", march15, 2},
        // Short enough to keep its time: shown with it, and converted all the same.
        {"1/15 10:30", "ص 10:30:00 1447/01/15", day_number_of(QDate(2025, 7, 10)), 0},
    };
    for (const auto& c : cases) {
        const int before = dialogs.beeps();
        EXPECT_EQ(convert(c.text).value_or(0), c.date) << c.text;
        EXPECT_EQ(box->text(), c.shown) << c.text;
        EXPECT_EQ(dialogs.beeps() - before, c.beeps) << c.text;
    }
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(bound_date_box(), box);
}

TEST_F(DateBox, InvalidDateWarnsAndEmptiesTheBox) {
    dialogs.expect_message(Answer::Ok, "إدخال خاطئ أو خارج النطاق .. أعد الإدخال مرة أخرى");
    EXPECT_FALSE(convert("30/08/1445"));
    EXPECT_EQ(box->text(), "");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const MessageRequest& m = dialogs.messages()[0];
    EXPECT_EQ(m.text, "إدخال خاطئ أو خارج النطاق .. أعد الإدخال مرة أخرى");
    EXPECT_EQ(m.title, "عفوا");
    EXPECT_EQ(m.buttons, Buttons::Ok);
    EXPECT_EQ(m.icon, Icon::None);
    EXPECT_EQ(dialogs.beeps(), 1);
}

TEST_F(DateBox, EmptyBoxGivesNoDateSilently) {
    EXPECT_FALSE(convert(""));
    EXPECT_EQ(dialogs.beeps(), 0);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(DateBox, BadLastCharacterIsDroppedFromTheBoxNotFromTheFocusedControl) {
    window.show();
    other->setText("abc");
    other->setFocus();
    QApplication::processEvents();

    EXPECT_EQ(convert("1445/09/15x").value_or(0), march25);
    QApplication::processEvents();
    EXPECT_EQ(box->text(), "1445/09/15");
    EXPECT_EQ(other->text(), "abc");
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(DateBox, RefusedTextGivesNoDateEvenWhenCleaningWouldMendIt) {
    // Cut to ten characters this would read as a date; the warning already said it is not.
    dialogs.expect_message(Answer::Ok, "عفوا");
    EXPECT_FALSE(convert("1445/09/15 12"));
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(dialogs.beeps(), 2);  // the warning, then the length
}

TEST_F(DateBox, CalendarSettingIsLeftAsFound) {
    for (Calendar found : {Calendar::Gregorian, Calendar::Hijri}) {
        set_calendar_setting(found);
        EXPECT_EQ(convert("15/09/1445").value_or(0), march25);
        EXPECT_EQ(calendar_setting(), found);
    }
    set_calendar_setting(Calendar::Gregorian);
}

TEST_F(DateBox, BoxDeletedWhileTheWarningIsUpGivesNoDate) {
    class DeletingDialogs : public test::ScriptedDialogs {
    public:
        QLineEdit* victim = nullptr;
        Answer message(const MessageRequest&) override {
            delete victim;
            return Answer::Ok;
        }
    };
    auto* doomed = new QLineEdit(&window);
    doomed->setText("31/9/1445");
    DeletingDialogs deleting;
    deleting.victim = doomed;
    EXPECT_FALSE(hijri_box_to_date(doomed));
    EXPECT_EQ(bound_date_box(), nullptr);
}

}  // namespace
}  // namespace tawlex::hijri
