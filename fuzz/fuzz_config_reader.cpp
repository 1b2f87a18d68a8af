// The configuration reader on arbitrary config.xml documents, within its depth and size limits:
// it never crashes, refuses what nests too deep and reads exactly what a plain reader reads whole.
#include "app/configmanager.h"
#include "xmlfuzzinput.h"

#include <QtGlobal>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The reader logs every refused port; the run would spend its time there.
    static const QtMessageHandler quiet =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    Q_UNUSED(quiet)
    const QByteArray bytes = xmlfuzz::document(data, size);
    ConfigManager config;
    const bool read = config.readConfigData(bytes);
    const GuardedXmlReader::Outcome outcome = config.lastProblem();
    xmlfuzz::check(read == outcome.ok());
    xmlfuzz::checkVerdict(outcome, bytes, xmlfuzz::readPlainly(bytes));
    return 0;
}
