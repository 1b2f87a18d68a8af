/*
 * Cuts fed bytes into lines and carries an unfinished line in m_partial from one feed to the next.
 * Once a line outgrows the limit it is cleared, and its bytes are skipped up to its line end.
 */
#include "guardian/guardianlinereader.h"

GuardianLineReader::GuardianLineReader(int maxLineLength) : m_maxLineLength(maxLineLength)
{
    m_partial.reserve(maxLineLength + 1);
}

QList<QByteArray> GuardianLineReader::feed(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    int from = 0;
    while (from < bytes.size()) {
        const int end = bytes.indexOf('\n', from);
        const int stop = end < 0 ? bytes.size() : end;
        if (!m_skipping) {
            // The limit counts the whole line across feeds: with a limit of 64, 60 bytes held and
            // 5 more arriving, the line is dropped.
            const int room = m_maxLineLength - m_partial.size();
            const int length = stop - from;
            if (length > room) {
                m_partial.clear();
                m_skipping = true;
                ++m_droppedLines;
            } else {
                m_partial.append(bytes.constData() + from, length);
            }
        }
        if (end < 0)
            break;
        if (!m_skipping)
            lines << m_partial;
        // A skipped line yields nothing, and the next line starts clean.
        m_partial.clear();
        m_skipping = false;
        from = end + 1;
    }
    return lines;
}
