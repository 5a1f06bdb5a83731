#pragma once
// Finding and loading the browser module (see browser_engine.h). It is loaded
// once, on first use, and stays loaded: the engine cannot be unloaded.
#include <QString>
#include <QStringList>

#include "platform/browser/browser_engine.h"
#include "platform/result.h"

namespace tawlex::browser_module {

// The module's file name, and where the program looks for it: beside the
// program (an installed program, and the program in the build folder), then
// where the build put it (the tests and benchmarks of a build folder).
QString file_name();
QStringList candidates(const QString& program_folder);

// The factory of the module at `path`; a failure names the file and says why it
// could not be loaded.
Result<BrowserEngineFactory> load(const QString& path);
// The factory of the program's module: the first candidate that exists, or the
// one set by use_file().
Result<BrowserEngineFactory> load();

// Tests: load this file instead of the program's module (empty: the program's).
void use_file(const QString& path);

}  // namespace tawlex::browser_module
