#pragma once

#include <QString>
#include <QStringList>

// Removes from folder the leftovers of writes cut short by a kill: the regular files whose names carry the
// temporary mark (isTemporaryName), whatever file they were to replace. Every other name stays, and so do
// links and folders of that shape. Returns the paths that could not be removed; a folder that is not there
// has nothing to remove.
QStringList removeInterruptedWrites(const QString& folder);
