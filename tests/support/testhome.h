#ifndef DOVID_TESTHOME_H
#define DOVID_TESTHOME_H

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh home directory and data root for one test. HOME points at the new
// home while the object lives and is restored afterwards, so everything built
// from QDir::homePath() lands in the temporary folder.
class TestHome {
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    bool isValid() const;
    // The home directory, without a final "/".
    QString home() const;
    // The data root "<home>/root/", with its final "/", as the configuration
    // file stores it.
    QString dataRoot() const;
    // A path inside the temporary folder.
    QString path(const QString& relative) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    bool m_hadHome;
};

#endif
