#pragma once

#include "app/guardedxmlreader.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

// One muscle of a stimulation recipe: the crank-angle window in which it is stimulated.
struct ST_RecipeParam
{
    int ID = 0;
    QString name;
    int startAngle = 0;
    int stopAngle = 0;
};

// Reads the forward and reverse recipe files once, within GuardedXmlReader's limits; entry n
// serves muscle n (left) and n + 15 (right).
class RecipeXmlControl
{
    Q_DECLARE_TR_FUNCTIONS(RecipeXmlControl)
public:
    static constexpr const char *kForwardFile = "./DependFile/ConfigFile/FESRecipeList.xml";
    static constexpr const char *kReverseFile = "./DependFile/ConfigFile/FESRecipeListReverse.xml";

    RecipeXmlControl();

    void readRecipeXml();
    QList<ST_RecipeParam> getRecipeList() const;
    QList<ST_RecipeParam> getRecipeReverseList() const;
    // Why a list stayed empty, in the user's words (a file missing or refused); empty when both
    // files were read.
    QString problem() const { return m_problem; }

    // The entries of a recipe document in file order; none unless it reads whole.
    static GuardedXmlReader::Outcome parseRecipeList(const QByteArray &bytes, QList<ST_RecipeParam> *list);

private:
    // Reads one file into list; false, logged and noted in m_problem, when it does not read.
    bool readFile(const char *path, const char *openFailedLine, const char *parseLabel, QList<ST_RecipeParam> &list);

    QList<ST_RecipeParam> m_recipeList;
    QList<ST_RecipeParam> m_recipeReverseList;
    QString m_problem;
};
