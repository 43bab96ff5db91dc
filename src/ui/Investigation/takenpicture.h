#ifndef DOVID_TAKENPICTURE_H
#define DOVID_TAKENPICTURE_H

#include <QString>

class QWidget;

// The report picture that an investigation form took and no save of it has
// stored yet. It is the form's input like a typed field, so a change of user
// asks before it is lost; and since no item keeps it, it goes when the form
// lets go of it: for a newer picture, at a reset, or with the form itself.
// A picture that a save stored stays with its item.
class TakenPicture
{
public:
    // `userFolder` is the folder the form saves into, with or without its
    // final "/".
    TakenPicture(QWidget* form, const QString& userFolder);
    // The form goes: so does a picture it never saved.
    ~TakenPicture();
    TakenPicture(const TakenPicture&) = delete;
    TakenPicture& operator=(const TakenPicture&) = delete;

    // The camera window has written `path` for the form. An earlier picture
    // that no save stored goes.
    void taken(const QString& path);
    // A save stored the last picture taken: it stays, and is no longer
    // unsaved input.
    void stored();
    // The form holds no picture any more (a reset); one that no save stored
    // goes.
    void dropped();

private:
    void discardUnsaved();

    QWidget* m_form;
    QString m_folder;
    // Empty when every picture taken was stored.
    QString m_unsaved;
};

#endif
