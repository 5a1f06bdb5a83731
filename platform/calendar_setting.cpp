#include "calendar_setting.h"

namespace tawlex {
namespace {
// The program runs on one thread; the setting is process-wide by design.
Calendar g_calendar = Calendar::Gregorian;
}  // namespace

Calendar calendar_setting() { return g_calendar; }
void set_calendar_setting(Calendar c) { g_calendar = c; }

}  // namespace tawlex
