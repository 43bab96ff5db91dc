/*
 * Test helpers that find a form's widgets as a user tells them apart, by kind and by shown text,
 * and read back what the form and its error windows show. They also write a user folder with its
 * data root's config.xml and read a counter or the file list back, so a test can compare the disk
 * before and after a save. Date and spin boxes and combo boxes hold line edits of their own; the
 * helpers leave those out so that only the form's own text fields count.
 */
#include "formprobe.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDomDocument>
#include <QErrorMessage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

#include "fileutil.h"

namespace FormProbe
{

QLineEdit* textLine(QWidget* form)
{
    QLineEdit* found = nullptr;
    for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        if (qobject_cast<QAbstractSpinBox*>(edit->parent()) || qobject_cast<QComboBox*>(edit->parent()))
            continue;
        // A second text line of the form's own gives null instead of one picked at random.
        if (found)
            return nullptr;
        found = edit;
    }
    return found;
}

QPushButton* button(QWidget* form, const QString& text)
{
    for (QPushButton* b : form->findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

QStringList state(QWidget* form)
{
    QStringList values;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Widgets inside error windows that the form opened are skipped, so a refusal's message
        // does not change the listed state.
        if (qobject_cast<QErrorMessage*>(w->window()) && w->window() != form->window())
            continue;
        if (auto* date = qobject_cast<QDateEdit*>(w))
            values << QStringLiteral("date ") + date->date().toString(Qt::ISODate);
        else if (auto* spin = qobject_cast<QSpinBox*>(w))
            values << QStringLiteral("spin ") + QString::number(spin->value());
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            values << QStringLiteral("combo ") + QString::number(combo->currentIndex());
        else if (auto* box = qobject_cast<QCheckBox*>(w))
            values << QStringLiteral("check ") + box->text() + (box->isChecked() ? " on" : " off");
        else if (auto* text = qobject_cast<QTextEdit*>(w))
            values << QStringLiteral("text ") + text->toPlainText();
        else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            if (!qobject_cast<QAbstractSpinBox*>(line->parent()) && !qobject_cast<QComboBox*>(line->parent()))
                values << QStringLiteral("line ") + line->text();
        }
    }
    return values;
}

QStringList shownErrors(QWidget* form)
{
    QStringList texts;
    // Direct children only, which are the windows the form opened itself, listed in creation
    // order; hidden ones, such as a closed message, are not counted.
    for (QErrorMessage* message : form->findChildren<QErrorMessage*>(Qt::FindDirectChildrenOnly)) {
        if (!message->isVisible())
            continue;
        // The message is read as plain text from the text view inside the error window, so escaped
        // HTML shows as the characters the user sees; a window without a text view gives an empty
        // string.
        QTextEdit* text = message->findChild<QTextEdit*>();
        texts << (text ? text->toPlainText() : QString());
    }
    return texts;
}

QString makeUserFolder(const QString& dataRoot, const QMap<QString, int>& counters)
{
    // The user is always named alice; `dataRoot` must end in "/", since the name is joined to it
    // without one.
    const QString folder = dataRoot + QStringLiteral("alice");
    QDir().mkpath(folder);
    // "config.xml" as its format describes it: the eight counters in their
    // order, then the users.
    const char* const tags[] = {"symptom",       "appointment", "allergen", "drug",
                                "investigation", "surgery",     "vaccine",  "familyhistory"};
    QByteArray xml = "<config>\n <id>\n";
    for (const char* tag : tags) {
        // A counter missing from the map is written as 0; with {{"drug", 3}} the drug line reads
        // <drug>3</drug>.
        xml += "  <" + QByteArray(tag) + ">" + QByteArray::number(counters.value(QString::fromLatin1(tag), 0)) + "</" +
               QByteArray(tag) + ">\n";
    }
    xml += " </id>\n <users>\n  <alice>" + dataRoot.toUtf8() + "alice/</alice>\n </users>\n</config>\n";
    TestFiles::write(dataRoot + QStringLiteral("config.xml"), xml);
    return folder;
}

QString counter(const QString& dataRoot, const QString& tag)
{
    QDomDocument doc;
    // The marker texts are neither numbers nor empty, so a comparison with a counter value fails
    // whether the file does not parse or the element is absent.
    if (!doc.setContent(TestFiles::read(dataRoot + QStringLiteral("config.xml"))))
        return QStringLiteral("<unreadable>");
    const QDomElement id = doc.documentElement().firstChildElement(QStringLiteral("id"));
    const QDomElement element = id.firstChildElement(tag);
    return element.isNull() ? QStringLiteral("<missing>") : element.text();
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace FormProbe
