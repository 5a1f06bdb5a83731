/*
 * Compares and sorts text in Saudi Arabic collation order, with letter case ignored and runs of
 * digits compared by value, through one collator built on first use.
 */
#include "collation.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace tawlex {
namespace {
const QCollator& arabic_collator() {
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Arabic, QLocale::SaudiArabia)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        return c;
    }();
    return collator;
}
}  // namespace

int arabic_compare(const QString& a, const QString& b) { return arabic_collator().compare(a, b); }

void sort_arabic(QStringList& list) {
    // The sort is stable, so strings the collator ranks equal, such as ones that differ only in
    // case, keep their order.
    std::stable_sort(list.begin(), list.end(),
                     [](const QString& a, const QString& b) { return arabic_compare(a, b) < 0; });
}

}  // namespace tawlex
