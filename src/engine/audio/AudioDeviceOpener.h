#pragma once
// Opens the audio device on a thread of its own, so that neither the window nor a headless start
// waits for the sound system: the thread loads the mixer, starts SDL's audio, opens the device,
// then decodes the clips asked for meanwhile. The browser build has no threads: there all of it
// happens in the constructor.
//
// SDL's video and events must be initialised before (SDL_Init is not safe to race); the thread
// only starts SDL's audio subsystem.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;

namespace pb {

class MixerLibrary;

class AudioDeviceOpener {
  public:
    /// A sound asked for while the device opened, and what decoding it gave.
    struct Clip {
        std::string name;
        std::string path;
        Mix_Chunk* chunk = nullptr;  // null: not decoded (see error)
        std::string error;           // why decoding failed; empty when it was not tried
    };
    /// What the opening did, handed over once.
    struct Result {
        /// The mixer with its device open; null when there is no device.
        std::shared_ptr<const MixerLibrary> mixer;
        int bytesPerSecond = 0;
        /// Why there is no device (one line for the log); empty when it opened. An error when
        /// the game is installed without the mixer, a warning when the machine has no device.
        std::string error, warning;
        /// In the order asked for; the receiver owns their chunks.
        std::vector<Clip> clips;
        /// From the start of the opening until the device was open (or failed).
        double openMilliseconds = 0;
    };

    /// Starts opening the device with `channelCount` mixer channels. `beforeOpen`, when set, runs
    /// on the thread first (tests stand in a slow device with it).
    explicit AudioDeviceOpener(int channelCount, std::function<void()> beforeOpen = {});
    /// Waits for the thread (the rest of the queue is dropped); what Finish did not take is freed
    /// and the device closed.
    ~AudioDeviceOpener();
    AudioDeviceOpener(const AudioDeviceOpener&) = delete;
    AudioDeviceOpener& operator=(const AudioDeviceOpener&) = delete;

    /// Asks for the file at `path` to be decoded as the clip `name` once the device is open.
    /// False when the thread is done with its queue: the caller then decodes it itself.
    bool Queue(std::string name, std::string path);
    /// The device is open (or failed), Close (or Cancel) was called and every queued clip is
    /// decoded: Finish will not wait.
    bool done() const { return done_.load(std::memory_order_acquire); }
    /// No more clips will be asked for: the thread ends once its queue is decoded. Until then
    /// it waits for clips after the device is open, so that the clips a start asks for are
    /// decoded here however early the device opened.
    void Close();
    /// Clips not decoded yet are left so (shutting down).
    void Cancel();
    /// Closes, waits for the thread to end and hands over what it did. Call once.
    Result Finish();

  private:
    void Run();
    void OpenDevice();

    const int channelCount_;
    std::function<void()> beforeOpen_;
    Result result_;  // written by the thread; Queue and Cancel touch only its clips, under mutex_
    std::mutex mutex_;
    std::condition_variable queued_;  // a clip, Close or Cancel
    std::size_t next_ = 0;            // the next clip to decode
    bool finished_ = false;
    bool closing_ = false;
    bool cancelled_ = false;
    bool taken_ = false;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace pb
