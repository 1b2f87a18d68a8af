/*
 * Maps a link's state to a translated word shown beside its icon.
 */
#include "app/linkstatetext.h"

#include <QCoreApplication>

namespace LinkStateText {

QString trainer(bool answering)
{
    return answering ? QCoreApplication::translate("LinkState", "训练器已连接")
                     : QCoreApplication::translate("LinkState", "训练器未响应");
}

QString box(bool connected, int battery)
{
    if (!connected)
        return QCoreApplication::translate("LinkState", "未连接");
    // A level outside 0 to 100, such as the default -1, shows "connected" without a battery level.
    if (battery < 0 || battery > 100)
        return QCoreApplication::translate("LinkState", "已连接");
    return QCoreApplication::translate("LinkState", "已连接 电量%1%").arg(battery);
}

} // namespace LinkStateText
