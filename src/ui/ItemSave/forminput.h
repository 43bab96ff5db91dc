#ifndef DOVID_FORMINPUT_H
#define DOVID_FORMINPUT_H

class QWidget;

// Whether an add or edit form holds input that is not stored: its fields are
// compared with what they held when the form opened or last saved. A form
// whose fields were never taken holds nothing to lose (a view, for one).
namespace FormInput
{

// Takes what the fields of `form` hold now as stored. Fields of the windows
// that the form opened (its dialogs) are not the form's.
void markSaved(QWidget* form);

// Leaves `field` out: a chooser that only steers the form, such as the link
// kind of an appointment form, holds nothing that a save would keep.
void notInput(QWidget* field);

// True when `window`, or a form among the windows it holds (the add hub's
// forms, shown or hidden), has fields that differ from what was stored.
bool hasUnsaved(const QWidget* window);

} // namespace FormInput

#endif
