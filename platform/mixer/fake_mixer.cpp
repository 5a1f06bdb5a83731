/*
 * An in-memory backend for tests: every device opened from one backend shares the FakeMixerState
 * the test holds. The test therefore sees each lookup, each accepted write and the count of open
 * devices, and it can change refuse_open or a control's refuse_set between calls. Control ids use
 * the same line-times-two-plus-mute packing as the ALSA device, and find reverses that packing to
 * reach the map entry.
 */
#include "fake_mixer.h"

namespace tawlex::mixer {
namespace {

quint32 id_of(LineType line, ControlType type) {
    return quint32(line) * 2 + (type == ControlType::Mute ? 1 : 0);
}

class FakeDevice : public MixerDevice {
public:
    explicit FakeDevice(std::shared_ptr<FakeMixerState> s) : m_state(std::move(s)) {
        // Counted up here and down in the destructor, so a test can check that closing the mixer
        // destroyed the device.
        ++m_state->open_devices;
    }
    ~FakeDevice() override { --m_state->open_devices; }

    bool line_control(LineType line, ControlType type, MixerControlRecord* out) override {
        // Every lookup is logged in order, whether or not it is found.
        m_state->lookups.push_back({line, type});
        auto it = m_state->controls.find({line, type});
        if (it == m_state->controls.end()) return false;
        out->control_id = id_of(line, type);
        out->control_type = type;
        out->minimum = it->second.minimum;
        out->maximum = it->second.maximum;
        return true;
    }

    bool set_value(const MixerControlRecord& r, qint64 value) override {
        FakeControl* c = find(r);
        // A refused set leaves both the stored value and the write log unchanged.
        if (!c || c->refuse_set) return false;
        c->value = value;
        m_state->writes.push_back({r.control_id, value});
        return true;
    }

    std::optional<qint64> value(const MixerControlRecord& r) override {
        FakeControl* c = find(r);
        if (!c) return std::nullopt;
        return c->value;
    }

private:
    FakeControl* find(const MixerControlRecord& r) {
        auto it = m_state->controls.find(
            {LineType(r.control_id / 2), r.control_id % 2 ? ControlType::Mute : ControlType::Volume});
        return it == m_state->controls.end() ? nullptr : &it->second;
    }
    std::shared_ptr<FakeMixerState> m_state;
};

class FakeBackend : public MixerBackend {
public:
    explicit FakeBackend(std::shared_ptr<FakeMixerState> s) : m_state(std::move(s)) {}
    int device_count() override { return m_state->device_count; }
    // The device number is ignored: any open gives a device over the same state.
    std::unique_ptr<MixerDevice> open(int) override {
        if (m_state->refuse_open) return nullptr;
        return std::make_unique<FakeDevice>(m_state);
    }

private:
    std::shared_ptr<FakeMixerState> m_state;
};

}  // namespace

std::unique_ptr<MixerBackend> make_fake_backend(std::shared_ptr<FakeMixerState> state) {
    return std::make_unique<FakeBackend>(std::move(state));
}

std::shared_ptr<FakeMixerState> full_fake_state() {
    auto s = std::make_shared<FakeMixerState>();
    // Slots 0..6 are the volumes and 7..13 the mutes of the same lines, so all fourteen line and
    // control pairs get an entry.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const bool mute = slot_control(slot) == ControlType::Mute;
        s->control(slot_line(slot), slot_control(slot)) =
            mute ? FakeControl{0, 1, 0, false} : FakeControl{0, 65535, 32768, false};
    }
    return s;
}

}  // namespace tawlex::mixer
