/*
 * Loads the forward and reverse recipe lists from their files through GuardedXmlReader, turning
 * each child element of the root into one record from its ID, name and angle attributes. A failure
 * is logged and kept as one user-facing sentence in m_problem, which problem() returns.
 */
#include "fes/recipexmlcontrol.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

RecipeXmlControl::RecipeXmlControl()
{
    // The lists are read at construction; readRecipeXml rereads them.
    readRecipeXml();
}

GuardedXmlReader::Outcome RecipeXmlControl::parseRecipeList(const QByteArray &bytes, QList<ST_RecipeParam> *list)
{
    // Cleared first, so a list passed in never keeps earlier entries.
    list->clear();
    QVector<QXmlStreamAttributes> children;
    const GuardedXmlReader::Outcome outcome = GuardedXmlReader::rootChildren(bytes, &children);
    for (const QXmlStreamAttributes &attributes : qAsConst(children)) {
        ST_RecipeParam recipe;
        recipe.ID = GuardedXmlReader::decimal(attributes, QStringLiteral("ID"));
        recipe.name = attributes.value(QStringLiteral("name")).toString();
        recipe.startAngle = GuardedXmlReader::decimal(attributes, QStringLiteral("startAngle"));
        recipe.stopAngle = GuardedXmlReader::decimal(attributes, QStringLiteral("stopAngle"));
        list->append(recipe);
    }
    return outcome;
}

bool RecipeXmlControl::readFile(const char *path, const char *openFailedLine, const char *parseLabel,
                                QList<ST_RecipeParam> &list)
{
    const QString file = QString::fromLatin1(path);
    QByteArray bytes;
    GuardedXmlReader::Outcome outcome = GuardedXmlReader::load(file, &bytes);
    if (outcome.problem == GuardedXmlReader::Problem::NotOpened) {
        qDebug().noquote() << QLatin1String(openFailedLine);
    } else {
        // Parsing runs only when loading succeeded; a failed load goes straight to the logged
        // message with its line and column.
        if (outcome.ok())
            outcome = parseRecipeList(bytes, &list);
        if (outcome.ok())
            return true;
        qDebug().noquote() << QLatin1String(parseLabel) << outcome.message << outcome.line << outcome.column;
    }
    m_problem =
        tr("处方文件 %1 未能读取：%2")
            .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()), GuardedXmlReader::describe(outcome));
    return false;
}

void RecipeXmlControl::readRecipeXml()
{
    m_recipeList.clear();
    m_recipeReverseList.clear();
    m_problem.clear();

    // The reverse file is read only after the forward one succeeded, so a forward failure leaves
    // both lists empty and m_problem names only that file.
    if (!readFile(kForwardFile, "read FESRecipeList failed", "gameList error", m_recipeList))
        return;
    qDebug() << "recipeParamList.count()" << m_recipeList.count();

    if (!readFile(kReverseFile, "read FESRecipeListReverse failed", "gameList2 error", m_recipeReverseList))
        return;
    qDebug() << "recipeParamReverseList.count()" << m_recipeReverseList.count();
}

QList<ST_RecipeParam> RecipeXmlControl::getRecipeList() const
{
    return m_recipeList;
}

QList<ST_RecipeParam> RecipeXmlControl::getRecipeReverseList() const
{
    return m_recipeReverseList;
}
