/*
 * Runs the slow start of sound on a worker thread: Run opens the device through OpenDevice, then
 * decodes queued paths in order until the queue is closed and empty, or is cancelled, or there is
 * no device. Callers reach the thread through Queue, Close and Cancel, which change shared state
 * under mutex_ and wake it. Finish joins the thread before moving result_ out, so the device
 * fields, written without the lock, are read only after their writer has ended.
 */
#include "engine/audio/AudioDeviceOpener.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>

#include "engine/audio/MixerLibrary.h"

namespace pb {

AudioDeviceOpener::AudioDeviceOpener(int channelCount, std::function<void()> beforeOpen)
    : channelCount_(channelCount), beforeOpen_(std::move(beforeOpen)) {
#ifdef __EMSCRIPTEN__
    // Opened in place: there is no thread to wait for later clips.
    closing_ = true;
    // With closing_ set and no clips queued, the loop ends at once, so later Queue calls return
    // false.
    Run();
#else
    thread_ = std::thread([this] {
        Run();
        // SDL keeps its error text per thread; only its own threads free it on their own.
        SDL_TLSCleanup();
    });
#endif
}

AudioDeviceOpener::~AudioDeviceOpener() {
    if (taken_) return;
    Cancel();
    Result left = Finish();
    if (!left.mixer) return;
    for (const Clip& clip : left.clips)
        if (clip.chunk) left.mixer->FreeChunk(clip.chunk);
    std::lock_guard device(MixerLibrary::DeviceLock());
    left.mixer->CloseAudio();
    // Pairs with the SDL_InitSubSystem in OpenDevice.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDeviceOpener::OpenDevice() {
    std::string error;
    auto mixer = MixerLibrary::Open(&error);
    if (!mixer) {
        if (!error.empty()) result_.error = "no audio: " + error;
        return;
    }
    std::lock_guard device(MixerLibrary::DeviceLock());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        result_.warning = std::string("no audio: ") + SDL_GetError();
        return;
    }
    if (mixer->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        result_.warning = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    mixer->QuerySpec(&frequency, &format, &channels);
    // Mix_LoadWAV converts chunks to the device's format, so this rate turns their byte size into
    // seconds: 44100 Hz x 2 channels x 2 bytes = 176400.
    result_.bytesPerSecond = frequency * channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    mixer->AllocateChannels(channelCount_);
    // Set last, so that each early return leaves the mixer null, which Run takes as no device.
    result_.mixer = std::move(mixer);
}

void AudioDeviceOpener::Run() {
    auto start = std::chrono::steady_clock::now();
    if (beforeOpen_) beforeOpen_();
    OpenDevice();
    result_.openMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const MixerLibrary* mixer = result_.mixer.get();
    for (;;) {
        std::string path;
        std::size_t index = 0;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [&] {
                return !mixer || cancelled_ || closing_ || next_ < result_.clips.size();
            });
            // Without a device nothing is decoded: the clips stay silent.
            if (!mixer || cancelled_ || next_ == result_.clips.size()) {
                // Set under the lock that Queue checks it with, so no clip is accepted after the
                // loop has ended.
                finished_ = true;
                break;
            }
            index = next_++;
            // The path is copied because Queue may grow the vector, and move its clips, while the
            // decoding runs unlocked.
            path = result_.clips[index].path;
        }
        Mix_Chunk* chunk = mixer->LoadWAV(path.c_str());
        std::string error = chunk ? std::string() : std::string(SDL_GetError());
        std::lock_guard lock(mutex_);
        result_.clips[index].chunk = chunk;
        result_.clips[index].error = std::move(error);
    }
    done_.store(true, std::memory_order_release);
}

bool AudioDeviceOpener::Queue(std::string name, std::string path) {
    {
        std::lock_guard lock(mutex_);
        if (finished_) return false;
        result_.clips.push_back({std::move(name), std::move(path), nullptr, {}});
    }
    queued_.notify_one();
    return true;
}

void AudioDeviceOpener::Close() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    queued_.notify_one();
}

void AudioDeviceOpener::Cancel() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    queued_.notify_one();
}

AudioDeviceOpener::Result AudioDeviceOpener::Finish() {
    // Without this the thread could go on waiting for clips and the join would never return.
    Close();
    if (thread_.joinable()) thread_.join();
    taken_ = true;
    return std::move(result_);
}

}  // namespace pb
