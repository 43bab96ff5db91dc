#include "platform/device/mcerequest.h"

MceRequest::MceRequest(QObject* parent) : QObject(parent) {}

void MceRequest::setDisplayState(const QString& state)
{
    m_state = state;
}

QString MceRequest::get_display_status()
{
    return m_state;
}
