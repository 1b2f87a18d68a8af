/*
 * Listens to the communication API's link-warning signal and turns each known kind into a
 * non-blocking warning box. It keeps at most one box open per kind at a time.
 */
#include "app/linkwarningpresenter.h"

#include "app/languagemanager.h"
#include "comm/ccommunicateapi.h"
#include "comm/ccommunicationinterface.h"

#include <QMessageBox>

LinkWarningPresenter *LinkWarningPresenter::install(QObject *parent)
{
    auto *presenter = new LinkWarningPresenter(parent);
    connect(CCommunicateAPI::getInstance(), &CCommunicateAPI::signalLinkWarning, presenter,
            &LinkWarningPresenter::slotLinkWarning);
    return presenter;
}

LinkWarningPresenter::LinkWarningPresenter(QObject *parent) : QObject(parent) {}

bool LinkWarningPresenter::boxTexts(int kind, int language, QString *title, QString *text)
{
    if (kind == CCommunicationInterface::ConfigMissing) {
        *title = tr("警告");
        *text = tr("获取串口配置失败");
        return true;
    }
    if (kind == CCommunicationInterface::AddressNotBound) {
        *title = tr("警告");
        *text = tr("训练仪的通信端口无法使用，可能已被其他程序占用");
        return true;
    }
    if (kind != CCommunicationInterface::PortNotOpened)
        return false;
    // Only the port failure picks its texts by language, and any index other than Chinese gets the
    // English texts.
    if (language != Chinese_E) {
        *title = tr("Warning");
        *text = tr("Failed to open the serial port");
    } else {
        *title = tr("警告");
        *text = tr("串口打开失败");
    }
    return true;
}

void LinkWarningPresenter::slotLinkWarning(int kind)
{
    QString title;
    QString text;
    if (!boxTexts(kind, LanguageManager::getInstance()->getLanguage(), &title, &text))
        return;
    // The reopen timer retries every second; the user needs one box, not a pile of them.
    if (m_open.value(kind))
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Retry);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once instead of running a local event loop, so the signal's emitter is not
    // held up.
    box->open();
    // The QPointer becomes null when the box deletes itself on close, so the next warning of that
    // kind opens a new box.
    m_open.insert(kind, box);
}
