#pragma once
// The property pages of the designer: one for the page and title, the data, the
// groups, a group, a band, an element and the detail table.
#include "band_page.h"
#include "data_page.h"
#include "designer_page.h"
#include "detail_page.h"
#include "element_page.h"
#include "group_page.h"
#include "groups_page.h"
#include "page_page.h"
