/*
 * Declares the bus object whose one slot returns the last display state handed to
 * setDisplayState().
 */
#ifndef DOVID_MCEREQUEST_H
#define DOVID_MCEREQUEST_H

#include <QObject>
#include <QString>

// MCE's request object: the display state on request.
class MceRequest : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.nokia.mce.request")

public:
    explicit MceRequest(QObject* parent = nullptr);

    void setDisplayState(const QString& state);

public slots:
    QString get_display_status();

private:
    // Empty until setDisplayState() is first called.
    QString m_state;
};

#endif
