#ifndef DOVID_MODALSCRIPT_H
#define DOVID_MODALSCRIPT_H

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

// Answers the modal dialogs of a test in the order they come. Each step gets
// the dialog that is modal when its turn comes; a dialog for which no step is
// left is recorded as unexpected and rejected, so a test never hangs on one.
// Steps run outside the polling timer, so a step may open nested dialogs.
class ModalScript : public QObject {
    Q_OBJECT

public:
    using Step = std::function<void(QWidget*)>;

    // The newest script answers; older ones that are still alive fall silent.
    explicit ModalScript(QObject* parent = nullptr);
    ~ModalScript() override;

    ModalScript& then(Step step);
    // The user list, that user's password and the notice that follows it.
    ModalScript& chooseAndLogIn(const QString& user, const QString& password);
    bool done() const { return m_steps.isEmpty(); }

    // One line per dialog met: class name, window title and, for message
    // boxes, the text.
    QStringList seen;
    QStringList unexpected;

    static QString describe(QWidget* dialog);

    // Common answers.
    static Step reject();
    static Step accept();
    static Step press(QMessageBox::StandardButton button);
    static Step login(const QString& password);
    static Step chooseUser(const QString& user);
    static Step createUser(const QString& name, const QString& password);
    static Step browse();
    static Step pickDirectory(const QString& path);
    static Step clickButton(const QString& text);
    // Records whether `path` exists when the dialog comes, then runs `next`.
    static Step noteExists(const QString& path, bool* exists, Step next);
    // Records the text format of the message box that comes (a path in its
    // text must never be read as markup), then runs `next`.
    static Step noteFormat(Qt::TextFormat* format, Step next);

private slots:
    void poll();

private:
    QList<Step> m_steps;
    // A dialog is answered once, also when it is modal again after a nested one.
    QList<QPointer<QWidget>> m_handled;
    QTimer m_timer;
    static ModalScript* s_active;
};

#endif
