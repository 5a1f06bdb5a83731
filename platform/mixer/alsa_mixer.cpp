/*
 * Adapts ALSA's simple mixer to the MixerBackend and MixerDevice interfaces: the backend counts
 * the cards and opens one, and each device looks up one named simple element per line on every
 * request. A control id packs the line and the control type, so set_value and value find the
 * element again from the record alone and keep no element pointer. Mute is reported and set as the
 * inverse of the element's playback switch, with a 0..1 range. ALSA's error printing is silenced
 * once, when the first backend is made.
 */
#include "alsa_mixer.h"

#include <alsa/asoundlib.h>

#include <QByteArray>

namespace tawlex::mixer {
namespace {

// ALSA prints its own complaints to stderr (no card, missing element); a machine
// without sound is an ordinary case here, so they are silenced.
void silent_alsa_errors(const char*, int, const char*, int, const char*, ...) {}

// The static local's initializer runs only once, so the handler is installed a single time however
// many backends are made.
void silence_alsa() {
    static const bool done = [] {
        snd_lib_error_set_handler(&silent_alsa_errors);
        return true;
    }();
    (void)done;
}

// The card's simple-mixer element that plays the role of each line.
const char* element_name(LineType line) {
    switch (line) {
        case LineType::Speakers: return "Master";
        case LineType::WaveOut: return "PCM";
        case LineType::LineIn: return "Line";
        case LineType::Microphone: return "Mic";
        case LineType::Synthesizer: return "Synth";
        case LineType::CompactDisc: return "CD";
        case LineType::Auxiliary: return "Aux";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

quint32 control_id(LineType line, ControlType control) {
    // The line's enumerator times two, plus one for mute: WaveOut is enumerator 5, so its volume
    // id is 10 and its mute id 11. Dividing by two gives the line back.
    return quint32(line) * 2 + (control == ControlType::Mute ? 1 : 0);
}

class AlsaDevice : public MixerDevice {
public:
    explicit AlsaDevice(snd_mixer_t* handle) : m_handle(handle) {}
    ~AlsaDevice() override { snd_mixer_close(m_handle); }

    bool line_control(LineType line, ControlType control, MixerControlRecord* out) override {
        snd_mixer_elem_t* elem = find(line);
        if (!elem) return false;
        MixerControlRecord r;
        r.control_id = control_id(line, control);
        r.control_type = control;
        if (control == ControlType::Volume) {
            // The raw device range is recorded; any percentage scaling is done by
            // write_control_value and read_control_value in mixer.cpp.
            if (!snd_mixer_selem_has_playback_volume(elem)) return false;
            long lo = 0, hi = 0;
            if (snd_mixer_selem_get_playback_volume_range(elem, &lo, &hi) < 0) return false;
            r.minimum = lo;
            r.maximum = hi;
        } else {
            // The mute control is the inverse of the element's playback switch.
            if (!snd_mixer_selem_has_playback_switch(elem)) return false;
            r.minimum = 0;
            r.maximum = 1;
        }
        *out = r;
        return true;
    }

    bool set_value(const MixerControlRecord& record, qint64 value) override {
        snd_mixer_elem_t* elem = find(LineType(record.control_id / 2));
        if (!elem) return false;
        if (record.control_type == ControlType::Volume) {
            // Every playback channel gets the same raw value.
            return snd_mixer_selem_set_playback_volume_all(elem, long(value)) >= 0;
        }
        // A nonzero value (muted) turns the switch off, and zero turns it on.
        return snd_mixer_selem_set_playback_switch_all(elem, value ? 0 : 1) >= 0;
    }

    std::optional<qint64> value(const MixerControlRecord& record) override {
        snd_mixer_elem_t* elem = find(LineType(record.control_id / 2));
        if (!elem) return std::nullopt;
        // Only the front-left channel is read; the other channels are not consulted.
        const auto channel = SND_MIXER_SCHN_FRONT_LEFT;
        if (record.control_type == ControlType::Volume) {
            long v = 0;
            if (snd_mixer_selem_get_playback_volume(elem, channel, &v) < 0) return std::nullopt;
            return v;
        }
        int on = 1;
        if (snd_mixer_selem_get_playback_switch(elem, channel, &on) < 0) return std::nullopt;
        // A switch that is on means not muted, so it reports 0, and a switch that is off reports
        // 1.
        return on ? 0 : 1;
    }

private:
    // The element id lives on the stack (alloca) and is freed when find returns; index 0 and the
    // line's element name select it, and the result is null when the card lacks that element.
    snd_mixer_elem_t* find(LineType line) {
        snd_mixer_selem_id_t* id = nullptr;
        snd_mixer_selem_id_alloca(&id);
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_selem_id_set_name(id, element_name(line));
        return snd_mixer_find_selem(m_handle, id);
    }

    snd_mixer_t* m_handle;
};

class AlsaBackend : public MixerBackend {
public:
    AlsaBackend() { silence_alsa(); }

    int device_count() override {
        int count = 0;
        // snd_card_next steps from -1 to each present card's index and gives -1 after the last
        // one; an error also ends the count.
        for (int card = -1; snd_card_next(&card) >= 0 && card >= 0;) ++count;
        return count;
    }

    std::unique_ptr<MixerDevice> open(int device) override {
        // Device n is the n-th card present, whatever its index.
        int card = -1;
        // Example: with cards at indexes 0 and 2, device 1 passes card 0 at n=0 and card 2 at n=1,
        // so "hw:2" is opened.
        for (int n = 0; n <= device; ++n) {
            if (snd_card_next(&card) < 0 || card < 0) return nullptr;
        }
        snd_mixer_t* handle = nullptr;
        if (snd_mixer_open(&handle, 0) < 0) return nullptr;
        const QByteArray name = "hw:" + QByteArray::number(card);
        // The simple element class is registered before the load so that find can locate elements
        // by name. Any failure closes the handle; on success the device owns the handle and closes
        // it in its destructor.
        if (snd_mixer_attach(handle, name.constData()) < 0 ||
            snd_mixer_selem_register(handle, nullptr, nullptr) < 0 ||
            snd_mixer_load(handle) < 0) {
            snd_mixer_close(handle);
            return nullptr;
        }
        return std::make_unique<AlsaDevice>(handle);
    }
};

}  // namespace

std::unique_ptr<MixerBackend> make_alsa_backend() { return std::make_unique<AlsaBackend>(); }

}  // namespace tawlex::mixer
