#pragma once
// A stand-in for a reader program: a script that ends as a reader broken down by a
// damaged file would (a signal, an answer cut short, no end at all).
#include <QFile>
#include <QTemporaryDir>

#include "platform/readers/reader_process.h"

namespace tawlex::test {

class FakeReader {
public:
    // Runs `script` (shell commands) in place of the reader until the object goes;
    // an empty script runs a program that is not there.
    FakeReader(readers::ReaderProgram which, const QByteArray& script) : m_which(which) {
        const QString path = m_dir.filePath(QStringLiteral("reader"));
        if (!script.isEmpty()) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) file.write("#!/bin/sh\n" + script + "\n");
            file.close();
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        readers::use_reader_program(which, path);
    }
    ~FakeReader() {
        readers::use_reader_program(m_which, QString());
        readers::set_reader_time_limit(0);
    }
    FakeReader(const FakeReader&) = delete;
    FakeReader& operator=(const FakeReader&) = delete;

private:
    readers::ReaderProgram m_which;
    QTemporaryDir m_dir;
};

}  // namespace tawlex::test
