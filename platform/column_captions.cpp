/*
 * Holds two fixed tables of Arabic captions, keyed by table and Latin column name, and looks a
 * caption up in them. The working-table list keeps its order because its entries are copied by
 * position, while the other list serves only lookups. Each list is built once, on first use, as a
 * function-local static. column_caption searches the working-table list before the other and
 * returns the first match.
 */
#include "platform/column_captions.h"

namespace tawlex::schema {

namespace {

// The table and column names are plain Latin literals, so fromLatin1 converts them byte for byte;
// the caption arrives as a QString already.
ColumnCaption caption(const char* table, const char* column, const QString& text) {
    return {QString::fromLatin1(table), QString::fromLatin1(column), text};
}

// The other Latin-named columns: the rest of student and phone, and the teachers'
// tables, whose Arabic columns need none.
const std::vector<ColumnCaption>& other_captions() {
    // Built on the first call and unchanged afterwards; every caller gets a reference to this one
    // vector.
    static const std::vector<ColumnCaption> captions{
        caption("student", "nm", QStringLiteral("ترتيب الطالب")),
        caption("student", "school", QStringLiteral("المدرسة")),
        caption("phone", "number", QStringLiteral("رقم الطالب")),
        caption("phone", "sd", QStringLiteral("يوم الميلاد")),
        caption("phone", "sm", QStringLiteral("شهر الميلاد")),
        caption("phone", "sy", QStringLiteral("سنة الميلاد")),
        caption("phone", "fd", QStringLiteral("يوم انتهاء الاقامة")),
        caption("phone", "fm", QStringLiteral("شهر انتهاء الاقامة")),
        caption("phone", "fy", QStringLiteral("سنة انتهاء الاقامة")),
        caption("phone", "Change", QStringLiteral("تعديل بانتظار التصدير")),
        caption("tech", "sn", QStringLiteral("اسم المستخدم")),
        caption("tech", "name", QStringLiteral("الاسم")),
        caption("tech", "gwall", QStringLiteral("رقم الجوال")),
        caption("tech", "school", QStringLiteral("المدرسة")),
        caption("info", "sn", QStringLiteral("اسم المستخدم")),
        caption("moh", "sn", QStringLiteral("اسم المستخدم")),
        caption("SOLLAM", "sefah", QStringLiteral("نوع الوظيفة")),
        caption("SOLLAM", "martaba", QStringLiteral("مستوي الموظف")),
        caption("SOLLAM", "daragah", QStringLiteral("درجة الموظف")),
        caption("SOLLAM", "rateb", QStringLiteral("الراتب الاساسي")),
        caption("SOLLAM", "nagel", QStringLiteral("بدل النقل")),
        caption("SOLLAM", "magm1", QStringLiteral("المجموع")),
        caption("SOLLAM", "tgaod", QStringLiteral("التقاعد")),
        caption("SOLLAM", "safi", QStringLiteral("الصافي")),
    };
    return captions;
}

}  // namespace

const std::vector<ColumnCaption>& working_table_sources() {
    // The order of these entries is part of the contract: moving one shifts the columns of the
    // students working table.
    static const std::vector<ColumnCaption> sources{
        caption("student", "arbic_name", QStringLiteral("اسم الطالب")),
        caption("student", "english_name", QStringLiteral("الاسم الانجليزي")),
        caption("student", "number", QStringLiteral("رقم الطالب")),
        caption("student", "nzam", QStringLiteral("النظام الدراسي")),
        caption("student", "safe", QStringLiteral("الصف")),
        caption("student", "qesm", QStringLiteral("القسم")),
        caption("student", "fasel", QStringLiteral("الفصل")),
        caption("student", "enrol_status", QStringLiteral("حالة القيد")),
        caption("phone", "gwal", QStringLiteral("رقم جوال ولي امر")),
        caption("phone", "phone1", QStringLiteral("رقم الهاتف")),
        caption("phone", "phone2", QStringLiteral("رقم العمل")),
        caption("phone", "relative_name", QStringLiteral("اسم قريب")),
        caption("phone", "relative_phone", QStringLiteral("رقم القريب")),
        caption("phone", "ginseah", QStringLiteral("الجنسية")),
    };
    return sources;
}

QString column_caption(const QString& table, const QString& column) {
    // The working-table captions are searched first, so a table and column pair listed in both
    // would take its caption from there.
    for (const auto* list : {&working_table_sources(), &other_captions()}) {
        for (const ColumnCaption& c : *list) {
            // Both names are compared without regard to case: ("Student", "SAFE") finds the
            // caption of student.safe.
            if (c.table.compare(table, Qt::CaseInsensitive) == 0 &&
                c.column.compare(column, Qt::CaseInsensitive) == 0)
                return c.caption;
        }
    }
    // No entry matched; the empty string means the column has no caption.
    return {};
}

}  // namespace tawlex::schema
