/*
 * Turns a portal profile label into the short numbered item the profile list shows, and picks out
 * director profiles by the label's first word.
 */
#include "profile_list.h"

namespace tawlex {

bool is_director_label(const QString& label) { return label.startsWith(QStringLiteral("مدير")); }

QString short_profile_label(const QString& label) {
    constexpr int kPrefix = 13;
    // A label of 20 characters gives mid(13, 6), the characters at positions 13 to 18.
    if (label.size() < kPrefix + 1) return label;
    return label.mid(kPrefix, label.size() - kPrefix - 1);
}

QString profile_item(int number, const QString& short_label) {
    return QString::number(number) + QStringLiteral(" - ") + short_label;
}

}  // namespace tawlex
