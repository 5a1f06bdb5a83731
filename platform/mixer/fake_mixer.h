#pragma once
// A mixer backend in memory, for tests: devices with the lines and controls a test
// gives them, and a log of the values set.
#include "mixer.h"

#include <QVector>
#include <map>
#include <memory>
#include <utility>

namespace tawlex::mixer {

struct FakeControl {
    qint64 minimum = 0;
    qint64 maximum = 0;
    qint64 value = 0;
    bool refuse_set = false;  // the device refuses to set it
};

struct FakeMixerState {
    int device_count = 1;
    bool refuse_open = false;
    std::map<std::pair<LineType, ControlType>, FakeControl> controls;
    QVector<std::pair<LineType, ControlType>> lookups;  // in the order asked
    QVector<std::pair<quint32, qint64>> writes;         // control id, value
    int open_devices = 0;

    FakeControl& control(LineType line, ControlType type) { return controls[{line, type}]; }
};

// The backend shares its state with the test, which keeps a handle to it.
std::unique_ptr<MixerBackend> make_fake_backend(std::shared_ptr<FakeMixerState> state);

// A device with every line: volumes 0..65535 at 32768, mutes 0..1 off.
std::shared_ptr<FakeMixerState> full_fake_state();

}  // namespace tawlex::mixer
