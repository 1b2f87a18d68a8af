// The game catalogue reader on arbitrary gameListConfig.xml documents, within its depth and size
// limits: it never crashes, refuses what nests too deep, and takes exactly the root's element
// children of a document that a plain reader reads whole, nothing of one it does not.
#include "game/gamecontrol.h"
#include "xmlfuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = xmlfuzz::document(data, size);
    QList<ST_GameMsg> games;
    const GuardedXmlReader::Outcome outcome = GameControl::parseGameList(bytes, &games);
    const xmlfuzz::Reference reference = xmlfuzz::readPlainly(bytes);
    xmlfuzz::checkVerdict(outcome, bytes, reference);
    xmlfuzz::check(games.size() == (outcome.ok() ? reference.rootChildren : 0));
    return 0;
}
