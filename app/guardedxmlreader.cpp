/*
 * Reads a file into memory under a size cap, then streams it through an XML reader that counts
 * element depth and stops past a nesting cap. Every result is an Outcome that says what went wrong
 * and, for reader errors, where. load and walk are the two stages. rootChildren collects
 * attributes at depth 2 on top of walk, and readRootChildren chains load into it. describe and
 * logText turn an Outcome into user text and log text, and decimal reads an integer attribute with
 * 0 as the fallback.
 */
#include "app/guardedxmlreader.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

GuardedXmlReader::Outcome GuardedXmlReader::load(const QString &path, QByteArray *bytes)
{
    // Emptied first, so that every early return leaves the caller no stale bytes.
    bytes->clear();
    Outcome outcome;
    // A path that does not exist passes this test and fails at open() below, which gives the
    // system's own error text.
    const QFileInfo info(path);
    // A pipe or a device would block the start-up or never end.
    if (info.exists() && !info.isFile()) {
        outcome.problem = Problem::NotOpened;
        outcome.message = QStringLiteral("not a plain file");
        return outcome;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        outcome.problem = Problem::NotOpened;
        outcome.message = file.errorString();
        return outcome;
    }
    *bytes = file.read(kMaxBytes + 1);
    // Asking for one byte more than the limit tells the two cases apart without reading the rest:
    // a file of exactly 1048576 bytes comes back whole, while a larger one returns 1048577 bytes
    // and is refused.
    if (bytes->size() > kMaxBytes) {
        bytes->clear();
        outcome.problem = Problem::TooLarge;
        outcome.message = QStringLiteral("larger than %1 bytes").arg(kMaxBytes);
    } else if (file.error() != QFileDevice::NoError) {
        // A read error after a successful open still discards the partial bytes, so a half-read
        // file is never parsed.
        bytes->clear();
        outcome.problem = Problem::NotOpened;
        outcome.message = file.errorString();
    }
    return outcome;
}

GuardedXmlReader::Outcome GuardedXmlReader::walk(const QByteArray &bytes, const StartElement &onStart)
{
    // walk checks the size itself because its bytes need not come from load().
    if (bytes.size() > kMaxBytes) {
        Outcome outcome;
        outcome.problem = Problem::TooLarge;
        outcome.message = QStringLiteral("larger than %1 bytes").arg(kMaxBytes);
        return outcome;
    }
    QXmlStreamReader reader(bytes);
    // Counts open elements, so the root's start makes it 1, matching the depth that StartElement
    // documents.
    int depth = 0;
    bool tooDeep = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // With kMaxDepth at 64, the 65th nested start element sets tooDeep and stops the walk
            // before onStart sees it.
            if (++depth > kMaxDepth) {
                tooDeep = true;
                // Raising the error makes hasError() true, so the shared error path below records
                // the line, column and offset.
                reader.raiseError(QStringLiteral("elements nested deeper than %1 levels").arg(kMaxDepth));
                break;
            }
            onStart(depth, reader.name(), reader.attributes());
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    Outcome outcome;
    if (!reader.hasError())
        return outcome;
    outcome.message = reader.errorString();
    outcome.line = reader.lineNumber();
    outcome.column = reader.columnNumber();
    outcome.offset = reader.characterOffset();
    // tooDeep is checked first. Input of only white space also ends with a reader error, and it is
    // reported as Empty rather than Malformed.
    if (tooDeep)
        outcome.problem = Problem::TooDeep;
    else if (bytes.trimmed().isEmpty())
        outcome.problem = Problem::Empty;
    else
        outcome.problem = Problem::Malformed;
    return outcome;
}

GuardedXmlReader::Outcome GuardedXmlReader::rootChildren(const QByteArray &bytes,
                                                         QVector<QXmlStreamAttributes> *children)
{
    QVector<QXmlStreamAttributes> found;
    const Outcome outcome =
        walk(bytes, [&found](int depth, const QStringRef &, const QXmlStreamAttributes &attributes) {
            // Depth 2 holds the root's direct children. Deeper elements are skipped here, though
            // they still count toward the depth limit.
            if (depth == 2)
                found.append(attributes);
        });
    // found fills up as the walk goes, so copying it out only on success keeps children seen
    // before a late error from reaching the caller.
    if (outcome.ok())
        *children = found;
    else
        children->clear();
    return outcome;
}

GuardedXmlReader::Outcome GuardedXmlReader::readRootChildren(const QString &path,
                                                             QVector<QXmlStreamAttributes> *children)
{
    // Cleared up front so that a failed load also leaves the output empty.
    children->clear();
    QByteArray bytes;
    const Outcome loaded = load(path, &bytes);
    if (!loaded.ok())
        return loaded;
    return rootChildren(bytes, children);
}

QString GuardedXmlReader::describe(const Outcome &outcome)
{
    switch (outcome.problem) {
    case Problem::None:
        break;
    case Problem::NotOpened:
        return tr("无法打开（%1）").arg(outcome.message);
    case Problem::TooLarge:
        // With the 1 MiB cap this shows 1024.
        return tr("文件大于 %1 KB").arg(kMaxBytes / 1024);
    case Problem::Empty:
        return tr("文件是空的");
    case Problem::TooDeep:
        return tr("元素嵌套超过 %1 层").arg(kMaxDepth);
    case Problem::Malformed:
        return tr("第 %1 行第 %2 列不是有效的 XML（%3）").arg(outcome.line).arg(outcome.column).arg(outcome.message);
    }
    return QString();
}

QString GuardedXmlReader::logText(const Outcome &outcome)
{
    // Only these problems come from the reader stage and carry a position; NotOpened and TooLarge
    // log their message alone.
    if (outcome.problem == Problem::TooDeep || outcome.problem == Problem::Malformed
        || outcome.problem == Problem::Empty)
        return QStringLiteral("%1 (line %2, column %3, offset %4)")
            .arg(outcome.message)
            .arg(outcome.line)
            .arg(outcome.column)
            .arg(outcome.offset);
    return outcome.message;
}

int GuardedXmlReader::decimal(const QXmlStreamAttributes &attributes, const QString &name)
{
    bool ok = false;
    // Base 10 rejects text and hex forms; a missing attribute gives an empty value, which also
    // fails and yields 0.
    const int value = attributes.value(name).toInt(&ok, 10);
    return ok ? value : 0;
}
