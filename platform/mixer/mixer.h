#pragma once
// The sound module: mixer device 0 is opened once at start-up, fourteen volume and
// mute controls of seven lines are recorded in slots, and the portal work sets the
// wave-out mute slot around its page loads. A machine without a sound card (or a
// card without the line) leaves the slots empty, and setting an empty slot does
// nothing.
#include <QtGlobal>
#include <memory>
#include <optional>

namespace tawlex::mixer {

enum class LineType { Speakers, LineIn, Microphone, Synthesizer, CompactDisc, WaveOut, Auxiliary };
enum class ControlType { Volume, Mute };

// What the module keeps of one control: enough to set it again and scale values.
struct MixerControlRecord {
    bool present = false;
    quint32 control_id = 0;
    ControlType control_type = ControlType::Volume;
    qint64 minimum = 0;
    qint64 maximum = 0;
};

// One opened mixer device.
class MixerDevice {
public:
    virtual ~MixerDevice() = default;
    // Describes the control of that type on the line of that type; false when the
    // line or its control does not exist.
    virtual bool line_control(LineType line, ControlType control, MixerControlRecord* out) = 0;
    virtual bool set_value(const MixerControlRecord& record, qint64 value) = 0;
    virtual std::optional<qint64> value(const MixerControlRecord& record) = 0;
};

// The sound system: how many mixer devices there are and how to open one.
class MixerBackend {
public:
    virtual ~MixerBackend() = default;
    virtual int device_count() = 0;
    virtual std::unique_ptr<MixerDevice> open(int device) = 0;
};

// Installs the backend the module uses (closing an open device first); nullptr
// goes back to the machine's sound system.
void set_backend(std::unique_ptr<MixerBackend> backend);

inline constexpr int kSlotCount = 14;
inline constexpr int wave_out_mute_slot = 12;

// The line and control of each slot (0..6 volumes, 7..13 mutes, same line order).
LineType slot_line(int slot);
ControlType slot_control(int slot);

// Opens the device and records the fourteen slots; false for a device number out of
// range or a device that cannot be opened.
bool open_mixer(int device);
// Sets the slot to |value| (the callers pass -1 for true).
bool set_mixer_control_abs(int slot, qint64 value);
bool set_mixer_control(int slot, qint64 value);
// The slot's value, as a percentage when the control's maximum is above 100;
// 0 for an empty slot.
qint64 get_mixer_control(int slot);
bool is_mixer_control_on(int slot);
// Puts back every mute the program left switched on (the value it found before its
// first set), so that leaving the program never leaves a line muted.
void restore_muted_lines();
void close_mixer();

bool is_open();
// The record of a slot (empty when its line or control was not found).
MixerControlRecord slot_record(int slot);

bool find_line_control(MixerDevice& mixer, LineType line, ControlType control,
                       MixerControlRecord* record);
bool write_control_value(MixerDevice& mixer, const MixerControlRecord& record, qint64 value);
qint64 read_control_value(MixerDevice& mixer, const MixerControlRecord& record);

}  // namespace tawlex::mixer
