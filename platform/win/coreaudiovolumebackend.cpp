/*
 * Controls the master volume and mute of the default playback device through Core Audio. Each read
 * or change builds its own chain of enumerator, default render endpoint and endpoint volume, uses
 * it once and releases it, so it acts on whichever device is the default at that moment. The
 * constructor initialises COM and opens one chain, held until destruction, keeping the first
 * failure as m_constructionError.
 */
#include "platform/win/coreaudiovolumebackend.h"

#include <windows.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>

#include <algorithm>
#include <string>

namespace platform {

namespace {

template<typename T>
void releaseInterface(T *&pointer)
{
    // Nulling the pointer lets a chain be released twice, as after a failed open and again in the
    // destructor, without a second Release.
    if (pointer) {
        pointer->Release();
        pointer = nullptr;
    }
}

} // namespace

CoreAudioVolumeBackend::CoreAudioVolumeBackend()
{
    const HRESULT hr = CoInitialize(nullptr);
    // Qt may have initialised COM on this thread in another mode: it is usable all the same,
    // but that initialisation is not ours to balance.
    m_comInitialized = SUCCEEDED(hr);
    // CoInitialize gives S_FALSE when COM is already set up in the same mode; that counts as
    // success and is balanced by CoUninitialize like S_OK.
    if (FAILED(hr) && hr != RPC_E_CHANGED_MODE) {
        m_constructionError = "Failed to initialize COM";
        return;
    }
    m_constructionError = open(m_held);
}

CoreAudioVolumeBackend::~CoreAudioVolumeBackend()
{
    release(m_held);
    if (m_comInitialized)
        CoUninitialize();
}

std::string CoreAudioVolumeBackend::open(Chain &chain)
{
    HRESULT hr = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                  reinterpret_cast<void **>(&chain.enumerator));
    // On any failure the interfaces acquired so far are released, so the chain is left all null.
    if (FAILED(hr) || !chain.enumerator) {
        release(chain);
        return "Failed to create the device enumerator";
    }
    hr = chain.enumerator->GetDefaultAudioEndpoint(eRender, eMultimedia, &chain.device);
    if (FAILED(hr) || !chain.device) {
        release(chain);
        return "Failed to get the default audio endpoint";
    }
    hr = chain.device->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr,
                                reinterpret_cast<void **>(&chain.volume));
    if (FAILED(hr) || !chain.volume) {
        release(chain);
        return "Failed to activate the endpoint volume interface";
    }
    return {};
}

void CoreAudioVolumeBackend::release(Chain &chain)
{
    // Released in the reverse order of acquisition.
    releaseInterface(chain.volume);
    releaseInterface(chain.device);
    releaseInterface(chain.enumerator);
}

std::string CoreAudioVolumeBackend::name() const
{
    return "Windows Core Audio";
}

bool CoreAudioVolumeBackend::readLevel(double &level)
{
    Chain chain;
    const std::string error = open(chain);
    if (!error.empty())
        return fail(error);
    float scalar = 0.0f;
    const HRESULT hr = chain.volume->GetMasterVolumeLevelScalar(&scalar);
    release(chain);
    if (FAILED(hr))
        return fail("Failed to read the master volume");
    level = scalar;
    return succeed();
}

bool CoreAudioVolumeBackend::setLevel(double level)
{
    Chain chain;
    const std::string error = open(chain);
    if (!error.empty())
        return fail(error);
    // Out-of-range levels are clamped: 1.3 becomes 1.0 and -0.2 becomes 0.0.
    const float scalar = static_cast<float>(std::clamp(level, 0.0, 1.0));
    const HRESULT hr = chain.volume->SetMasterVolumeLevelScalar(scalar, nullptr);
    release(chain);
    return SUCCEEDED(hr) ? succeed() : fail("Failed to set the master volume");
}

bool CoreAudioVolumeBackend::setMute(bool mute)
{
    Chain chain;
    const std::string error = open(chain);
    if (!error.empty())
        return fail(error);
    const HRESULT hr = chain.volume->SetMute(mute ? TRUE : FALSE, nullptr);
    release(chain);
    return SUCCEEDED(hr) ? succeed() : fail("Failed to set the mute state");
}

} // namespace platform
