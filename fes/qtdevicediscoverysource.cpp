/*
 * Puts Qt's Bluetooth discovery agent behind the DeviceDiscoverySource interface: found devices
 * and the end of a scan are passed straight on, and the agent's errors are turned into the
 * interface's own codes.
 */
#include "fes/qtdevicediscoverysource.h"

#include <QBluetoothDeviceDiscoveryAgent>

QtDeviceDiscoverySource::QtDeviceDiscoverySource(QObject *parent)
    : DeviceDiscoverySource(parent), m_agent(new QBluetoothDeviceDiscoveryAgent(this))
{
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, &DeviceDiscoverySource::deviceDiscovered);
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, &DeviceDiscoverySource::finished);
    // QOverload picks the error signal among the agent's overloaded error members; codes without a
    // case of their own arrive as OtherError.
    connect(m_agent, QOverload<QBluetoothDeviceDiscoveryAgent::Error>::of(&QBluetoothDeviceDiscoveryAgent::error), this,
            [this](QBluetoothDeviceDiscoveryAgent::Error error) {
                switch (error) {
                case QBluetoothDeviceDiscoveryAgent::NoError:
                    emit errorOccurred(NoError);
                    break;
                case QBluetoothDeviceDiscoveryAgent::PoweredOffError:
                    emit errorOccurred(PoweredOffError);
                    break;
                case QBluetoothDeviceDiscoveryAgent::InputOutputError:
                    emit errorOccurred(InputOutputError);
                    break;
                default:
                    emit errorOccurred(OtherError);
                    break;
                }
            });
}

void QtDeviceDiscoverySource::startLowEnergyScan(int timeoutMs)
{
    m_agent->setLowEnergyDiscoveryTimeout(timeoutMs);
    // Only the low-energy method runs, so classic devices are not reported by this scan.
    m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

bool QtDeviceDiscoverySource::isActive() const
{
    return m_agent->isActive();
}
