// The stimulation recipe reader on arbitrary FESRecipeList.xml documents, within its depth and
// size limits: it never crashes, refuses what nests too deep, and takes exactly the root's
// element children of a document that a plain reader reads whole, nothing of one it does not.
#include "fes/recipexmlcontrol.h"
#include "xmlfuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = xmlfuzz::document(data, size);
    QList<ST_RecipeParam> recipes;
    const GuardedXmlReader::Outcome outcome = RecipeXmlControl::parseRecipeList(bytes, &recipes);
    const xmlfuzz::Reference reference = xmlfuzz::readPlainly(bytes);
    xmlfuzz::checkVerdict(outcome, bytes, reference);
    xmlfuzz::check(recipes.size() == (outcome.ok() ? reference.rootChildren : 0));
    return 0;
}
