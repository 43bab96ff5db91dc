/*
 * Counts QObject constructions minus destructions by putting two functions into QtCore's hook
 * table, each passing the call on to whatever hook was there before; the destructor puts those
 * back. The count is a single process-wide atomic that each start resets to zero.
 */
#include "liveobjects.h"

#include <QObject>

#include <atomic>

// QtCore's table of hooks (qhooks_p.h): version, size, Qt version, then the
// object-added and object-removed callbacks.
extern "C" Q_DECL_IMPORT quintptr qtHookData[];

namespace {
enum HookIndex { HookDataSize = 1, AddQObject = 3, RemoveQObject = 4 };
using ObjectHook = void (*)(QObject*);

std::atomic<qint64> live{0};
ObjectHook chainedAdd = nullptr;
ObjectHook chainedRemove = nullptr;

void added(QObject* object)
{
    ++live;
    if (chainedAdd)
        chainedAdd(object);
}

void removed(QObject* object)
{
    --live;
    if (chainedRemove)
        chainedRemove(object);
}
} // namespace

LiveObjects::LiveObjects()
{
    // The table's size entry must reach past the removal slot at index 4 before either slot is
    // read or written; otherwise nothing changes and the counter stays invalid.
    if (qtHookData[HookDataSize] <= RemoveQObject)
        return;
    m_oldAdd = qtHookData[AddQObject];
    m_oldRemove = qtHookData[RemoveQObject];
    chainedAdd = reinterpret_cast<ObjectHook>(m_oldAdd);
    chainedRemove = reinterpret_cast<ObjectHook>(m_oldRemove);
    live = 0;
    qtHookData[AddQObject] = reinterpret_cast<quintptr>(&added);
    qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&removed);
    m_valid = true;
}

LiveObjects::~LiveObjects()
{
    if (!m_valid)
        return;
    qtHookData[AddQObject] = m_oldAdd;
    qtHookData[RemoveQObject] = m_oldRemove;
}

qint64 LiveObjects::count() const
{
    return live;
}
