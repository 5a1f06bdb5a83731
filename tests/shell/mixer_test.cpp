/*
 * Tests the mixer's slot calls against a fake backend whose shared state logs every control lookup
 * and write and can be set to refuse opens or sets. Each test starts from a fresh, fully populated
 * fake state installed in SetUp, and TearDown clears the backend so no fake outlives its test. The
 * tests call the public functions in the order a program would: open a device, set or read slots,
 * then restore mutes and close. Results are checked by reading the fake state directly, not only
 * through the mixer's own getters.
 */
#include "platform/mixer/fake_mixer.h"
#include "platform/mixer/mixer.h"

#include <gtest/gtest.h>

using namespace tawlex::mixer;

namespace {

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override { install(full_fake_state()); }
    void TearDown() override { set_backend(nullptr); }
    // The fixture keeps its own pointer to the state the backend uses, so a test can change
    // controls or read the logs while the backend runs.
    void install(std::shared_ptr<FakeMixerState> s) {
        state = std::move(s);
        set_backend(make_fake_backend(state));
    }
    FakeControl& wave_mute() { return state->control(LineType::WaveOut, ControlType::Mute); }
    std::shared_ptr<FakeMixerState> state;
};

TEST_F(MixerTest, OpenRecordsTheFourteenSlotsInItsOrder) {
    ASSERT_TRUE(open_mixer(0));
    // Seven volume lookups come before seven mute lookups over the same seven lines, so a slot's
    // index is its position here: slot 5 is WaveOut volume and slot 7 is Speakers mute.
    const QVector<std::pair<LineType, ControlType>> expected = {
        {LineType::Speakers, ControlType::Volume},   {LineType::Microphone, ControlType::Volume},
        {LineType::Auxiliary, ControlType::Volume},  {LineType::CompactDisc, ControlType::Volume},
        {LineType::Synthesizer, ControlType::Volume}, {LineType::WaveOut, ControlType::Volume},
        {LineType::LineIn, ControlType::Volume},     {LineType::Speakers, ControlType::Mute},
        {LineType::Microphone, ControlType::Mute},   {LineType::Auxiliary, ControlType::Mute},
        {LineType::CompactDisc, ControlType::Mute},  {LineType::Synthesizer, ControlType::Mute},
        {LineType::WaveOut, ControlType::Mute},      {LineType::LineIn, ControlType::Mute},
    };
    EXPECT_EQ(state->lookups, expected);
    const MixerControlRecord mute = slot_record(wave_out_mute_slot);
    EXPECT_TRUE(mute.present);
    EXPECT_EQ(mute.control_type, ControlType::Mute);
    EXPECT_EQ(mute.maximum, 1);
    // Volume controls in the full fake state run to 65535, while mutes stop at 1.
    EXPECT_EQ(slot_record(5).maximum, 65535);
}

TEST_F(MixerTest, DeviceNumbersOutsideTheDevicesOrADeviceThatWillNotOpenGiveFalse) {
    EXPECT_FALSE(open_mixer(-1));
    EXPECT_FALSE(open_mixer(1));  // one device: only 0
    // With refuse_open set, even device 0, which exists, fails, and a failed open leaves nothing
    // open.
    state->refuse_open = true;
    EXPECT_FALSE(open_mixer(0));
    EXPECT_FALSE(is_open());

    // A second state with no devices replaces the first in mid-test through install.
    auto none = std::make_shared<FakeMixerState>();
    none->device_count = 0;
    install(none);
    EXPECT_FALSE(open_mixer(0));
    // Without a device every set is a quiet no-op.
    EXPECT_FALSE(set_mixer_control_abs(wave_out_mute_slot, -1));
    EXPECT_EQ(get_mixer_control(wave_out_mute_slot), 0);
}

TEST_F(MixerTest, MuteTakesTheAbsoluteValueAndUnmuteGoesBack) {
    ASSERT_TRUE(open_mixer(0));
    // The absolute value of -1 is 1, which turns the mute on.
    EXPECT_TRUE(set_mixer_control_abs(wave_out_mute_slot, -1));
    EXPECT_EQ(wave_mute().value, 1);
    EXPECT_TRUE(is_mixer_control_on(wave_out_mute_slot));
    EXPECT_TRUE(set_mixer_control_abs(wave_out_mute_slot, 0));
    EXPECT_EQ(wave_mute().value, 0);
    EXPECT_FALSE(is_mixer_control_on(wave_out_mute_slot));
    // Without the absolute value, -1 is below the control's minimum and clamps to 0.
    EXPECT_TRUE(set_mixer_control(wave_out_mute_slot, -1));
    EXPECT_EQ(wave_mute().value, 0);
}

