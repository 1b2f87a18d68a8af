/*
 * Maps SessionEndReason to its stored integer and to a translated display text, and reads unknown
 * stored numbers back as Unknown. The text table follows the enumeration order, and the
 * static_assert stops the build when their counts differ.
 */
#include "database/sessionendreason.h"

#include <QCoreApplication>

#include <iterator>

namespace {
// In the order of the enumeration.
const char *const kTexts[] = {
    QT_TRANSLATE_NOOP("SessionEndReason", "未知"),           QT_TRANSLATE_NOOP("SessionEndReason", "手动停止"),
    QT_TRANSLATE_NOOP("SessionEndReason", "训练时间到"),     QT_TRANSLATE_NOOP("SessionEndReason", "第三次痉挛"),
    QT_TRANSLATE_NOOP("SessionEndReason", "转速过高"),       QT_TRANSLATE_NOOP("SessionEndReason", "急停"),
    QT_TRANSLATE_NOOP("SessionEndReason", "训练仪连接中断"), QT_TRANSLATE_NOOP("SessionEndReason", "电刺激连接中断"),
    QT_TRANSLATE_NOOP("SessionEndReason", "游戏结束"),       QT_TRANSLATE_NOOP("SessionEndReason", "返回退出"),
    QT_TRANSLATE_NOOP("SessionEndReason", "程序退出"),
};
constexpr int kCount = int(std::size(kTexts));
static_assert(kCount == int(SessionEndReason::ProgramEnd) + 1, "one text per reason");
} // namespace

QVariant sessionEndReasonValue(const std::optional<SessionEndReason> &reason)
{
    // No reason is stored as a null integer, so it reads back as no reason rather than as 0, which
    // is Unknown.
    return reason ? QVariant(int(*reason)) : QVariant(QVariant::Int);
}

std::optional<SessionEndReason> sessionEndReasonFrom(const QVariant &stored)
{
    if (stored.isNull())
        return std::nullopt;
    bool ok = false;
    const int code = stored.toInt(&ok);
    // A stored 11, or a text that is no number, reads as Unknown; only 0 to 10 map to their own
    // reason.
    if (!ok || code < 0 || code >= kCount)
        return SessionEndReason::Unknown;
    return SessionEndReason(code);
}

QString sessionEndReasonText(const std::optional<SessionEndReason> &reason)
{
    if (!reason)
        return QString();
    const int code = int(*reason);
    // A code outside the table falls back to the first text.
    return QCoreApplication::translate("SessionEndReason", kTexts[code >= 0 && code < kCount ? code : 0]);
}
