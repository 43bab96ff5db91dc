#ifndef DOVID_LINKLIST_H
#define DOVID_LINKLIST_H

#include <QList>

// The list rules shared by the back-links of the linked kinds and the link
// lists of an appointment: no entry is ever added twice.
namespace LinkList
{

// Appends `value` unless an equal entry is present; true when appended.
template <typename T> bool addUnique(QList<T>& list, const T& value)
{
    if (list.contains(value))
        return false;
    list.append(value);
    return true;
}

// Removes the first entry equal to `value`, if any.
template <typename T> void removeFirst(QList<T>& list, const T& value)
{
    list.removeOne(value);
}

// Removes every entry equal to `value`; true when at least one went.
template <typename T> bool removeAll(QList<T>& list, const T& value)
{
    return list.removeAll(value) > 0;
}

} // namespace LinkList

#endif
