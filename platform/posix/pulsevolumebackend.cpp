/*
 * Reads and sets the default sink's volume and mute through a PulseAudio context driven by a
 * private main loop, one blocking request at a time. Every public call goes through
 * withConnection(), which connects when needed and gives the whole call one deadline of m_timeout;
 * finish() runs the loop until an operation ends, and readSink() fetches the channel volumes.
 * Callbacks write into locals of the calling frame, which is why an operation given up is
 * cancelled first.
 */
#include "platform/posix/pulsevolumebackend.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The server resolves this name to the sink that is default at the moment of each request.
const char *const kDefaultSink = "@DEFAULT_SINK@";

// -1 while the server has not answered, then 0 or 1.
void onSuccess(pa_context *, int success, void *userdata)
{
    *static_cast<int *>(userdata) = success ? 1 : 0;
}

// Filled by onSinkInfo; found stays false when the server sent no entry for the sink.
struct SinkState
{
    bool found = false;
    pa_cvolume volume{};
};

void onSinkInfo(pa_context *, const pa_sink_info *info, int, void *userdata)
{
    if (!info)
        return; // the end of the list, or the server's refusal
    auto *sink = static_cast<SinkState *>(userdata);
    sink->volume = info->volume;
    sink->found = true;
}

} // namespace

PulseVolumeBackend::PulseVolumeBackend(const std::string &server, std::chrono::milliseconds timeout)
    : m_server(server), m_timeout(timeout)
{}

PulseVolumeBackend::~PulseVolumeBackend()
{
    disconnect();
}

std::string PulseVolumeBackend::name() const
{
    return "PulseAudio";
}

bool PulseVolumeBackend::readLevel(double &level)
{
    return withConnection([&](Clock::time_point deadline) {
        pa_cvolume volume;
        if (!readSink(volume, deadline))
            return false;
        // pa_cvolume_max gives the loudest channel; anything above PA_VOLUME_NORM reads as 1.0, so
        // 150 % gives 1.0 and 50 % gives 0.5.
        level = std::min(1.0, double(pa_cvolume_max(&volume)) / PA_VOLUME_NORM);
        return true;
    });
}

bool PulseVolumeBackend::setLevel(double level)
{
    // Clamped to 0..1 and rounded, so 0.5 gives half of PA_VOLUME_NORM and a level is never set
    // above 100 %.
    const auto target = pa_volume_t(std::lround(std::clamp(level, 0.0, 1.0) * PA_VOLUME_NORM));
    return withConnection([&](Clock::time_point deadline) {
        pa_cvolume volume;
        if (!readSink(volume, deadline))
            return false;
        // Scaling keeps the balance between the channels.
        pa_cvolume_scale(&volume, target);
        int result = -1;
        // result stays -1 until onSuccess runs; only 1 counts, while 0 is reported with the
        // context's error text.
        return finish(pa_context_set_sink_volume_by_name(m_context, kDefaultSink, &volume, onSuccess, &result),
                      deadline, "set the volume")
               && (result == 1 || contextFailure("set the volume"));
    });
}

bool PulseVolumeBackend::setMute(bool mute)
{
    return withConnection([&](Clock::time_point deadline) {
        int result = -1;
        return finish(pa_context_set_sink_mute_by_name(m_context, kDefaultSink, mute ? 1 : 0, onSuccess, &result),
                      deadline, "set the mute state")
               && (result == 1 || contextFailure("set the mute state"));
    });
}

bool PulseVolumeBackend::withConnection(const std::function<bool(Clock::time_point)> &request)
{
    const Clock::time_point deadline = Clock::now() + m_timeout;
    // At most two attempts, both under the same deadline, so a reconnect never stretches the call
    // past m_timeout.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!contextReady() && !connect(deadline))
            return false;
        if (request(deadline))
            return succeed();
        if (contextReady())
            return false; // the server answered with a refusal
        // The connection was lost on the way: a restarted server gets one more try.
    }
    return false;
}

bool PulseVolumeBackend::connect(Clock::time_point deadline)
{
    // Any earlier context and loop are freed first, so none is leaked or reused.
    disconnect();
    m_loop = pa_mainloop_new();
    if (!m_loop)
        return fail("PulseAudio: no main loop");
    m_context = pa_context_new(pa_mainloop_get_api(m_loop), "Rotaflex");
    if (!m_context)
        return fail("PulseAudio: no context");
    // Never start a sound server of our own.
    if (pa_context_connect(m_context, m_server.empty() ? nullptr : m_server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr)
        < 0)
        return contextFailure("connect");
    // False when the context fails or the deadline passes before it becomes ready.
    return runUntil([this] { return contextReady(); }, deadline);
}

void PulseVolumeBackend::disconnect()
{
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    if (m_loop) {
        pa_mainloop_free(m_loop);
        m_loop = nullptr;
    }
}

bool PulseVolumeBackend::contextReady() const
{
    return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

bool PulseVolumeBackend::runUntil(const std::function<bool()> &done, Clock::time_point deadline)
{
    while (!done()) {
        // A failed or terminated context ends the wait with its error instead of polling until the
        // deadline.
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)))
            return contextFailure("connection");
        // pa_mainloop_prepare takes its timeout in microseconds, so the poll never blocks past the
        // deadline.
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            disconnect(); // what the server still sends belongs to a request given up
            return fail("PulseAudio: no answer within " + std::to_string(m_timeout.count()) + " ms");
        }
        if (pa_mainloop_prepare(m_loop, int(left.count())) < 0 || pa_mainloop_poll(m_loop) < 0
            || pa_mainloop_dispatch(m_loop) < 0) {
            disconnect();
            return fail("PulseAudio: the main loop failed");
        }
    }
    return true;
}

bool PulseVolumeBackend::finish(pa_operation *operation, Clock::time_point deadline, const char *what)
{
    if (!operation)
        return contextFailure(what);
    const bool done =
        runUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; }, deadline);
    if (!done && m_context)
        pa_operation_cancel(operation); // its callback must not reach a finished call's data
    pa_operation_unref(operation);
    return done;
}

bool PulseVolumeBackend::readSink(pa_cvolume &volume, Clock::time_point deadline)
{
    SinkState sink;
    if (!finish(pa_context_get_sink_info_by_name(m_context, kDefaultSink, onSinkInfo, &sink), deadline,
                "read the default sink"))
        return false;
    // finish() succeeds even when the server ends the list without the sink, so found is checked
    // on its own.
    if (!sink.found)
        return contextFailure("read the default sink");
    volume = sink.volume;
    return true;
}

bool PulseVolumeBackend::contextFailure(const char *what)
{
    // With no context there is no errno to read, so the text falls back to PA_ERR_UNKNOWN.
    const int error = m_context ? pa_context_errno(m_context) : PA_ERR_UNKNOWN;
    return fail(std::string("PulseAudio: ") + what + ": " + pa_strerror(error));
}

} // namespace platform
