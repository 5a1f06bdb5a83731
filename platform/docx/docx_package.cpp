/*
 * Builds a zip archive entirely in memory from named byte entries and returns its bytes. An empty
 * libzip buffer source is opened as an archive with truncation, each entry is added as a buffer
 * source that points at the caller's data without copying it, and zip_close writes the finished
 * archive into that same buffer source, which is then reopened and read whole into a QByteArray.
 * Each failure turns libzip's error into one Arabic message through failure().
 */
#include "platform/docx/docx_package.h"

#include <zip.h>

#include <memory>

namespace tawlex::docx {

namespace {

// `owned` errors are ours to release; a source's own error belongs to the source.
Result<QByteArray> failure(zip_error_t* error, bool owned = true) {
    const QString text = QString::fromLocal8Bit(zip_error_strerror(error));
    // Only the error this code initialised is finalised here; finalising a source's own error
    // would release memory the source still owns.
    if (owned) zip_error_fini(error);
    return Result<QByteArray>::fail(QStringLiteral("تعذر إنشاء ملف المستند: %1").arg(text));
}

}  // namespace

Result<QByteArray> zip_entries(const std::vector<ZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) return failure(&error);
    // Frees the buffer on every return; it balances the extra reference taken by zip_source_keep
    // below.
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keep(buffer, &zip_source_free);

    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) return failure(&error);
    // The archive releases its source on close; we still need it to read the result.
    zip_source_keep(buffer);

    for (const auto& entry : entries) {
        // The data lives in `entries` until zip_close below has read it.
        zip_source_t* data =
            zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        if (!data ||
            zip_file_add(archive, entry.name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8) < 0) {
            if (data) zip_source_free(data);
            // The archive's error is copied out before zip_discard, which destroys the archive
            // along with its error.
            zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)),
                          zip_error_code_system(zip_get_error(archive)));
            zip_discard(archive);
            return failure(&error);
        }
    }
    if (zip_close(archive) < 0) {
        zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)),
                      zip_error_code_system(zip_get_error(archive)));
        zip_discard(archive);
        return failure(&error);
    }

    QByteArray out;
    // The error belongs to the source, so failure() is told not to finalise it.
    if (zip_source_open(buffer) < 0) return failure(zip_source_error(buffer), false);
    // Seeking to the end and telling gives the length of the written archive, which the buffer
    // source does not otherwise report here.
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    // A size of zero leaves the result empty and skips the read.
    if (size > 0) {
        out.resize(qsizetype(size));
        if (zip_source_read(buffer, out.data(), zip_uint64_t(size)) != size) {
            zip_source_close(buffer);
            return failure(zip_source_error(buffer), false);
        }
    }
    zip_source_close(buffer);
    zip_error_fini(&error);
    return out;
}

}  // namespace tawlex::docx
