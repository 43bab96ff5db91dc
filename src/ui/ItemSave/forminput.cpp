/*
 * Detects unsaved input by storing a snapshot of a form's field values in a dynamic property at
 * markSaved() and comparing it with a fresh snapshot in hasUnsaved(). A snapshot holds the values
 * of the form's own fields in widget-tree order, followed by the name and value of each entry that
 * setHeld() stored, so input that no field shows counts too. Fields marked with notInput() are
 * left out.
 */
#include "ui/ItemSave/forminput.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStringList>
#include <QTextEdit>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

namespace FormInput
{

namespace
{

const char* const storedFields = "dovidStoredFields";
const char* const steersOnly = "dovidNotInput";
const char* const heldInput = "dovidHeldInput";

// What the form's own fields hold, in the order of the widget tree: values
// rather than texts where a box writes its text only once it is shown. A
// field is not looked into: a spin box or a combo box holds a line edit of
// its own.
void collect(const QWidget* widget, QStringList* values)
{
    const QObjectList children = widget->children();
    for (QObject* child : children) {
        const auto* field = qobject_cast<const QWidget*>(child);
        // Separate windows are skipped here; hasUnsaved() checks each of them against its own
        // snapshot.
        if (!field || field->isWindow() || field->property(steersOnly).toBool())
            continue;
        // The QSpinBox and QDateTimeEdit tests come before QAbstractSpinBox, their base, so those
        // two give values while any other spin box gives its text; a widget of none of these
        // types, such as a plain container, is searched in turn.
        if (const auto* line = qobject_cast<const QLineEdit*>(field))
            values->append(line->text());
        else if (const auto* text = qobject_cast<const QTextEdit*>(field))
            values->append(text->toPlainText());
        else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field))
            values->append(plain->toPlainText());
        else if (const auto* number = qobject_cast<const QSpinBox*>(field))
            values->append(QString::number(number->value()));
        else if (const auto* when = qobject_cast<const QDateTimeEdit*>(field))
            values->append(when->dateTime().toString(Qt::ISODateWithMs));
        else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(field))
            values->append(spin->text());
        else if (const auto* box = qobject_cast<const QComboBox*>(field))
            values->append(box->currentText());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(field))
            values->append(button->isCheckable() && button->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
        else
            collect(field, values);
    }
}

QStringList fieldsOf(const QWidget* form)
{
    QStringList values;
    collect(form, &values);
    const QVariantMap held = form->property(heldInput).toMap();
    // A QVariantMap iterates in key order, so the held pairs come out the same way each time; held
    // {picture: "/d/1.jpg"} appends "picture" and then "/d/1.jpg".
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        values << it.key() << it.value().toString();
    return values;
}

bool differs(const QWidget* form)
{
    const QVariant stored = form->property(storedFields);
    // Without a snapshot, because markSaved() was never called, the property is invalid and the
    // form counts as unchanged.
    return stored.isValid() && stored.toStringList() != fieldsOf(form);
}

} // namespace

void markSaved(QWidget* form)
{
    form->setProperty(storedFields, fieldsOf(form));
}

void setHeld(QWidget* form, const QString& what, const QString& value)
{
    QVariantMap held = form->property(heldInput).toMap();
    // insert replaces an earlier value under the same name, so each held name adds exactly one
    // pair to the snapshot.
    held.insert(what, value);
    form->setProperty(heldInput, held);
}

void notInput(QWidget* field)
{
    field->setProperty(steersOnly, true);
}

bool hasUnsaved(const QWidget* window)
{
    if (differs(window))
        return true;
    const QList<QWidget*> inner = window->findChildren<QWidget*>();
    for (const QWidget* widget : inner) {
        // findChildren searches the whole tree, so windows nested at any depth under this one are
        // checked as well.
        if (widget->isWindow() && differs(widget))
            return true;
    }
    return false;
}

} // namespace FormInput
