/*
 * Keeps one process-wide Module holding the backend (ALSA unless another is installed, made on
 * first use), at most one open device, and a state per slot. open_mixer fills the slot records.
 * set_slot remembers the value found before the program's first set and the last value it set, and
 * restore_muted_lines uses both to undo mutes. Values pass through write_control_value and
 * read_control_value, which treat controls whose maximum is above 100 as percentages. Entry points
 * return false or 0 when no device is open or the slot is empty.
 */
#include "mixer.h"

#include "alsa_mixer.h"

#include <array>
#include <cmath>

namespace tawlex::mixer {
namespace {

struct SlotState {
    MixerControlRecord record;
    std::optional<qint64> found;  // value before the program's first set
    std::optional<qint64> last;   // last value the program set
};

struct Module {
    std::unique_ptr<MixerBackend> backend;
    std::unique_ptr<MixerDevice> device;
    std::array<SlotState, kSlotCount> slots;
};

Module& module() {
    static Module m;
    return m;
}

MixerBackend& backend() {
    Module& m = module();
    if (!m.backend) m.backend = make_alsa_backend();
    return *m.backend;
}

bool valid_slot(int slot) { return slot >= 0 && slot < kSlotCount; }

// Slot i and slot i+7 share the line kLines[i]. For example, slot 12 gives 12 % 7 = 5, which is
// WaveOut, and 12 is at least 7, so it is a mute: wave_out_mute_slot.
constexpr std::array<LineType, 7> kLines = {
    LineType::Speakers,    LineType::LineIn,  LineType::Microphone, LineType::Synthesizer,
    LineType::CompactDisc, LineType::WaveOut, LineType::Auxiliary,
};

bool set_slot(int slot, qint64 value) {
    Module& m = module();
    if (!m.device || !valid_slot(slot)) return false;
    SlotState& s = m.slots[slot];
    if (!s.record.present) return false;
    // The found value is read before the first write attempt and kept even if that write fails, so
    // it holds the value as the program first met it.
    if (!s.found) s.found = read_control_value(*m.device, s.record);
    if (!write_control_value(*m.device, s.record, value)) return false;
    s.last = value;
    return true;
}

}  // namespace

void set_backend(std::unique_ptr<MixerBackend> b) {
    close_mixer();
    module().backend = std::move(b);
}

LineType slot_line(int slot) { return kLines[std::size_t(slot % 7)]; }
ControlType slot_control(int slot) { return slot < 7 ? ControlType::Volume : ControlType::Mute; }

bool open_mixer(int device) {
    Module& m = module();
    MixerBackend& b = backend();
    // With no devices the count minus one is -1, so every device number is rejected.
    if (device < 0 || device > b.device_count() - 1) return false;
    auto opened = b.open(device);
    if (!opened) return false;
    // The old device is closed only after the new one has opened, so a failed open leaves the
    // current device and its slots untouched.
    close_mixer();
    m.device = std::move(opened);
    // Visits each of the fourteen slots once, in this fixed order; the backend sees its lookups in
    // the same order.
    static constexpr int kOrder[kSlotCount] = {0, 2, 6, 4, 3, 5, 1, 7, 9, 13, 11, 10, 12, 8};
    for (int slot : kOrder) {
        // A line or control the device lacks leaves its slot empty; the others go on.
        find_line_control(*m.device, slot_line(slot), slot_control(slot), &m.slots[slot].record);
    }
    return true;
}

// Example: a true of -1 becomes 1. Passed unchanged, write_control_value would clamp -1 up to a
// mute's minimum of 0.
bool set_mixer_control_abs(int slot, qint64 value) { return set_slot(slot, std::abs(value)); }

bool set_mixer_control(int slot, qint64 value) { return set_slot(slot, value); }

qint64 get_mixer_control(int slot) {
    Module& m = module();
    if (!m.device || !valid_slot(slot) || !m.slots[slot].record.present) return 0;
    return read_control_value(*m.device, m.slots[slot].record);
}

bool is_mixer_control_on(int slot) { return get_mixer_control(slot) != 0; }

void restore_muted_lines() {
    Module& m = module();
    if (!m.device) return;
    for (int slot = 7; slot < kSlotCount; ++slot) {
        SlotState& s = m.slots[slot];
        // Slots that the program never set, or last left at 0, are skipped.
        if (!s.record.present || !s.last || *s.last == 0) continue;
        const qint64 found = s.found.value_or(0);
        if (found == *s.last) continue;  // it was muted before the program touched it
        // last changes only when the write succeeds, so a failed restore is tried again on a later
        // call.
        if (write_control_value(*m.device, s.record, found)) s.last = found;
    }
}

void close_mixer() {
    Module& m = module();
    m.device.reset();
    // Clearing the slots drops found and last too, so restore_muted_lines does nothing after a
    // close.
    m.slots = {};
}

bool is_open() { return module().device != nullptr; }

MixerControlRecord slot_record(int slot) {
    return valid_slot(slot) ? module().slots[slot].record : MixerControlRecord{};
}

bool find_line_control(MixerDevice& mixer, LineType line, ControlType control,
                       MixerControlRecord* record) {
    MixerControlRecord found;
    if (!mixer.line_control(line, control, &found)) return false;
    // present and the control type are set here, whatever the device filled in.
    found.present = true;
    found.control_type = control;
    *record = found;
    return true;
}

bool write_control_value(MixerDevice& mixer, const MixerControlRecord& record, qint64 value) {
    if (!record.present) return false;
    // Controls with a wide range take the value as a percentage of their maximum.
    qint64 v = value;
    // Example: with a maximum of 65535, a value of 50 gives llround(50 * 65535 / 100) =
    // llround(32767.5) = 32768, before clamping to the range.
    if (record.maximum > 100) v = std::llround(double(value) * double(record.maximum) / 100.0);
    if (v > record.maximum) v = record.maximum;
    if (v < record.minimum) v = record.minimum;
    return mixer.set_value(record, v);
}

qint64 read_control_value(MixerDevice& mixer, const MixerControlRecord& record) {
    if (!record.present) return 0;
    const std::optional<qint64> v = mixer.value(record);
    if (!v) return 0;
    if (record.maximum <= 100) return *v;
    const qint64 span = record.maximum - record.minimum;
    if (span <= 0) return *v;
    // Example: 32768 on a 0..65535 control gives llround(3276800 / 65535) = 50. A span of zero or
    // less returns the raw value instead of dividing.
    return std::llround(double(*v) * 100.0 / double(span));
}

}  // namespace tawlex::mixer
