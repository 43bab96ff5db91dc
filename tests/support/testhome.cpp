/*
 * Points HOME at a home folder inside a temporary directory, with home/root made as the data root,
 * and puts HOME back or unsets it on destruction.
 */
#include "testhome.h"

#include <QDir>

TestHome::TestHome() : m_oldHome(qgetenv("HOME")), m_hadHome(qEnvironmentVariableIsSet("HOME"))
{
    if (!m_dir.isValid())
        return;
    QDir(m_dir.path()).mkpath(QStringLiteral("home/root"));
    qputenv("HOME", home().toLocal8Bit());
}

TestHome::~TestHome()
{
    // A HOME that was unset is unset again rather than set to empty.
    if (m_hadHome)
        qputenv("HOME", m_oldHome);
    else
        qunsetenv("HOME");
}

bool TestHome::isValid() const
{
    return m_dir.isValid();
}

QString TestHome::home() const
{
    return m_dir.path() + QStringLiteral("/home");
}

QString TestHome::dataRoot() const
{
    return home() + QStringLiteral("/root/");
}

QString TestHome::path(const QString& relative) const
{
    return m_dir.filePath(relative);
}
