/*
 * Cuts a byte stream into frames made of a start byte, a length L, L + 1 bytes and an end byte, so
 * each frame is L + 4 bytes. Incoming bytes are appended to one buffer, and m_pos marks the first
 * unconsumed byte. step looks at m_pos and either returns a frame, skips noise or asks for more
 * bytes. feed appends and steps until more bytes are needed. m_dropped counts the bytes given up,
 * and clear does not reset it.
 */
#include "comm/streamframecutter.h"

#include <cstring>

namespace {
// Consumed bytes are removed from the buffer only once they are many and outweigh the rest, so
// removal costs O(1) per byte over time.
constexpr int kCompactAbove = 4096;
} // namespace

StreamFrameCutter::StreamFrameCutter(uint8_t startByte, uint8_t endByte, int maxLength)
    : m_start(startByte), m_end(endByte), m_maxLength(maxLength)
{}

void StreamFrameCutter::append(const QByteArray &bytes)
{
    // When everything is consumed the buffer is emptied at no cost; otherwise consumed bytes stay
    // until compaction pays. E.g. with m_pos 5000 of 8000 bytes they are removed, with 5000 of
    // 12000 they are not.
    if (m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    } else if (m_pos > kCompactAbove && m_pos > m_buffer.size() / 2) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    m_buffer.append(bytes);
}

StreamFrameCutter::Step StreamFrameCutter::next(QByteArray *bytes)
{
    // Frames and dropped bytes come back through the same array, and the returned Step tells which
    // one it holds.
    return step(bytes, bytes);
}

StreamFrameCutter::Step StreamFrameCutter::step(QByteArray *frame, QByteArray *dropped)
{
    const char *data = m_buffer.constData();
    const int size = m_buffer.size();
    if (m_pos >= size)
        return Step::NeedMore;

    if (uint8_t(data[m_pos]) != m_start) {
        // Everything up to the next start byte, or up to the end when there is none, is noise and
        // is skipped in one step.
        const void *found = std::memchr(data + m_pos, m_start, size_t(size - m_pos));
        const int end = found ? int(static_cast<const char *>(found) - data) : size;
        if (dropped)
            *dropped = QByteArray(data + m_pos, end - m_pos);
        m_dropped += end - m_pos;
        m_pos = end;
        return Step::Skipped;
    }
    if (size - m_pos < 2)
        return Step::NeedMore; // the length byte has not arrived
    const int length = uint8_t(data[m_pos + 1]);
    // A length above the largest frame the machine sends marks a start byte inside noise, so only
    // that one byte is dropped.
    if (length > m_maxLength) {
        if (dropped)
            *dropped = QByteArray(data + m_pos, 1);
        ++m_dropped;
        ++m_pos;
        return Step::FalseStart;
    }
    // Needs L + 4 bytes from m_pos: e.g. L = 4 waits until 8 bytes are buffered, with the end byte
    // at m_pos + 7.
    if (length + 3 >= size - m_pos)
        return Step::NeedMore; // the end byte has not arrived
    if (uint8_t(data[m_pos + length + 3]) == m_end) {
        if (frame)
            *frame = QByteArray(data + m_pos, length + 4);
        m_pos += length + 4;
        return Step::Frame;
    }
    if (dropped)
        *dropped = QByteArray(data + m_pos, length + 4);
    // Only the start byte is given up, so a real frame that begins inside the rejected span is
    // still found. The dropped copy shows the whole span, but only one byte is counted.
    ++m_dropped;
    ++m_pos;
    return Step::BadEnd;
}

QList<QByteArray> StreamFrameCutter::feed(const QByteArray &bytes)
{
    append(bytes);
    QList<QByteArray> frames;
    QByteArray frame;
    // Dropped bytes are only counted here, not copied.
    for (Step found = step(&frame, nullptr); found != Step::NeedMore; found = step(&frame, nullptr)) {
        if (found == Step::Frame)
            frames.append(frame);
    }
    return frames;
}

void StreamFrameCutter::clear()
{
    m_buffer.clear();
    m_pos = 0;
}

int StreamFrameCutter::pendingBytes() const
{
    return m_buffer.size() - m_pos;
}
