#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVector>
#include <QXmlStreamAttributes>

#include <functional>

class QStringRef;

// Reads the XML files that the program only reads (installation settings, game catalogue,
// stimulation recipes) within limits that no broken or hostile file gets past: a file larger
// than kMaxBytes is refused unread, and elements nested deeper than kMaxDepth stop the reading
// with an error, so that neither memory nor the stack can be exhausted by a file.
class GuardedXmlReader
{
    Q_DECLARE_TR_FUNCTIONS(GuardedXmlReader)
public:
    static constexpr qint64 kMaxBytes = 1024 * 1024;
    static constexpr int kMaxDepth = 64;

    enum class Problem {
        None,
        NotOpened, // missing, unreadable, or not a plain file
        TooLarge,
        Empty, // nothing but white space
        TooDeep,
        Malformed
    };

    // How a read ended. For TooDeep and Malformed, where the reader stopped.
    struct Outcome
    {
        Problem problem = Problem::None;
        QString message; // the system's or the reader's own words, for the log
        qint64 line = 0;
        qint64 column = 0;
        qint64 offset = 0;

        bool ok() const { return problem == Problem::None; }
    };

    // The root element has depth 1.
    using StartElement = std::function<void(int depth, const QStringRef &name, const QXmlStreamAttributes &attributes)>;

    // The file's bytes, read no further than one byte past kMaxBytes.
    static Outcome load(const QString &path, QByteArray *bytes);

    // Hands every start element to onStart in document order, up to the first error; what was
    // handed on before an error stays handed on. More than kMaxBytes are refused unread.
    static Outcome walk(const QByteArray &bytes, const StartElement &onStart);

    // The attributes of the root's element children, in order; elements below them do not count.
    // Nothing is returned unless the whole document reads without error.
    static Outcome rootChildren(const QByteArray &bytes, QVector<QXmlStreamAttributes> *children);

    // load() then rootChildren().
    static Outcome readRootChildren(const QString &path, QVector<QXmlStreamAttributes> *children);

    // The problem in the user's words (translated), for boxes and pages.
    static QString describe(const Outcome &outcome);
    // The problem for the log: the reader's message with the place where it stopped.
    static QString logText(const Outcome &outcome);

    // A decimal attribute, or 0 when it is missing or not a decimal integer.
    static int decimal(const QXmlStreamAttributes &attributes, const QString &name);
};
