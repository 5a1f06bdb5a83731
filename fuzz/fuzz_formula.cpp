// Selection formulas come from report files and from the windows that build them
// around values the user typed. Any text must parse or fail with a message, a parsed
// formula must evaluate on any row, and a value quoted by formula_literal must stay a
// value whatever it contains.
#include <fuzzer/FuzzedDataProvider.h>

#include <QStringList>

#include "fuzz/fuzz_support.h"
#include "platform/report/formula.h"

using namespace tawlex;
using report::Formula;

namespace {

QString take_text(FuzzedDataProvider& in, size_t max) {
    return QString::fromUtf8(QByteArray::fromStdString(in.ConsumeRandomLengthString(max)));
}

void check_literal(const QString& value) {
    for (const char* op : {" = ", " like "}) {
        const QString text =
            QStringLiteral("{a.b}") + QLatin1String(op) + report::formula_literal(value);
        auto f = Formula::parse(text);
        if (!f.ok()) fuzz::fail("quoted value does not parse", text + " : " + f.error());
        if (f->fields().size() != 1) fuzz::fail("quoted value added a field", text);
        const bool is_like = QLatin1String(op) == QLatin1String(" like ");
        // As a pattern the value may hold wildcards, and every pattern matches itself.
        if (!f->evaluate([&](int) { return value; }))
            fuzz::fail("value does not equal itself", text);
        if (!is_like && f->evaluate([&](int) { return value + QLatin1Char('x'); })) {
            fuzz::fail("value equals a longer text", text);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const QString formula = take_text(in, 4096);
    QStringList values;
    for (int i = 0; i < 4 && in.remaining_bytes() > 0; ++i) values << take_text(in, 32);

    auto f = Formula::parse(formula);
    if (!f.ok()) {
        if (f.error().isEmpty()) fuzz::fail("formula refused without a message");
    } else {
        const int n = int(f->fields().size());
        (void)f->evaluate([&](int i) {
            if (i < 0 || i >= n) fuzz::fail("evaluate asked for a field it does not have");
            return values.isEmpty() ? QString() : values[i % values.size()];
        });
    }

    for (const QString& v : values) {
        check_literal(v);
        if (!report::like_match(v, v)) fuzz::fail("pattern does not match itself", v);
        if (!report::like_match(v, QStringLiteral("*"))) fuzz::fail("* does not match", v);
    }
    return 0;
}
