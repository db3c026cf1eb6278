/*
 * Writes a trace entry for each call that asks for sound. The music methods share one channel and
 * differ in their text, while effects and their volume have channels of their own.
 */
#include "engine/audio.h"

#include <string>

#include "engine/log.h"
#include "engine/trace.h"

namespace engine {

AudioPlayer& AudioPlayer::instance() {
    static AudioPlayer player;
    return player;
}

void AudioPlayer::preloadBackgroundMusic(std::string_view file) {
    trace().record("music", "preload " + std::string(file));
}

void AudioPlayer::playBackgroundMusic(std::string_view file, bool loop) {
    trace().record("music", "play " + std::string(file) + (loop ? " loop" : ""));
}

void AudioPlayer::setBackgroundMusicVolume(float volume) {
    // %g drops trailing zeros: 0.5 gives "volume 0.5" and 1.0 gives "volume 1".
    trace().record("music", formatString("volume %g", double(volume)));
}

void AudioPlayer::pauseBackgroundMusic() { trace().record("music", "pause"); }

void AudioPlayer::resumeBackgroundMusic() { trace().record("music", "resume"); }

unsigned AudioPlayer::playEffect(std::string_view file, bool loop, float pitch, float pan, float gain) {
    (void)loop;
    (void)pitch;
    (void)pan;
    (void)gain;
    trace().record("effect", file);
    // The first id is 1, the next 2, also when the same file plays again.
    return nextEffect_++;
}

void AudioPlayer::setEffectsVolume(float volume) {
    trace().record("effects-volume", formatString("%g", double(volume)));
}

}  // namespace engine
