/*
 * Answers a test's modal dialogs by polling every 5 ms for the active modal widget and handing
 * each new one the next queued step. A static pointer lets only the newest live script answer. The
 * poll records every dialog it meets once, takes the next step or, with none left, rejects the
 * dialog as unexpected, and runs the step later from the event loop. The step factories return
 * closures that find a child widget (line edit, list or push button) and drive it, falling back to
 * reject when that widget is absent.
 */
#include "modalscript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

ModalScript* ModalScript::s_active = nullptr;

ModalScript::ModalScript(QObject* parent) : QObject(parent)
{
    // Older scripts stay alive but their poll returns at once, since s_active is no longer them.
    s_active = this;
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
    m_timer.start(5);
}

ModalScript& ModalScript::then(Step step)
{
    m_steps.append(std::move(step));
    return *this;
}

ModalScript& ModalScript::chooseAndLogIn(const QString& user, const QString& password)
{
    // The accepted notice is the third dialog of the three, after the list and the password
    // prompt.
    return then(chooseUser(user)).then(login(password)).then(accept());
}

QString ModalScript::describe(QWidget* dialog)
{
    // A message box gives, for example, "QMessageBox | Title | its text"; other dialogs stop after
    // the title.
    QString line = QString::fromLatin1(dialog->metaObject()->className()) + QStringLiteral(" | ")
        + dialog->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
        line += QStringLiteral(" | ") + box->text();
    return line;
}

ModalScript::~ModalScript()
{
    // Only the active script clears the pointer, so destroying an older, silenced one leaves the
    // newest answering.
    if (s_active == this)
        s_active = nullptr;
}

void ModalScript::poll()
{
    if (s_active != this)
        return;
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog)
        return;
    // A deleted dialog's QPointer reads null, so it never matches a later dialog at the same
    // address.
    for (const QPointer<QWidget>& handled : m_handled) {
        if (handled == dialog)
            return;
    }
    m_handled.append(dialog);
    seen.append(describe(dialog));
    Step step;
    if (m_steps.isEmpty()) {
        unexpected.append(describe(dialog));
        step = reject();
    } else {
        step = m_steps.takeFirst();
    }
    QPointer<QWidget> target(dialog);
    // The zero-delay call lets poll return first, so a step that opens a nested modal dialog does
    // not block polling; target is null if the dialog died meanwhile.
    QTimer::singleShot(0, this, [target, step] {
        if (target)
            step(target);
    });
}

ModalScript::Step ModalScript::reject()
{
    return [](QWidget* w) {
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    };
}

ModalScript::Step ModalScript::accept()
{
    return [](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); };
}

ModalScript::Step ModalScript::press(QMessageBox::StandardButton button)
{
    return [button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // button() gives null when the box lacks that standard button, and the box is then
        // rejected instead.
        if (box && box->button(button))
            box->button(button)->click();
        else
            reject()(w);
    };
}

ModalScript::Step ModalScript::login(const QString& password)
{
    return [password](QWidget* w) {
        auto* field = w->findChild<QLineEdit*>();
        if (!field) {
            reject()(w);
            return;
        }
        field->setText(password);
        // The dialog's slot is called by name; a dialog without it leaves the password typed and
        // unsent.
        QMetaObject::invokeMethod(w, "button_clicked");
    };
}

ModalScript::Step ModalScript::chooseUser(const QString& user)
{
    return [user](QWidget* w) {
        auto* list = w->findChild<QListWidget*>();
        // Another dialog came in the list's place.
        const QList<QListWidgetItem*> items =
            list ? list->findItems(user, Qt::MatchExactly) : QList<QListWidgetItem*>();
        if (items.isEmpty()) {
            reject()(w);
            return;
        }
        // Emitting the signal runs whatever the dialog connected to a click on that item.
        emit list->itemClicked(items.first());
    };
}

ModalScript::Step ModalScript::createUser(const QString& name, const QString& password)
{
    return [name, password](QWidget* w) {
        const QList<QLineEdit*> fields = w->findChildren<QLineEdit*>();
        // The first edit found takes the name and the second the password.
        fields.at(0)->setText(name);
        fields.at(1)->setText(password);
        QMetaObject::invokeMethod(w, "config_user");
    };
}

ModalScript::Step ModalScript::browse()
{
    return clickButton(QStringLiteral("Browse."));
}

ModalScript::Step ModalScript::pickDirectory(const QString& path)
{
    return [path](QWidget* w) {
        auto* picker = qobject_cast<QFileDialog*>(w);
        picker->setDirectory(path);
        static_cast<QDialog*>(picker)->accept();
    };
}

ModalScript::Step ModalScript::clickButton(const QString& text)
{
    return [text](QWidget* w) {
        const QList<QPushButton*> buttons = w->findChildren<QPushButton*>();
        for (QPushButton* button : buttons) {
            // The whole text must match, with any "&" mnemonic; the first matching button is
            // clicked.
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        reject()(w);
    };
}

ModalScript::Step ModalScript::noteFormat(Qt::TextFormat* format, Step next)
{
    return [format, next](QWidget* w) {
        // Other dialogs leave *format unchanged, but next still runs.
        if (auto* box = qobject_cast<QMessageBox*>(w))
            *format = box->textFormat();
        next(w);
    };
}

ModalScript::Step ModalScript::noteExists(const QString& path, bool* exists, Step next)
{
    return [path, exists, next](QWidget* w) {
        *exists = QFile::exists(path);
        next(w);
    };
}
