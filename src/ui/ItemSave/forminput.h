#ifndef DOVID_FORMINPUT_H
#define DOVID_FORMINPUT_H

class QString;
class QWidget;

// Whether an add or edit form holds input that is not stored: its fields are
// compared with what they held when the form opened or last saved. A form
// whose fields were never taken holds nothing to lose (a view, for one).
namespace FormInput
{

// Takes what the fields of `form` hold now as stored. Fields of the windows
// that the form opened (its dialogs) are not the form's.
void markSaved(QWidget* form);

// Counts `value` as input of `form` that no field shows, such as the links
// an appointment form holds or the picture taken for an investigation form;
// `what` names it among the others of the form. Set it anew whenever it
// changes: it is compared like a field.
void setHeld(QWidget* form, const QString& what, const QString& value);

// Leaves `field` out: a chooser that only steers the form, such as the link
// kind of an appointment form, holds nothing that a save would keep.
void notInput(QWidget* field);

// True when `window`, or a form among the windows it holds (the add hub's
// forms, shown or hidden), has fields that differ from what was stored.
bool hasUnsaved(const QWidget* window);

} // namespace FormInput

#endif
