/*
 * Emits frames and link warnings through this object's event loop, always after the call that
 * found them has returned.
 */
#include "comm/ccommunicationinterface.h"

void CCommunicationInterface::handOn(const QByteArray &frame)
{
    QMetaObject::invokeMethod(
        this, [this, frame] { emit signalReadyRead(frame); }, Qt::QueuedConnection);
}

void CCommunicationInterface::postWarning(LinkWarning kind)
{
    QMetaObject::invokeMethod(
        this, [this, kind] { emit signalLinkWarning(kind); }, Qt::QueuedConnection);
}
