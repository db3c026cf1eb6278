#pragma once
// Background music and sound effects. Headless it only records the calls in the trace.
#include <string_view>

namespace engine {

class AudioPlayer {
public:
    static AudioPlayer& instance();

    void preloadBackgroundMusic(std::string_view file);
    void playBackgroundMusic(std::string_view file, bool loop);
    void setBackgroundMusicVolume(float volume);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    unsigned playEffect(std::string_view file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void setEffectsVolume(float volume);

private:
    unsigned nextEffect_ = 1;
};

}  // namespace engine
