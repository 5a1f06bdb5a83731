/*
 * Tells whether a portal search found anyone by running a script in the loaded page that looks for
 * the first result row's postback link. It reads the search field first to confirm the page is the
 * list page. It then derives the link's target and id from a known postback script and asks the
 * page for either one.
 */
#include "search_result.h"

#include "platform/browser/page_scripts.h"
#include "platform/browser/web_browser.h"
#include "portal/portal_texts.h"

namespace tawlex {

Result<bool> search_found_someone(WebBrowser& browser, const QString& search_field) {
    // The field's value is discarded; only the failure to read it matters.
    if (auto field = browser.field_value(search_field); !field) return field.status();
    // The link posts the page back to the first row's target; the portal gives it
    // the id made of that target, as its controls have.
    const QString target = parse_postback_script(portal_texts::kFirstResult)->target;
    QString id = target;
    // Every '$' becomes '_': a target a$b$c gives the id a_b_c.
    id.replace(QLatin1Char('$'), QLatin1Char('_'));
    const QString script =
        QStringLiteral(
            "(function (target, id) {\n"
            "    if (document.getElementById(id)) return true;\n"
            "    var items = document.querySelectorAll(\"[href], [onclick]\");\n"
            "    for (var i = 0; i < items.length; ++i) {\n"
            "        var call = (items[i].getAttribute(\"href\") || \"\") + \" \" +\n"
            "                   (items[i].getAttribute(\"onclick\") || \"\");\n"
            "        if (call.indexOf(target) >= 0) return true;\n"
            "    }\n"
            "    return false;\n"
            "})(%1, %2)")
            .arg(js_string(target), js_string(id));
    auto answer = browser.run_script(script);
    if (!answer) return answer.status();
    // Any answer that is not a boolean is reported as a failure, not taken as false.
    if (answer->typeId() != QMetaType::Bool)
        return Result<bool>::fail(QStringLiteral("لم تجب الصفحة عن فحص نتيجة البحث"));
    return answer->toBool();
}

}  // namespace tawlex
