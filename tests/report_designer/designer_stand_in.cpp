// Stands in for the report designer program in the launch tests: writes the
// arguments it was started with, one per line, to the file named by
// TAWLEX_DESIGNER_ARGUMENTS, and ends.
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QSaveFile out(qEnvironmentVariable("TAWLEX_DESIGNER_ARGUMENTS"));
    if (!out.open(QIODevice::WriteOnly)) return 1;
    const QStringList arguments = app.arguments().mid(1);
    out.write(QString::number(arguments.size()).toUtf8() + '\n');
    for (const QString& a : arguments) out.write(a.toUtf8() + '\n');
    return out.commit() ? 0 : 1;
}
