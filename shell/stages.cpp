/*
 * Holds the fixed table of the four stages, built once on first use, and the look-ups that map the
 * letter stored under MHARAH to its entry and a stage number to its settings key names.
 */
#include "stages.h"

#include "platform/settings.h"

namespace tawlex {
namespace {

QStringList primary_grades() {
    return {"الأول الابتدائي", "الثاني الابتدائي", "الثالث الابتدائي",
            "الرابع الابتدائي", "الخامس الابتدائي", "السادس الابتدائي"};
}

}  // namespace

const std::array<Stage, 4>& stages() {
    // A and D take the same grade names from primary_grades() but have different tab captions, so
    // student.safe values are the same for both.
    static const std::array<Stage, 4> table = {{
        {"A", 1, "Image15", "Option4", "ابتدائي ", "الاختيار الحالي الابتدائية", primary_grades(),
         {"الأول", "الثاني", "الثالث", "الرابع", "الخامس", "السادس"}},
        {"B", 2, "Image13", "Option5", "متوسط", "الاختيار الحالي متوسطة",
         {"الأول المتوسط", "الثاني المتوسط", "الثالث المتوسط"},
         {"الأول المتوسط", "الثاني المتوسط", "الثالث المتوسط"}},
        {"C", 3, "Image14", "Option6", "الليلية", "الاختيار الحالي محو امية",
         {"أول محو أمية", "ثاني محو أمية", "ثالث محو أمية", "برنامج بلا أميه"},
         {"أول أمية", "ثاني أمية", "ثالث أمية", "بلا أميه"}},
        // Quran memorisation schools teach the primary grades under their own tabs.
        {"D", 4, "Image17", "Option7", "التحفيظ", "الاختيار الحالي تحفيظ", primary_grades(),
         {"الأول ت", "الثاني ت", "الثالث ت", "الرابع ت", "الخامس ت", "السادس ت"}},
    }};
    return table;
}

const Stage* stage_by_letter(const QString& letter) {
    for (const Stage& s : stages()) {
        if (s.letter == letter) return &s;
    }
    return nullptr;
}

// The settings are read on every call, so a stage switch shows at once; an empty or unknown letter
// gives nullptr.
const Stage* current_stage() { return stage_by_letter(settings::read("MHARAH")); }

QStringList stage_grade_names(const QString& letter) {
    const Stage* s = stage_by_letter(letter);
    return s ? s->grade_names : QStringList();
}

// For n = 2 the keys are master2, master2md, master2mo and master2mr.
QString profile_key(int n) { return QStringLiteral("master%1").arg(n); }
QString school_key(int n) { return QStringLiteral("master%1md").arg(n); }
QString principal_key(int n) { return QStringLiteral("master%1mo").arg(n); }
QString counsellor_key(int n) { return QStringLiteral("master%1mr").arg(n); }

}  // namespace tawlex
