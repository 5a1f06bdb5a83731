#pragma once
// Arabic order for every sorted list and report of the program.
#include <QString>
#include <QStringList>

namespace tawlex {

int arabic_compare(const QString& a, const QString& b);
void sort_arabic(QStringList& list);

}  // namespace tawlex
