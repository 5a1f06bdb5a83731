#pragma once
// The one process-wide choice between the Gregorian and the Hijri calendar that the
// date functions follow. Start-up sets Hijri for the whole run.
namespace tawlex {

enum class Calendar { Gregorian, Hijri };

Calendar calendar_setting();
void set_calendar_setting(Calendar c);

// Switches the setting for a scope and restores the one it found on every path.
class CalendarGuard {
public:
    explicit CalendarGuard(Calendar c) : m_saved(calendar_setting()) { set_calendar_setting(c); }
    ~CalendarGuard() { set_calendar_setting(m_saved); }
    CalendarGuard(const CalendarGuard&) = delete;
    CalendarGuard& operator=(const CalendarGuard&) = delete;

private:
    Calendar m_saved;
};

}  // namespace tawlex
