#pragma once
// The machine's sound system: ALSA's simple mixer on the sound cards in their order.
#include "mixer.h"

namespace tawlex::mixer {

std::unique_ptr<MixerBackend> make_alsa_backend();

}  // namespace tawlex::mixer
