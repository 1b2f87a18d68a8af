#pragma once

#include <QByteArray>
#include <QList>

// Cuts a byte stream into lines ended by '\n'. A line longer than the limit is dropped whole, up
// to and including its line end, and never held: the reader keeps at most the limit in memory,
// whatever the peer sends.
class GuardianLineReader
{
public:
    explicit GuardianLineReader(int maxLineLength);

    // The complete lines in bytes and what came before them, without their line ends.
    QList<QByteArray> feed(const QByteArray &bytes);
    // Lines dropped for their length so far.
    int droppedLines() const { return m_droppedLines; }

private:
    int m_maxLineLength;
    QByteArray m_partial;
    bool m_skipping = false;
    int m_droppedLines = 0;
};
