// Fills the data folder named by TAWLEX_DATA_DIR with a primary school, its
// portal account and the made-up students and teachers the demo's sample portal
// serves (demo/portal_fixture.json), so a newcomer sees a working main window and
// the portal finds everyone in it. A folder that already has tevos.mdb is
// left as it is. With --portal BASE the portal addresses point at the sample
// portal serving at BASE (written at every run: its port changes).
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "demo/demo_school.h"
#include "platform/data_folder.h"

using namespace tawlex;

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("TAWLEX_DATA_DIR")) return fail("TAWLEX_DATA_DIR is not set");
    const QStringList args = app.arguments();
    const int portal_arg = int(args.indexOf("--portal"));
    if (portal_arg > 0 && portal_arg + 1 < args.size()) {
        if (Status s = demo::write_portal_addresses(args[portal_arg + 1]); !s.ok())
            return fail("the portal addresses were not written: " + s.error());
    }
    if (QFileInfo::exists(data_folder::tevos_mdb())) return 0;
    if (Status s = demo::seed_school(); !s.ok()) {
        // The databases are there now, so the next run would leave the folder as it is.
        return fail("the demo data folder was not filled: " + s.error() + "\nremove " +
                    data_folder::root() + " before running again");
    }
    std::printf("demo data folder ready: %s\n", data_folder::root().toUtf8().constData());
    return 0;
}
