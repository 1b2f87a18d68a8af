/*
 * Keeps the game catalogue read from gameListConfig.xml, the chosen game's ID, the session's
 * training parameters and a player for spoken prompts, all behind one process-wide instance.
 * readGameList loads the file through GuardedXmlReader, hands the bytes to parseGameList, and only
 * when both succeed replaces the list and the ID map together. When either step fails, the old
 * catalogue stays and a message for the user is stored instead. getCurrentGameMsg looks the
 * current ID up in that map, so it gives a default ST_GameMsg until a catalogue holding that ID
 * has been read.
 */
#include "game/gamecontrol.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

GameControl *GameControl::getInstance()
{
    // Created on the first call and never deleted; the media player is its child, so it lives as
    // long as the instance.
    static GameControl *instance = new GameControl;
    return instance;
}

GameControl::GameControl() : m_player(new QMediaPlayer(this)) {}

void GameControl::readGameList()
{
    const QString path = QString::fromLatin1(kGameListPath);
    QByteArray bytes;
    GuardedXmlReader::Outcome outcome = GuardedXmlReader::load(path, &bytes);
    // Only a file that cannot be opened skips the parse log lines; any other load problem, such as
    // size, falls through and is reported like a parse failure.
    if (outcome.problem == GuardedXmlReader::Problem::NotOpened) {
        qDebug().noquote() << QStringLiteral("read gameListConfig failed");
    } else {
        QList<ST_GameMsg> list;
        if (outcome.ok())
            outcome = parseGameList(bytes, &list);
        if (outcome.ok()) {
            QMap<int, ST_GameMsg> map;
            // With repeated IDs the later entry wins in the map, while the list keeps both.
            for (const ST_GameMsg &game : qAsConst(list))
                map.insert(game.ID, game);
            // Both are assigned only after a whole successful parse, so a half-read file never
            // replaces the catalogue.
            m_gameList = list;
            m_gameMap = map;
            m_gameListProblem.clear();
            return;
        }
        qDebug().noquote() << QStringLiteral("gameList error");
        qWarning().noquote()
            << QStringLiteral("gameListConfig.xml refused: %1").arg(GuardedXmlReader::logText(outcome));
    }
    // Names the file by its absolute native path, so the user can find it whatever the working
    // directory.
    m_gameListProblem =
        tr("游戏列表文件 %1 未能读取：%2")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), GuardedXmlReader::describe(outcome));
}

GuardedXmlReader::Outcome GameControl::parseGameList(const QByteArray &bytes, QList<ST_GameMsg> *games)
{
    // Cleared first, so the caller's list holds only this document's entries.
    games->clear();
    QVector<QXmlStreamAttributes> children;
    const GuardedXmlReader::Outcome outcome = GuardedXmlReader::rootChildren(bytes, &children);
    for (const QXmlStreamAttributes &attributes : qAsConst(children)) {
        ST_GameMsg game;
        // ID goes through decimal(); the other attributes are copied as text and are empty when
        // absent.
        game.ID = GuardedXmlReader::decimal(attributes, QStringLiteral("ID"));
        game.gameName = attributes.value(QStringLiteral("gameName")).toString();
        game.path = attributes.value(QStringLiteral("path")).toString();
        game.iconPath = attributes.value(QStringLiteral("iconPath")).toString();
        game.className = attributes.value(QStringLiteral("className")).toString();
        game.windownName = attributes.value(QStringLiteral("windownName")).toString();
        games->append(game);
    }
    return outcome;
}

QMap<int, ST_GameMsg> GameControl::getGameMap() const
{
    return m_gameMap;
}

QList<ST_GameMsg> GameControl::getGameList() const
{
    return m_gameList;
}

void GameControl::setCurrentGameID(int ID)
{
    m_currentGameID = ID;
}

int GameControl::getCurrentGameID() const
{
    return m_currentGameID;
}

ST_GameMsg GameControl::getGameMsg(int ID) const
{
    // An unknown ID gives a default-constructed ST_GameMsg rather than failing.
    return m_gameMap.value(ID, ST_GameMsg());
}

ST_GameMsg GameControl::getCurrentGameMsg() const
{
    return getGameMsg(m_currentGameID);
}

void GameControl::setTrainParam(const ST_TrainParam &param)
{
    m_trainParam = param;
}

ST_TrainParam GameControl::getTrainParam() const
{
    return m_trainParam;
}

void GameControl::playSound(const QString &filePath)
{
    // The media back end resolves a relative "./DependFile/..." path against nothing: it must be
    // made absolute here, or every prompt stays silent.
    m_player->setMedia(QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()));
    // Set on every play, so the prompt volume holds whatever else changed the player.
    m_player->setVolume(kPromptVolume);
    m_player->play();
}

QMediaPlayer *GameControl::player() const
{
    return m_player;
}
