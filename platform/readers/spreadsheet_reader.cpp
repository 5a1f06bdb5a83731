#include "platform/readers/spreadsheet_reader.h"

#include "platform/bidi_text.h"

#include <freexl.h>

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace tawlex::readers {
namespace {

QString open_error(const QString& path, int code) {
    switch (code) {
        case FREEXL_FILE_NOT_FOUND:
            return QStringLiteral("تعذر فتح الملف ") + isolate_path(path);
        case FREEXL_BIFF_INVALID_BOF:
        case FREEXL_INVALID_CFBF_HEADER:
        case FREEXL_CFBF_INVALID_SIGNATURE:
            return QStringLiteral("الملف ليس ملف اكسل صالحا ") + isolate_path(path);
        case FREEXL_INSUFFICIENT_MEMORY:
            return QStringLiteral("لا تكفي الذاكرة لقراءة الملف ") + isolate_path(path);
        default:
            return QStringLiteral("ملف الاكسل تالف او ناقص ولا يمكن قراءته ") + isolate_path(path);
    }
}

}  // namespace

QString number_text(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    // Whole numbers (civil numbers stored as numbers) as plain digits.
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15) {
        return QString::number(static_cast<qint64>(value));
    }
    // Other numbers with the fifteen significant digits a worksheet keeps.
    return QString::number(value, 'g', 15);
}

Workbook::Workbook(const void* handle) : m_handle(handle) {}

Workbook::~Workbook() {
    if (m_handle) freexl_close(m_handle);
}

Result<std::unique_ptr<Workbook>> Workbook::open(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || !info.isReadable()) {
        return Result<std::unique_ptr<Workbook>>::fail(QStringLiteral("تعذر فتح الملف ") +
                                                       isolate_path(path));
    }
    const QByteArray native = QFile::encodeName(path);
    const void* handle = nullptr;
    const int rc = freexl_open(native.constData(), &handle);
    if (rc != FREEXL_OK) {
        if (handle) freexl_close(handle);
        return Result<std::unique_ptr<Workbook>>::fail(open_error(path, rc));
    }
    std::unique_ptr<Workbook> book(new Workbook(handle));

    unsigned int password = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED) {
        return Result<std::unique_ptr<Workbook>>::fail(
            QStringLiteral("ملف الاكسل محمي بكلمة مرور ") + isolate_path(path));
    }
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        return Result<std::unique_ptr<Workbook>>::fail(open_error(path, FREEXL_UNKNOWN));
    }
    for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) != FREEXL_OK) {
            return Result<std::unique_ptr<Workbook>>::fail(open_error(path, FREEXL_UNKNOWN));
        }
        book->m_sheets << QString::fromUtf8(name ? name : "");
    }
    return book;
}

bool Workbook::has_sheet(const QString& sheet) const {
    return m_sheets.contains(sheet, Qt::CaseInsensitive);
}

Status Workbook::select(const QString& sheet) {
    int index = -1;
    for (int i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets[i].compare(sheet, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        return Status::fail(QStringLiteral("لا توجد في ملف الاكسل ورقة باسم ") + sheet);
    }
    if (index == m_active) return {};
    if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK ||
        freexl_worksheet_dimensions(m_handle, &m_rows, &m_columns) != FREEXL_OK) {
        m_active = -1;
        return Status::fail(QStringLiteral("تعذرت قراءة الورقة ") + sheet);
    }
    m_active = index;
    return {};
}

Result<QString> Workbook::cell(const QString& sheet, int row, int column) {
    if (Status s = select(sheet); !s) return s;
    if (row < 1 || column < 1 || unsigned(row) > m_rows || unsigned(column) > m_columns) {
        return QString();
    }
    FreeXL_CellValue value;
    if (freexl_get_cell_value(m_handle, unsigned(row - 1), static_cast<unsigned short>(column - 1),
                              &value) != FREEXL_OK) {
        return QString();
    }
    switch (value.type) {
        case FREEXL_CELL_INT:
            return QString::number(value.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return number_text(value.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return QString::fromUtf8(value.value.text_value ? value.value.text_value : "");
        default:
            return QString();
    }
}

Result<int> Workbook::last_row(const QString& sheet) {
    if (Status s = select(sheet); !s) return s;
    // The stored dimensions may reach past the data (formatted empty cells):
    // the last used row is the last one holding a value.
    for (unsigned int r = m_rows; r >= 1; --r) {
        for (unsigned short c = 0; c < m_columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(m_handle, r - 1, c, &value) == FREEXL_OK &&
                value.type != FREEXL_CELL_NULL) {
                return int(r);
            }
        }
    }
    return 0;
}

}  // namespace tawlex::readers
