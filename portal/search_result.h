#pragma once
// Whether a search on a portal list page found anyone, before the walk opens the
// first result's pages.
#include <QString>

#include "platform/result.h"

namespace tawlex {

class WebBrowser;

// True when the page in the browser shows the user-name link of the search
// result's first row; false when the search found nobody. A page that is not the
// list page (it has no `search_field`) is a failure, not a search without result.
Result<bool> search_found_someone(WebBrowser& browser, const QString& search_field);

}  // namespace tawlex