TEST_F(MixerTest, ValuesScaleAsPercentagesAboveOneHundredAndClampToTheBounds) {
    // stored is what the fake control ends up holding, and read is what get_mixer_control returns
    // for it.
    struct Case { qint64 minimum, maximum, set, stored, read; };
    // Half of 65535 is 32767.5, which is stored as 32768, and 32768 scales back to 50. A set of
    // 150 stores the maximum, 65535, which reads back as 100.
    const Case cases[] = {
        {0, 65535, 150, 65535, 100},    // percentage beyond 100 clamps to the maximum
        {0, 65535, 50, 32768, 50},      // half of the range, read back as 50
        {0, 65535, -20, 0, 0},          // below the minimum
        {0, 100, 70, 70, 70},           // a maximum of 100 takes the value unchanged
        {10, 100, 5, 10, 10},           // ... and clamps to its minimum
        {0, 1, 3, 1, 1},
    };
    for (const Case& c : cases) {
        // Each case rewrites the control's bounds and reopens, so the slot record holds the new
        // minimum and maximum.
        state->control(LineType::Speakers, ControlType::Volume) = {c.minimum, c.maximum, 0, false};
        ASSERT_TRUE(open_mixer(0));
        EXPECT_TRUE(set_mixer_control(0, c.set));
        EXPECT_EQ(state->control(LineType::Speakers, ControlType::Volume).value, c.stored)
            << "range " << c.minimum << ".." << c.maximum << " set " << c.set;
        EXPECT_EQ(get_mixer_control(0), c.read) << "range " << c.minimum << ".." << c.maximum;
    }
}

TEST_F(MixerTest, MissingLinesLeaveEmptySlotsAndRefusedSetsReportFalse) {
    // Erasing the control makes its lookup fail at open.
    state->controls.erase({LineType::WaveOut, ControlType::Mute});
    state->control(LineType::Speakers, ControlType::Mute).refuse_set = true;
    ASSERT_TRUE(open_mixer(0));
    EXPECT_FALSE(slot_record(wave_out_mute_slot).present);
    EXPECT_TRUE(slot_record(5).present);  // the others are still recorded
    EXPECT_FALSE(set_mixer_control_abs(wave_out_mute_slot, -1));
    // Slot 7 is Speakers mute, which refuses the set.
    EXPECT_FALSE(set_mixer_control_abs(7, -1));
    EXPECT_FALSE(set_mixer_control(kSlotCount, 1));
    EXPECT_FALSE(set_mixer_control(-1, 1));
    // None of the four calls above logged a write.
    EXPECT_TRUE(state->writes.isEmpty());

    // A lookup that fails leaves the caller's record as it was.
    auto device = make_fake_backend(state)->open(0);
    MixerControlRecord record;
    // 77 is a marker that shows whether the failed lookup touched the record.
    record.control_id = 77;
    EXPECT_FALSE(find_line_control(*device, LineType::WaveOut, ControlType::Mute, &record));
    EXPECT_EQ(record.control_id, 77u);
}

TEST_F(MixerTest, RestoreAtExitUnmutesOnlyWhatTheProgramLeftMuted) {
    // Muted by the program and never unmuted: restored.
    ASSERT_TRUE(open_mixer(0));
    set_mixer_control_abs(wave_out_mute_slot, -1);
    restore_muted_lines();
    EXPECT_EQ(wave_mute().value, 0);

    // Unmuted again by the program: nothing more to do.
    state->writes.clear();
    set_mixer_control_abs(wave_out_mute_slot, -1);
    set_mixer_control_abs(wave_out_mute_slot, 0);
    // The count is taken after the unmute, so any write by restore_muted_lines would raise it.
    const int writes = int(state->writes.size());
    restore_muted_lines();
    EXPECT_EQ(state->writes.size(), writes);

    // Muted by the user before the program started: left muted.
    wave_mute().value = 1;
    ASSERT_TRUE(open_mixer(0));
    set_mixer_control_abs(wave_out_mute_slot, -1);
    restore_muted_lines();
    EXPECT_EQ(wave_mute().value, 1);

    close_mixer();
    EXPECT_FALSE(is_open());
    // No device opened during this test is still open.
    EXPECT_EQ(state->open_devices, 0);
}

}  // namespace
