/*
 * Tracks the one picture path a form has taken but not yet saved, mirrors it into the form's held
 * input under "picture", and removes its file through ReportPictures::discard when it is replaced,
 * dropped or destroyed with the form.
 */
#include "ui/Investigation/takenpicture.h"

#include "ui/Investigation/reportpictures.h"
#include "ui/ItemSave/forminput.h"

namespace
{

// Its name among what the form holds.
QString heldName()
{
    return QStringLiteral("picture");
}

} // namespace

TakenPicture::TakenPicture(QWidget* form, const QString& userFolder) : m_form(form), m_folder(userFolder) {}

TakenPicture::~TakenPicture()
{
    discardUnsaved();
}

void TakenPicture::taken(const QString& path)
{
    discardUnsaved();
    m_unsaved = path;
    FormInput::setHeld(m_form, heldName(), path);
}

void TakenPicture::stored()
{
    m_unsaved.clear();
}

void TakenPicture::dropped()
{
    discardUnsaved();
    FormInput::setHeld(m_form, heldName(), QString());
}

void TakenPicture::discardUnsaved()
{
    if (!m_unsaved.isEmpty())
        ReportPictures::discard(m_folder, m_unsaved);
    // The path is cleared even when discard kept the file, for example because an investigation
    // names it, so that file is never tried again.
    m_unsaved.clear();
}
